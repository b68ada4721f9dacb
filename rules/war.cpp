// Looking units up on the board.
#include "rules/war.h"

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
