// Selecting a tile or the next unit, and walking the selected unit: the commands the input layer
// hands over, checked, applied and followed by the view.
#include "match/match.h"
#include "rules/commands.h"

#include "shell/shell.h"

namespace {
void raiseRechecks(Match& m) {
    m.recheckAttack = 1;
    m.recheckCapture = 1;
}
} // namespace

void selectTile(Match& m, const Command& select) {
    runCommand(m, select);
    raiseRechecks(m);
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
}

void selectNextUnit(Match& m) {
    if (runCommand(m, Command::selectNext()))
        centreView(m.scrollX, m.scrollY, m.war.cursorX, m.war.cursorY, m.war.board->maxScrollX(),
                   m.war.board->maxScrollY());
    raiseRechecks(m);
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
}

void moveTick(Match& m) {
    Unit& unit = m.war.selected();
    if (unit.alive != 1) {
        // Nothing left to walk (the walker was lost some other way): back to looking at the map.
        m.state = MatchState::Browse;
        return;
    }
    int ux = unit.x, uy = unit.y;

    Command steps[4];
    int count = readStepKeys(m, steps);
    for (int i = 0; i < count; ++i) {
        if (runCommand(m, steps[i])) {
            unit.position(ux, uy);
            m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
        }
        raiseRechecks(m);
    }

    // Parking keeps the points left for later in the turn.
    if (parkAsked(m)) {
        runCommand(m, Command::park());
        m.state = MatchState::Browse;
    }

    centreView(m.scrollX, m.scrollY, ux, uy, m.war.board->maxScrollX(), m.war.board->maxScrollY());
    // A walker that can afford no further step loses the points it has left.
    runCommand(m, Command::halt());
    if (unit.movePoints == 0) m.state = MatchState::Browse;
    attackEntry(m);
}
