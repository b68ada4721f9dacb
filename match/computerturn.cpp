// The computer's turn in the match: its player's commands, one at a time at a pace a person can
// follow, through the same door as a person's, shown as a person's would be.
#include "match/match.h"
#include "rules/commands.h"

#include "ai/plan.h"
#include "shell/shell.h"

#include <chrono>
#include <future>

namespace {
// Commands of a person's hands only: the computer never leaves the war nor plays a hidden chord.
bool playersCommand(const Command& command) {
    return command.kind != CommandKind::Leave && command.kind != CommandKind::GiftMoney &&
           command.kind != CommandKind::GiftUnit;
}

void followCursor(Match& m) {
    const Board& board = *m.war.board;
    centreView(m.scrollX, m.scrollY, m.war.cursorX, m.war.cursorY, board.maxScrollX(), board.maxScrollY());
}

void followSelected(Match& m) {
    const Board& board = *m.war.board;
    const Unit& unit = m.war.selected();
    centreView(m.scrollX, m.scrollY, unit.x, unit.y, board.maxScrollX(), board.maxScrollY());
}

} // namespace

void showCommand(Match& m, const Command& command) {
    if (command.kind == CommandKind::EndTurn) {
        endRoundTick(m);
        return;
    }
    applyKept(m, command);
    m.recheckAttack = 1;
    m.recheckCapture = 1;
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
    switch (command.kind) {
    case CommandKind::Step:
    case CommandKind::Attack:
        followSelected(m);
        break;
    default:
        followCursor(m);
        break;
    }
    if (command.kind == CommandKind::Attack) m.state = MatchState::Strike;
}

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

void computerTick(Match& m) {
    Match::ComputerTurn& turn = m.computer;
    const int me = m.war.currentPlayer;
    if (turn.turn != turnNumber(m.war)) {
        // A new turn: a moment to see whose it is before the first command.
        turn.turn = turnNumber(m.war);
        turn.wait = computerPace - 1;
        turn.hurried = false;
        turn.commands = 0;
    }
    if (hurryAsked(m)) turn.hurried = true;

    // A strike and its answer take their usual ticks, hurried or not; then the pace goes on.
    if (m.state == MatchState::Strike || m.state == MatchState::CounterStrike) {
        if (m.state == MatchState::Strike)
            strikeTick(m);
        else
            counterStrikeTick(m);
        if (m.state == MatchState::Browse) turn.wait = computerPace - 1;
        return;
    }
    // Whatever a person had open (a walk, a target to pick) is no part of the computer's turn.
    m.state = MatchState::Browse;

    if (turn.wait > 0 && !turn.hurried) {
        turn.wait -= 1;
        return;
    }
    if (!turn.players[me])
        turn.players[me] = makePlayer(computerAt(m.seats.level[me]), turn.seed + static_cast<uint32_t>(me));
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
            turn.thinking = std::async(std::launch::async, [&player, copy] { return player.next(*copy); });
        }
        if (turn.thinking.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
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
    // A refused command would change nothing, and asking again could go on for ever: the turn ends.
    if (!playersCommand(command) || !checkCommand(m.war, command)) {
        turn.refused[me] += 1;
        command = Command::endTurn();
    }
    showCommand(m, command);
    turn.wait = computerPace - 1;
}
