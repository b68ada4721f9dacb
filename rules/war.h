// The war's state: settings, the board, the units, money, day, the player to move, the cursor and
// selection, the price tables, the statistics and the outcome. Plain values: what the match screen
// shows, animates and asks about them lives beside it (match/match.h).
#pragma once

#include "rules/board.h"
#include "rules/units.h"

#include <cstdint>
#include <memory>

// How the war stands: going on; over, by a taken castle or the day limit; or left through
// "Back to main menu?".
enum class WarEnd { GoingOn, Over, Left };

struct War {
    // Settings; a loaded saved game replaces them.
    int income = 1000;
    uint8_t allowedUnits = 127;
    int dayLimit = 0;

    // Map and units. The board is the match's board view; the rules see only its cells.
    std::unique_ptr<Board> board;
    Unit units[2][slotsPerRow];

    // Turn and outcome.
    int currentPlayer = 0;
    int day = 1;
    int money[2] = {0, 0};
    WarEnd warEnd = WarEnd::GoingOn;
    int winner = -1;

    // Cursor and selection.
    int cursorX = 0, cursorY = 0;
    int selPlayer = 0, selSlot = emptySlot;
    int targetSlot = emptySlot;
    int nextUnitIndex = 0; // where the next-unit search goes on; one for both players

    // Price tables of the war.
    int unitCost[unitKindCount] = {};
    int repairPrice[unitKindCount] = {};

    // Statistics, [red, blue].
    int moneySpent[2] = {}, unitsBuilt[2] = {}, unitsKilled[2] = {};
    int damageCaused[2] = {}, fieldsMoved[2] = {}, attacks[2] = {};

    Unit& selected() { return units[selPlayer][selSlot]; }
    const Unit& selected() const { return units[selPlayer][selSlot]; }
    bool hasSelection() const { return selected().alive == 1; }
    Unit& target() { return units[selPlayer ^ 1][targetSlot]; }
    const Unit& target() const { return units[selPlayer ^ 1][targetSlot]; }
};

// Sets the war up for red's first turn on the board: the settings, no units and no statistics, the
// unit prices, red paid its first income (blue is paid when its own first turn begins), day 1, the
// cursor on the top left tile and nothing selected. The repair prices are left as they are: every
// hand-over sets them.
void beginWar(War& war, std::unique_ptr<Board> board, int income, int allowedUnits, int dayLimit);

// A living unit of either player on the tile, as (player, slot); false when there is none. Red's
// units are looked at before blue's.
bool findUnitAt(const War& war, int x, int y, int& player, int& slot);
// What the player's living units are worth: each its price scaled by its life.
int armyValue(const War& war, int player);
