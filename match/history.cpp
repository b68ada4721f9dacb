// The war day by day: how each day ended for both players, recorded for the charts after the war.
#include "match/match.h"

int armyValue(const Match& m, int player) {
    int value = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = m.units[player][slot];
        if (unit.alive == 1 && unit.kind >= 0 && unit.kind < unitKindCount)
            value += m.unitCost[unit.kind] * unit.life / 100;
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
    sample.day = m.day;
    for (int player = 0; player < 2; ++player) {
        sample.armyValue[player] = armyValue(m, player);
        sample.money[player] = m.money[player];
        sample.buildings[player] = buildingsHeld(*m.board, player);
    }
    auto& days = m.history.days;
    if (!days.empty() && days.back().day == m.day)
        days.back() = sample;
    else
        days.push_back(sample);
}

void closeHistory(Match& m) {
    // A war ended by its day limit ends in the hand-over to a day that is never played.
    if (m.board && (m.dayLimit == 0 || m.day <= m.dayLimit)) recordDay(m);
}

void restartHistory(Match& m) {
    m.history = WarHistory();
    m.history.firstDay = m.day;
    m.history.loaded = true;
}
