// Ending a turn: the hand-over to the other player with its day count, day limit, income,
// fresh move points and repairs.
#include "match/match.h"
#include "rules/commands.h"

#include "shell/widgets.h"

#include <utility>

void beforeHandOver(Match& m) {
    // The new player finds its view as it left it.
    std::swap(m.scrollX, m.otherScrollX);
    std::swap(m.scrollY, m.otherScrollY);
    if (m.war.currentPlayer == 1) recordDay(m); // how the day ended, for the charts after the war
}

bool handOver(Match& m) {
    beforeHandOver(m);
    const Command endTurn = Command::endTurn();
    const bool dayLimitReached = checkCommand(m.war, endTurn) && applyKept(m, endTurn).dayLimitReached;
    m.recheckAttack = 1;
    m.recheckCapture = 1;
    return dayLimitReached;
}

void endRoundTick(Match& m) {
    if (handOver(m)) showNotice("There was no winner in this war.");
    m.state = MatchState::Browse;
}
