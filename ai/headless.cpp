// A whole war between two players, turn by turn, without a screen.
#include "ai/headless.h"

#include "rules/leader.h"
#include "rules/settings.h"

#include <utility>

// Worked through: seed 3 and match 1 give the seeds 7925 and 7926 and the income choice (3 + 1) %
// incomeChoiceCount.
ArenaWar arenaWar(long seed, long match) {
    return {{static_cast<uint32_t>(seed * 2 + match * 7919), static_cast<uint32_t>(seed * 2 + 1 + match * 7919)},
            incomeChoices[(seed + match) % incomeChoiceCount]};
}

WarResult playWar(std::unique_ptr<Board> board, Player& red, Player& blue, int income, int dayLimit,
                  const std::function<void(const War&)>& afterTurn, WarRecord* record) {
    War war;
    beginWar(war, std::move(board), income, 127, dayLimit);
    if (record) *record = beginRecord(war, firstViews(*war.board), mapBytesOf(*war.board), "", "", "");
    std::function<void(const Command&)> applied;
    // Each applied command goes into the record with the war as it then stands.
    if (record) applied = [&](const Command& command) { recordCommand(*record, command, war); };
    WarResult result;
    Player* players[2] = {&red, &blue};
    // The side to move is read from the war each time, so the players follow whatever order
    // playTurn leaves.
    while (war.warEnd == WarEnd::GoingOn) {
        const int mover = war.currentPlayer;
        const TurnReport report = playTurn(war, *players[mover], applied);
        // Each turn's counts are added to the side that moved.
        result.refused[mover] += report.refused;
        result.commands[mover] += report.commands;
        result.cutShort[mover] += report.cutShort;
        if (afterTurn) afterTurn(war);
    }
    for (int p = 0; p < 2; ++p)
        result.dropped[p] = players[p]->droppedPlans();
    result.winner = war.winner;
    result.leader = leaderOf(war);
    // A day count past the limit is reported as the limit itself.
    result.days = war.day > dayLimit ? dayLimit : war.day;
    return result;
}
