// Capturing villages, barracks and the enemy castle.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

void recomputeCapture(Match& m) { m.canCapture = 0; }
void captureAction(Match&) {}
