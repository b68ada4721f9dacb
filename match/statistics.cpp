// The statistics screen at the end of a match.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

void decideWinner(Match& m) { if (m.winner < 0) m.winner = m.damageCaused[0] > m.damageCaused[1] ? 0 : 1; }
void showStatistics(Match& m) { decideWinner(m); }
