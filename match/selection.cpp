// Scrolling, selecting, the next-unit search and walking units.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

void browseScroll(Match&) {}
void browseMapClick(Match&) {}
void browseNextUnit(Match&) {}
void browseMoveEntry(Match&) {}
void moveTick(Match&) {}
