// A match's saved fields: taking them from a match and putting them back, the whole file checked
// before anything of the match is replaced.
#pragma once

#include "match/match.h"
#include "rules/savefile.h"

// The saved fields of a match, and putting them back (the board keeps its own cell array,
// tile strip and target; the match goes back to Browse with no fight running, and both permissions
// are asked to be recomputed).
SavedGame captureMatch(const Match& m);
void restoreMatch(Match& m, const SavedGame& game);

// Decode, check and restore in one: the match is changed only when the whole file fits.
bool loadSavedBytes(Match& m, const uint8_t* data, std::size_t size);
