// The terrain rules on the board: what stepping onto a cell costs each unit class, its defence, its
// name and the income a player's buildings pay.
#include "rules/terrain.h"
#include "rules/board.h"
#include "rules/counts.h"

int Board::moveCost(int x, int y, UnitClass unitClass) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
    return moveCostOfTile(tileAt(x, y), unitClass);
}

int Board::defenceAt(int x, int y) const {
    return defenceOfTile(tileAt(x, y));
}

const char* Board::terrainName(int x, int y) const {
    return terrainNameOfTile(tileAt(x, y));
}

void Board::addIncome(int& total, int player, int amount) const {
    for (int index = 0; index < cellCount_; ++index) {
        int c = tiles_[index];
        if (ownedBy(c, player)) addCapped(total, amount);
    }
}
