// The match's keyboard pieces that tests drive apart from a whole logic tick.
#pragma once

#include "match/match.h"

// The keys of every state with the display switch given as a parameter, so that a test can
// count the switches where no graphics mode can be set.
void handleEveryStateKeys(Match& m, void (*switchMode)(int& mode));
