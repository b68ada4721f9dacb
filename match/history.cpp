// The war day by day: how each day ended for both players, recorded for the charts after the war.
#include "match/match.h"

int buildingsHeld(const Board& board, int player) {
    int held = 0;
    for (int index = 0; index < board.cellCount(); ++index) {
        int code = *board.cellAt(index);
        if (ownedBy(code, player)) held += 1;
    }
    return held;
}

void recordDay(Match& m) {
    DaySample sample;
    sample.day = m.war.day;
    for (int player = 0; player < 2; ++player) {
        sample.armyValue[player] = armyValue(m.war, player);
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
