// The edited map as files and as the check sees it: opening a text map or a .zem, the text and
// .zem saved beside each other, and the problems listed as the map maker paints.
#pragma once

#include "editor/editmap.h"

#include <string>
#include <vector>

// The text map of the cells: the sizes on the first line, then one line of letters per row, as
// mapc --decompile writes it and mapc reads it.
std::string textOf(const EditedMap& map);
// The bytes mapc makes of that text: what the editor saves as the .zem.
std::vector<char> compiledBytesOf(const std::string& text);

// One thing wrong with the map: the check's findings on the text map, and the roads and rivers
// where no piece fits. tile is the cell it concerns (by index), or -1.
struct Problem {
    int tile = -1;
    bool warning = false; // a warning does not keep the .zem from being written
    std::string message;
};
std::vector<Problem> problemsOf(const EditedMap& map);
// Whether any problem keeps the .zem from being written: an error of the check.
bool blocksCompiling(const std::vector<Problem>& problems);

// Opening: a path ending in .zem is read as the game reads it, any other as a text map compiled
// the way mapc compiles it. The map must be one the game plays (20 x 11 tiles or more). False
// with the reason otherwise.
bool openMap(const std::string& path, EditedMap& map, std::string& why);

// The two paths a save writes: the text map (NAME.txt) and its .zem beside it.
struct SavePaths {
    std::string text, zem;
};
SavePaths savePathsFor(const std::string& path);

struct SaveResult {
    bool textWritten = false, zemWritten = false;
    std::string why; // what went wrong, or why the .zem was not written
};
// Writes the text map and, when the check finds no error, the .zem; a .zem left from an earlier
// save is kept as it was when this one is not written.
SaveResult saveMap(const EditedMap& map, const std::string& path);
