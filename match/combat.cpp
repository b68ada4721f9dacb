// Combat: attack permission, target picking, strike and counter-strike.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

bool inRange(int, int, int, int, int) { return false; }
void recomputeAttack(Match& m) { m.canAttack = 0; }
void attackEntry(Match&) {}
void pickTargetTick(Match&) {}
void strikeTick(Match&) {}
void counterStrikeTick(Match&) {}
