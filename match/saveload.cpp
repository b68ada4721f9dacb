// Saving and loading a match: one saved game beside each map, written so that a failed save
// never destroys the last good one, and read whole and checked before it replaces anything.
#include "match/match.h"
#include "match/savedmatch.h"
#include "match/savefolder.h"

#include "shell/shell.h"
#include "shell/widgets.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
// Reads at most `limit` bytes of the file; false when it cannot be opened or read.
bool readPrefix(const std::string& name, std::size_t limit, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    bytes.resize(limit);
    std::size_t got = std::fread(bytes.data(), 1, limit, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(got);
    return !failed;
}
} // namespace

std::string saveFileName(const std::string& mapPath) {
    // Beside the map, as always. Only a map in a folder the player may not write (the maps installed
    // with the game) keeps its saved game, under the same name, in the player's data folder. A
    // missing folder stays the map's, and saving there fails as it did.
    bool besideMap = access(savefolder::mapFolder(mapPath).c_str(), W_OK) == 0 ||
                     (errno != EACCES && errno != EPERM && errno != EROFS);
    std::string player;
    if (!besideMap) {
        player = savefolder::playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        // Without a folder of the player's own, the map's folder is tried and the save reports it.
        besideMap = player.empty() || !savefolder::makeFolders(player);
    }
    return savefolder::saveNameIn(mapPath, besideMap, player);
}

void saveMatch(Match& m, const std::string& mapPath) {
    saveMatchAs(m, saveFileName(mapPath));
}

void saveMatchAs(Match& m, const std::string& name) {
    if (exists(name.c_str()) && !askYesNo("Overwrite existing savegame?")) {
        showNotice("Saving was cancelled.");
        return;
    }
    if (savefolder::writeReplacing(name, encodeSavedGame(captureMatch(m))))
        showNotice("Game saved.");
    else
        showNotice("Saving failed.");
}

void loadMatch(Match& m, const std::string& mapPath) {
    const std::string name = saveFileName(mapPath);
    if (!exists(name.c_str())) {
        showNotice("No savegame found.");
        return;
    }
    if (!askYesNo("Load saved game?")) {
        showNotice("Loading was cancelled.");
        return;
    }
    // A save that fits this board is never longer than this; the rest of a longer file is ignored.
    std::vector<uint8_t> bytes;
    std::size_t needed = savefile::cellsOffset + static_cast<std::size_t>(m.war.board->cellCount());
    if (!readPrefix(name, needed, bytes)) {
        showNotice("The savegame could not be read.");
        return;
    }
    const int dayBefore = m.war.day;
    if (!loadSavedBytes(m, bytes.data(), bytes.size())) {
        showNotice("This savegame does not fit this map.");
        return;
    }
    recordLoad(m, dayBefore); // the war that was is kept, and the loaded one recorded from here
    restartHistory(m);        // the days before the saved one were not kept
    restartComputers(m);      // a computer's plans were for the war before the load
    offerWar(m);              // the other machine plays on from the loaded war too
    showNotice("Game was loaded successfully.");
}

std::string takeOverName(const WarRecord& record) {
    // The record's path is whoever made the file's to choose: it is never opened, and only its file
    // name, made safe, names the saved game, kept where the game keeps the saved games of its own
    // maps (beside them, or in the player's data folder when they are installed read-only).
    return saveFileName("maps/" + savefolder::cleanMapName(record.mapPath));
}
