// The computer's turn in the match: its player's commands, one at a time at a pace a person can
// follow, through the same door as a person's, shown as a person's would be.
#include "match/match.h"
#include "match/source.h"
#include "rules/commands.h"

#include "ai/plan.h"
#include "shell/shell.h"

#include <chrono>
#include <future>

bool computerToMove(const Match& m) {
    return m.war.warEnd == WarEnd::GoingOn && m.seats.side[m.war.currentPlayer] == Controller::Computer &&
           !networkPaused(m);
}

void stopThinking(Match& m) {
    if (m.computer.thinking.valid()) m.computer.thinking.wait();
    m.computer.thinking = std::future<Command>();
}

bool computerThinking(const Match& m) {
    return computerToMove(m) && m.computer.thinking.valid() && m.computer.commands == 0;
}

void restartComputers(Match& m) {
    stopThinking(m);
    for (auto& player : m.computer.players)
        player.reset();
    m.computer.turn = -1;
}

namespace {
// The computer's commands: its player's, asked for one every computerPace ticks (one a tick once
// hurried); a refused one ends its turn, and is counted.
class ComputerSource final : public CommandSource {
  public:
    void everyTick(Match& m) override {
        Match::ComputerTurn& turn = m.computer;
        if (turn.turn != turnNumber(m.war)) {
            // A new turn: a moment to see whose it is before the first command.
            turn.turn = turnNumber(m.war);
            turn.wait = computerPace - 1;
            turn.hurried = false;
            turn.commands = 0;
        }
        if (hurryAsked(m)) turn.hurried = true;
    }

    bool pausing(Match& m) override {
        Match::ComputerTurn& turn = m.computer;
        if (turn.wait <= 0 || turn.hurried) return false;
        turn.wait -= 1;
        return true;
    }

    std::optional<Command> next(Match& m) override {
        Match::ComputerTurn& turn = m.computer;
        const int me = m.war.currentPlayer;
        if (!turn.players[me])
            turn.players[me] =
                makePlayer(computerAt(m.seats.level[me]), turn.seed + static_cast<uint32_t>(me));
        Player& player = *turn.players[me];
        Command command;
        if (m.seats.level[me] == Level::Hard && (turn.commands == 0 || turn.thinking.valid())) {
            // Hard thinks its turn out as it is asked for the first command: on a worker thread, on a
            // copy of the war, while the frames, Esc, F1 and the music keys go on; the match looks for
            // its answer tick by tick. The rest of the turn it has in hand.
            if (!turn.thinking.valid()) {
                turn.droppedBefore = player.droppedPlans();
                auto copy = std::make_shared<War>();
                copyWar(m.war, *copy);
                turn.thinking =
                    std::async(std::launch::async, [&player, copy] { return player.next(*copy); });
            }
            if (turn.thinking.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return std::nullopt;
            command = turn.thinking.get();
        } else {
            turn.droppedBefore = player.droppedPlans();
            command = player.next(m.war);
        }
        turn.dropped[me] += player.droppedPlans() - turn.droppedBefore;
        turn.commands += 1;
        // A player that goes round in circles has its turn ended for it.
        if (turn.commands > commandsPerTurnLimit) {
            command = Command::endTurn();
            turn.cutShort[me] += 1;
        }
        return command;
    }

    // A refused command would change nothing, and asking again could go on for ever: the turn ends.
    std::optional<Command> refused(Match& m, const Command&) override {
        m.computer.refused[m.war.currentPlayer] += 1;
        return Command::endTurn();
    }

    void shown(Match& m, const Command&) override { m.computer.wait = computerPace - 1; }
};
} // namespace

CommandSource& computerSource() {
    static ComputerSource source;
    return source;
}
