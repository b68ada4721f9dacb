// Scrolling the view, clicking the map, the next-unit search and walking the selected unit.
#include "match/match.h"
#include "rules/commands.h"
#include "rules/reach.h"

#include "shell/shell.h"
#include "shell/widgets.h"

namespace {
// Scrolling flips its latch every tick while the push lasts, so a held key or a pointer resting
// in an edge band moves the view on every second tick.
void scrollCheck(bool pushed, bool allowed, uint8_t& latch, int& scroll, int delta) {
    if (pushed && latch == 0 && allowed) {
        scroll += delta;
        latch = 1;
    } else if (latch == 1) {
        latch = 0;
    }
}

void raiseRechecks(Match& m) {
    m.recheckAttack = 1;
    m.recheckCapture = 1;
}

struct StepDirection {
    int dx, dy;
    int scancode;
    uint8_t Match::Latches::*latch;
};
// The order in which held arrow keys are tried within one tick.
constexpr StepDirection stepDirections[4] = {
    {1, 0, KEY_RIGHT, &Match::Latches::right},
    {0, 1, KEY_DOWN, &Match::Latches::down},
    {-1, 0, KEY_LEFT, &Match::Latches::left},
    {0, -1, KEY_UP, &Match::Latches::up},
};

void tryStep(Match& m, int& ux, int& uy, const StepDirection& dir) {
    const Command step = Command::step(dir.dx, dir.dy);
    if (!checkCommand(m, step)) return;
    applyCommand(m, step);
    m.selected().position(ux, uy);
    m.cursorTile = m.board->tileAt(m.cursorX, m.cursorY);
}

// A unit is spent when no neighbouring tile is both enterable and affordable; units standing
// on those tiles do not count.
bool canStillStep(const Match& m, const Unit& unit) {
    constexpr int probes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& probe : probes) {
        int cost = stepCost(m, unit, unit.x + probe[0], unit.y + probe[1], Occupants::Ignore);
        if (cost > 0 && cost <= unit.movePoints) return true;
    }
    return false;
}
} // namespace

void browseScroll(Match& m) {
    const Board& board = *m.board;
    scrollCheck(mouse_y >= 594 || key[KEY_DOWN], m.scrollY < board.maxScrollY(), m.latch.down, m.scrollY, 1);
    scrollCheck(mouse_y <= 5 || key[KEY_UP], m.scrollY > 0, m.latch.up, m.scrollY, -1);
    scrollCheck(mouse_x >= 794 || key[KEY_RIGHT], m.scrollX < board.maxScrollX(), m.latch.right, m.scrollX,
                1);
    scrollCheck(mouse_x <= 5 || key[KEY_LEFT], m.scrollX > 0, m.latch.left, m.scrollX, -1);
}

void browseMapClick(Match& m) {
    if (!m.mapArea.clicked()) return;
    const Command select = Command::select(mouse_x / 40 + m.scrollX, mouse_y / 40 + m.scrollY);
    if (checkCommand(m, select)) applyCommand(m, select);
    raiseRechecks(m);
    m.cursorTile = m.board->tileAt(m.cursorX, m.cursorY);
}

void browseNextUnit(Match& m) {
    bool byKey = key[KEY_U] && m.latch.nextUnit == 0;
    bool fires = (!m.hasSelection() && m.nextUnitArea.clicked()) || byKey;
    if (!fires) {
        if (!key[KEY_U]) m.latch.nextUnit = 0;
        return;
    }
    if (key[KEY_U]) m.latch.nextUnit = 1;

    const Command next = Command::selectNext();
    if (Verdict verdict = checkCommand(m, next)) {
        applyCommand(m, next);
        centreView(m.scrollX, m.scrollY, m.cursorX, m.cursorY, m.board->maxScrollX(), m.board->maxScrollY());
    } else {
        showNotice(verdict.refusal);
    }
    raiseRechecks(m);
    m.cursorTile = m.board->tileAt(m.cursorX, m.cursorY);
}

void browseMoveEntry(Match& m) {
    const Unit& unit = m.selected();
    bool mayMove = unit.alive == 1 && m.selPlayer == m.currentPlayer && unit.movePoints != 0;
    if (mayMove && (m.moveButton.clicked() || (key[KEY_ENTER] && enterLatch == 0))) {
        m.state = Move;
        enterLatch = 1;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }
}

void moveTick(Match& m) {
    Unit& unit = m.selected();
    if (unit.alive != 1) {
        // Nothing left to walk (the walker was lost some other way): back to looking at the map.
        m.state = Browse;
        return;
    }
    int ux = unit.x, uy = unit.y;

    // Each press of an arrow key tries exactly one step, however long it is held.
    for (const StepDirection& dir : stepDirections) {
        uint8_t& latch = m.latch.*dir.latch;
        if (key[dir.scancode] && latch == 0) {
            tryStep(m, ux, uy, dir);
            latch = 1;
            raiseRechecks(m);
        } else if (!key[dir.scancode]) {
            latch = 0;
        }
    }

    // Parking keeps the points left for later in the turn.
    if (m.parkButton.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
        enterLatch = 1;
        if (checkCommand(m, Command::park())) applyCommand(m, Command::park());
        m.state = Browse;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }

    centreView(m.scrollX, m.scrollY, ux, uy, m.board->maxScrollX(), m.board->maxScrollY());
    if (!canStillStep(m, unit)) unit.clearMovePoints();
    if (unit.movePoints == 0) m.state = Browse;
    attackEntry(m);
}
