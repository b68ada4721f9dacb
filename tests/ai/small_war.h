// The small war the computer's choices are tested in: 20 x 11 tiles of grassland, red to move on
// day 2, no barracks, so only the units a test places act.
#pragma once

#include "ai/headless.h"

#include <gtest/gtest.h>

#include <memory>

class SmallWarTest : public ::testing::Test {
  protected:
    // A new war on the grassland; each side holds the money given.
    void beginSmallWar(int money) {
        auto board = std::make_unique<Board>();
        board->allocateTiles(20, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 20; ++x)
                board->setTile(x, y, Grassland);
        beginWar(war, std::move(board), 1000, 127, 0);
        war.day = 2;
        war.money[0] = war.money[1] = money;
        for (int k = 0; k < unitKindCount; ++k)
            war.repairPrice[k] = unitKinds[k].repairPrice;
    }
    // A unit ready to act: its move points and its strike are still to come.
    Unit& place(int player, int slot, int kind, int x, int y, int life = 100) {
        Unit& unit = war.units[player][slot];
        unit.spawn(x, y, kind, player);
        unit.newTurn();
        unit.life = life;
        return unit;
    }
    // One turn of the player for the side to move; nothing refused, dropped or cut short.
    TurnReport turn(Player& player) {
        const TurnReport report = playTurn(war, player);
        EXPECT_EQ(report.refused, 0);
        EXPECT_FALSE(report.cutShort);
        EXPECT_EQ(player.droppedPlans(), 0);
        return report;
    }
    War war;
};
