// Capturing villages, barracks and the enemy castle with foot soldiers.
#include "match/match.h"

namespace {
// Neutral villages and barracks, and the other player's village, barracks and castle.
bool capturableBy(int player, int code) {
    return code == NeutralVillage || code == BlueVillage - player || code == NeutralBarracks ||
           code == BlueBarracks - player || code == BlueCastle - player;
}
} // namespace

bool mayCapture(const Match& m) {
    const Unit& unit = m.selected();
    if (unit.alive != 1 || m.selPlayer != m.currentPlayer) return false;
    if (unit.unitClass() != Foot) return false;
    // Full move points: it has not moved, fought or captured this turn, and was not bought this turn.
    if (unit.movePoints != unitKinds[unit.kind].movePoints) return false;
    // The building the unit stands on (the cursor stands there too).
    return capturableBy(m.currentPlayer, m.board->tileAt(unit.x, unit.y));
}

void recomputeCapture(Match& m) {
    m.canCapture = mayCapture(m) ? 1 : 0;
}

void captureAction(Match& m) {
    // canCapture dates from the start of the tick; a click or the next-unit search earlier in this
    // tick may have put another unit, or none, under the cursor since: that one must be able to
    // capture too.
    if (m.canCapture && mayCapture(m) &&
        (m.captureButton.clicked() || (key[KEY_C] && m.latch.capture == 0))) {
        Unit& unit = m.selected();
        unit.markActed();
        unit.clearMovePoints();
        int code = m.board->tileAt(unit.x, unit.y);
        if (code > Mountain) {
            // Taking the enemy castle wins the war; the castle itself keeps its colour.
            m.endCode = 1;
            m.winner = m.currentPlayer;
        } else if (code > BlueVillage) {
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
