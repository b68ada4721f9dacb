// The terrain rules: what stepping onto a cell costs each unit class, its defence, its name and
// the income a player's buildings pay.
#include "battlefield/board.h"
#include "battlefield/movecost.h"

int Board::moveCost(int x, int y, int unitClass) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
    return moveCostOfTile(tileAt(x, y), unitClass);
}

int Board::defenceAt(int x, int y) const {
    int c = tileAt(x, y);
    if (c < Grassland) return 0;
    if (c > Mountain) return 5;
    if (c == Grassland) return 1;
    if (c == Forest) return 2;
    if (c == Mountain) return 4;
    return 3; // villages and barracks
}

const char* Board::terrainName(int x, int y) const {
    struct Bound {
        int below;
        const char* name;
    };
    static constexpr Bound bounds[] = {{6, "Street"},     {8, "Bridge"},    {14, "River"},
                                       {15, "Grassland"}, {16, "Forest"},   {19, "Village"},
                                       {22, "Barracks"},  {23, "Mountain"}, {25, "Castle"}};
    int c = tileAt(x, y);
    for (const Bound& bound : bounds)
        if (c < bound.below) return bound.name;
    return "UNKNOWN";
}

void Board::addIncome(int& total, int player, int amount) const {
    for (int index = 0; index < cellCount_; ++index) {
        int c = tiles_[index];
        if (c == player + RedVillage || c == player + RedBarracks || c == player + RedCastle) total += amount;
    }
}
