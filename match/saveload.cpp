// Saving and loading a match.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

std::string saveFileName(const std::string& mapPath) { return mapPath + ".sav"; }
void saveMatch(Match&, const std::string&) {}
void loadMatch(Match&, const std::string&) {}
void handleSaveLoadChords(Match&) {}
