// The capture key and button: a foot soldier takes the building it stands on.
#include "match/match.h"
#include "rules/commands.h"

void recomputeCapture(Match& m) {
    m.canCapture = mayCapture(m) ? 1 : 0;
}

void captureAction(Match& m) {
    // canCapture dates from the start of the tick; a click or the next-unit search earlier in this
    // tick may have put another unit, or none, under the cursor since: that one must be able to
    // capture too.
    if (m.canCapture && checkCommand(m, Command::capture()) &&
        (m.captureButton.clicked() || (key[KEY_C] && m.latch.capture == 0))) {
        applyCommand(m, Command::capture());
        m.recheckCapture = 1;
        m.recheckAttack = 1;
        m.latch.capture = 1;
    } else if (!key[KEY_C]) {
        m.latch.capture = 0;
    }
}
