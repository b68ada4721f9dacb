// Capture: a foot soldier takes the building it stands on.
#include "match/match.h"
#include "rules/commands.h"

void recomputeCapture(Match& m) {
    m.canCapture = mayCapture(m.war) ? 1 : 0;
}

void captureSelected(Match& m) {
    if (!runCommand(m, Command::capture())) return;
    m.recheckCapture = 1;
    m.recheckAttack = 1;
}
