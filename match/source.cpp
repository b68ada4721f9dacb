// The one loop of the commands that no person at this screen gives: the computer's, the other
// machine's and a record's, each shown as a person would see it played.
#include "match/source.h"
#include "match/match.h"

namespace {
void followCursor(Match& m) {
    const Board& board = *m.war.board;
    centreView(m.scrollX, m.scrollY, m.war.cursorX, m.war.cursorY, board.maxScrollX(), board.maxScrollY());
}

void followSelected(Match& m) {
    const Board& board = *m.war.board;
    const Unit& unit = m.war.selected();
    centreView(m.scrollX, m.scrollY, unit.x, unit.y, board.maxScrollX(), board.maxScrollY());
}

bool passesDoor(const Match& m, const CommandSource& source, const Command& command) {
    if (source.checked(m)) return true;
    return commandFits(m.war, command, source.withChords()) && checkCommand(m.war, command);
}
} // namespace

bool striking(const Match& m) {
    return m.state == MatchState::Strike || m.state == MatchState::CounterStrike;
}

void strikeOn(Match& m) {
    if (m.state == MatchState::Strike)
        strikeTick(m);
    else
        counterStrikeTick(m);
}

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

void sourceTick(Match& m, CommandSource& source) {
    source.everyTick(m);
    // A strike and its answer take their usual ticks; the next command waits for them.
    if (striking(m)) {
        strikeOn(m);
        return;
    }
    // Whatever a person had open (a walk, a target to pick) is no part of this side's turn.
    m.state = MatchState::Browse;
    if (source.pausing(m)) return;
    std::optional<Command> command = source.next(m);
    if (!command) return;
    if (!passesDoor(m, source, *command)) {
        command = source.refused(m, *command);
        if (!command) return;
    }
    showCommand(m, *command);
    source.shown(m, *command);
}
