// End of a round: hand-over, income, repairs and the day limit.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

void endRoundEntry(Match&) {}
void endRoundTick(Match& m) { m.state = Browse; }
