// A war's saved fields: taking them from the war and the players' views into a saved game, and
// putting a saved game's fields back.
#pragma once

#include "rules/savefile.h"
#include "rules/war.h"

// Where the players' views stood, which a saved game keeps beside the war: the player to move's,
// then the other's.
struct SavedViews {
    int32_t scrollX = 0, scrollY = 0, otherScrollX = 0, otherScrollY = 0;
    bool operator==(const SavedViews&) const = default;
};

// The saved game of the war as it stands, with the views.
SavedGame captureWar(const War& war, const SavedViews& views);
// Puts every saved field back into the war and the views; the caller has checked that the game fits
// the war's board (savedGameFits). The board keeps its cell array (now holding the saved cells) and
// its tile size, takes back its sizes and opens its view from them. No strike has a target.
void restoreWar(War& war, SavedViews& views, const SavedGame& game);

// Each player's first view: centred on its castle (the last one in row order), at the top left
// when it has none.
SavedViews firstViews(const Board& board);
