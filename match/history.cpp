// The war day by day: how each day ended for both players, recorded for the charts after the war.
#include "match/match.h"

int armyValue(const Match& m, int player) {
    int value = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = m.war.units[player][slot];
        if (unit.alive == 1 && unit.kind >= 0 && unit.kind < unitKindCount)
            value += m.war.unitCost[unit.kind] * unit.life / 100;
    }
    return value;
}

int buildingsHeld(const Board& board, int player) {
    int held = 0;
    for (int index = 0; index < board.cellCount(); ++index) {
        int code = *board.cellAt(index);
        if (code == player + RedVillage || code == player + RedBarracks || code == player + RedCastle)
            held += 1;
    }
    return held;
}

void recordDay(Match& m) {
    DaySample sample;
    sample.day = m.war.day;
    for (int player = 0; player < 2; ++player) {
        sample.armyValue[player] = armyValue(m, player);
        sample.money[player] = m.war.money[player];
        sample.buildings[player] = buildingsHeld(*m.war.board, player);
    }
    auto& days = m.history.days;
    if (!days.empty() && days.back().day == m.war.day)
        days.back() = sample;
    else
        days.push_back(sample);
}

void closeHistory(Match& m) {
    // A war ended by its day limit ends in the hand-over to a day that is never played.
    if (m.war.board && (m.war.dayLimit == 0 || m.war.day <= m.war.dayLimit)) recordDay(m);
}

void restartHistory(Match& m) {
    m.history = WarHistory();
    m.history.firstDay = m.war.day;
    m.history.loaded = true;
}
