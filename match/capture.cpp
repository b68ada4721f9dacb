// Capturing villages, barracks and the enemy castle with foot soldiers.
#include "match/match.h"

namespace {
// Neutral villages and barracks, and the other player's village, barracks and castle.
bool capturableBy(int player, int code) {
    return code == NeutralVillage || code == BlueVillage - player || code == NeutralBarracks ||
           code == BlueBarracks - player || code == BlueCastle - player;
}
} // namespace

void recomputeCapture(Match& m) {
    m.canCapture = 0;
    const Unit& unit = m.selected();
    if (unit.alive != 1 || m.selPlayer != m.currentPlayer) return;
    if (unit.unitClass() != Foot) return;
    // Full move points: it has not moved, fought or captured this turn, and was not bought this turn.
    if (unit.movePoints != movePointsByKind[unit.kind]) return;
    if (capturableBy(m.currentPlayer, m.board->tileAt(m.cursorX, m.cursorY))) m.canCapture = 1;
}

void captureAction(Match& m) {
    Unit& unit = m.selected();
    // The permission dates from the start of the tick; a map click in this tick may have moved the
    // cursor or the selection since, and then there is nothing to capture.
    bool stillThere =
        unit.alive == 1 && m.selPlayer == m.currentPlayer && unit.x == m.cursorX && unit.y == m.cursorY;
    if (m.canCapture && stillThere && (m.captureButton.clicked() || (key[KEY_C] && m.latch.capture == 0))) {
        unit.markActed();
        unit.clearMovePoints();
        if (m.cursorTile > Mountain) {
            // Taking the enemy castle wins the war; the castle itself keeps its colour.
            m.endCode = 1;
            m.winner = m.currentPlayer;
        } else if (m.cursorTile > BlueVillage) {
            m.board->setTile(unit.x, unit.y, m.currentPlayer + RedBarracks);
        } else {
            m.board->setTile(unit.x, unit.y, m.currentPlayer + RedVillage);
        }
        m.recheckCapture = 1;
        m.recheckAttack = 1;
        m.latch.capture = 1;
    } else if (!key[KEY_C]) {
        m.latch.capture = 0;
    }
}
