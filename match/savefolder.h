// Where a map's saved game lives: beside the map, or in the player's own data folder when the map
// lies in a folder the player cannot write (the maps installed with the game).
#pragma once

#include <string>

namespace savefolder {

// The folder that holds the map: "maps" for maps/hills.zem, "." for hills.zem, "/" for /hills.zem.
std::string mapFolder(const std::string& mapPath);

// Dravik's folder in the player's data folder: $XDG_DATA_HOME/dravik, or $HOME/.local/share/dravik
// when XDG_DATA_HOME is unset, empty or relative. Empty when neither names an absolute folder.
std::string playerFolder(const char* xdgDataHome, const char* home);

// The saved game of a map: the map path with ".sav" beside the map, or the map's file name with
// ".sav" in the player's folder.
std::string saveNameIn(const std::string& mapPath, bool besideMap, const std::string& playerFolder);

// Creates the folder and every missing parent, private to the player; true when it is there.
bool makeFolders(const std::string& folder);

} // namespace savefolder
