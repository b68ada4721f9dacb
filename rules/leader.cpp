// The side ahead in a war, read off the board and the units.
#include "rules/leader.h"

long standingOf(const War& war, int player) {
    long buildings = 0;
    if (war.board)
        for (int index = 0; index < war.board->cellCount(); ++index)
            buildings += ownedBy(*war.board->cellAt(index), player);
    return armyValue(war, player) + buildings * war.income * leaderIncomeDays;
}

int leaderOf(const War& war) {
    if (war.winner == 0 || war.winner == 1) return war.winner;
    const long red = standingOf(war, 0), blue = standingOf(war, 1);
    return red > blue ? 0 : blue > red ? 1 : -1;
}
