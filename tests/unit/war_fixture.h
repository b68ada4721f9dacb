// A headless match on a small grassland map for the fight, capture and buy tests.
#pragma once

#include "match/match.h"
#include "match/purchase.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class WarTest : public testing::Test {
  protected:
    // Cells that differ from grassland, as {(x, y), code}.
    using Tiles = std::map<std::pair<int, int>, int>;

    void SetUp() override {
        resetShell();
        boxes = BoxLog();
        scriptBoxes(boxes);
    }

    void TearDown() override {
        if (started) finishMatch(m);
        started = false;
        seam::buyDialog = nullptr;
        resetShell();
        std::remove(mapPath.c_str());
    }

    // A grassland map but for the given cells; 20 x 11 is the smallest the view allows.
    void start(const Tiles& tiles = {}, int income = 1000, int allowedUnits = 127, int width = 20,
               int height = 11) {
        mapPath = testing::TempDir() + "war_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".zem";
        std::vector<char> bytes = {static_cast<char>(width), static_cast<char>(height)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                auto cell = tiles.find({x, y});
                bytes.push_back(static_cast<char>(cell == tiles.end() ? Grassland : cell->second));
            }
        std::FILE* file = std::fopen(mapPath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        startMatch(m, mapPath, income, allowedUnits, 0);
        started = true;
    }

    // A unit ready to act this turn (move points and acted as at the start of its owner's turn).
    Unit& place(int player, int slot, int kind, int x, int y, int life = 100) {
        Unit& unit = m.war.units[player][slot];
        unit.spawn(x, y, kind, player);
        unit.newTurn();
        unit.life = life;
        return unit;
    }

    // Selects a unit as a click on it would: the cursor on its tile, permissions recomputed.
    void select(int player, int slot) {
        m.war.selPlayer = player;
        m.war.selSlot = slot;
        m.war.cursorX = m.war.units[player][slot].x;
        m.war.cursorY = m.war.units[player][slot].y;
        m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
        recomputeAttack(m);
        recomputeCapture(m);
    }

    // A person's target picked (the enemy in this slot): the Attack waits for its question in the
    // strike's first tick.
    void aimAt(int slot) {
        const Unit& target = m.war.units[m.war.selPlayer ^ 1][slot];
        m.attackAsked = Command::attack(target.x, target.y);
        m.state = MatchState::Strike;
    }

    // One logic tick of the match loop.
    void tick() {
        tickCount = 1;
        runLogicTick(m);
    }

    // A click at a screen point: the button goes down in one poll and up in the next.
    void clickAt(int x, int y) {
        mouse_x = x;
        mouse_y = y;
        mouse_b = 1;
        pollMouse();
        mouse_b = 0;
    }

    Match m;
    BoxLog boxes;
    std::string mapPath;
    bool started = false;
};
