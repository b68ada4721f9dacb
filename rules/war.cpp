// The start of a war, and looking units up on the board.
#include "rules/war.h"

#include <utility>

// Only slots 0 to 49 of each row are scanned, so the unfilled slot 50 is never matched; when
// nothing is found, player and slot keep the values the caller passed in.
bool findUnitAt(const War& war, int x, int y, int& player, int& slot) {
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < slotsPerPlayer; ++s) {
            const Unit& unit = war.units[p][s];
            if (unit.alive == 1 && unit.x == x && unit.y == y) {
                player = p;
                slot = s;
                return true;
            }
        }
    return false;
}

void beginWar(War& war, std::unique_ptr<Board> board, int income, int allowedUnits, int dayLimit) {
    war.income = income;
    // The cast keeps only the low eight bits, so a value above 255 wraps: 300 is stored as 44.
    war.allowedUnits = static_cast<uint8_t>(allowedUnits);
    war.dayLimit = dayLimit;
    // The board must be moved in before the income step below, which calls through war.board.
    war.board = std::move(board);
    for (auto& row : war.units)
        for (Unit& unit : row)
            unit = Unit();
    war.currentPlayer = 0;
    war.day = 1;
    war.money[0] = war.money[1] = 0;
    war.board->addIncome(war.money[0], 0, war.income);
    war.warEnd = WarEnd::GoingOn;
    war.winner = -1;
    war.cursorX = war.cursorY = 0;
    war.selPlayer = 0;
    // With selSlot at emptySlot, selected() reads the never-filled units[0][50], whose alive stays
    // 0, so hasSelection() is false.
    war.selSlot = emptySlot;
    war.targetSlot = emptySlot;
    war.nextUnitIndex = 0;
    for (int k = 0; k < unitKindCount; ++k)
        war.unitCost[k] = unitKinds[k].price;
    for (int p = 0; p < 2; ++p) {
        war.moneySpent[p] = war.unitsBuilt[p] = war.unitsKilled[p] = 0;
        war.damageCaused[p] = war.fieldsMoved[p] = war.attacks[p] = 0;
    }
}

int armyValue(const War& war, int player) {
    int value = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = war.units[player][slot];
        if (unit.alive == 1 && unit.kind >= 0 && unit.kind < unitKindCount)
            value += war.unitCost[unit.kind] * unit.life / 100;
    }
    return value;
}
