// Where a map's saved game lives: beside the map, or in the player's own data folder when the map
// lies in a folder the player cannot write (the maps installed with the game).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace savefolder {

// The folder that holds the map: "maps" for maps/hills.zem, "." for hills.zem, "/" for /hills.zem.
std::string mapFolder(const std::string& mapPath);

// Dravik's folder in the player's data folder: $XDG_DATA_HOME/dravik, or $HOME/.local/share/dravik
// when XDG_DATA_HOME is unset, empty or relative. Empty when neither names an absolute folder.
std::string playerFolder(const char* xdgDataHome, const char* home);

// The saved game of a map: the map path with ".sav" beside the map, or the map's file name with
// ".sav" in the player's folder.
std::string saveNameIn(const std::string& mapPath, bool besideMap, const std::string& playerFolder);

// A map's file name from a path that came from elsewhere (another machine, a record): the last part
// of the path, each character but a letter, a digit, '-' and '_' made a '_', the ".zem" ending kept;
// "war" when nothing is left. It never leads out of the folder it is put in.
std::string cleanMapName(const std::string& mapPath);

// Creates the folder and every missing parent, private to the player; true when it is there.
bool makeFolders(const std::string& folder);

// Writes the bytes to a temporary file beside the target, flushes them to the disk and only then
// puts the file in the target's place; on any failure the temporary file is removed and errno tells
// why.
bool writeReplacing(const std::string& name, const std::vector<uint8_t>& bytes);

// The record of a war on the map, ended at the given local time, in the folder of records:
// "replays/Kingdoms-20250131-174502.dvr" for maps/Kingdoms.zem. A map without the .zem ending keeps
// its whole file name.
std::string recordNameIn(const std::string& folder, const std::string& mapPath, const std::tm& ended);

} // namespace savefolder
