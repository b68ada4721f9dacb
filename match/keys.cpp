// The match's keyboard: keys of every state, help and the hidden chords.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

void handleMainMenuKey(Match&) {}
void handleEveryStateKeys(Match&) {}
void handleHelpKey(Match&) {}
void handleHiddenChords(Match&) {}
