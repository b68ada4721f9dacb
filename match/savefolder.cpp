// The folder of a saved game: beside its map, or Dravik's folder in the player's data folder.
#include "match/savefolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace savefolder {

std::string mapFolder(const std::string& mapPath) {
    const std::size_t slash = mapPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return mapPath.substr(0, slash);
}

std::string playerFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is not valid and is ignored, like an unset one.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/dravik";
    if (home && home[0] == '/') return std::string(home) + "/.local/share/dravik";
    return "";
}

std::string saveNameIn(const std::string& mapPath, bool besideMap, const std::string& playerFolder) {
    if (besideMap) return mapPath + ".sav";
    return playerFolder + "/" + mapPath.substr(mapPath.find_last_of('/') + 1) + ".sav";
}

bool makeFolders(const std::string& folder) {
    // Each missing step of the path is made in turn; one that is already there is fine.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        if (!step.empty() && mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) break;
    }
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace savefolder
