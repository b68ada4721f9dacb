// Buying units at an own barracks.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

#include "match/purchase.h"
BITMAP* buyBackground = nullptr;
void buyEntry(Match&) {}
void buyTick(Match& m) { m.state = Browse; }
int buyDialog(int&, int, BITMAP*, uint8_t, int&) { return -1; }
