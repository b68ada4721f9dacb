// The folder of a saved game: beside its map, or Dravik's folder in the player's data folder.
#include "match/savefolder.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace savefolder {

// Paths without a slash lie in the current folder, and a slash only at the start means the root.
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
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the
    // file name: "hills.zem" becomes playerFolder + "/hills.zem.sav".
    return playerFolder + "/" + mapPath.substr(mapPath.find_last_of('/') + 1) + ".sav";
}

std::string cleanMapName(const std::string& mapPath) {
    std::string name = mapPath.substr(mapPath.find_last_of('/') + 1);
    // The size must exceed 4, so a bare ".zem" is not taken as the ending and becomes "_zem".
    const bool zem = name.size() > 4 && name.compare(name.size() - 4, 4, ".zem") == 0;
    if (zem) name.resize(name.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    // A path ending in '/' leaves an empty name.
    if (name.empty()) name = "war";
    return zem ? name + ".zem" : name;
}

bool makeFolders(const std::string& folder) {
    // Each missing step of the path is made in turn; one that is already there is fine.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string step = folder.substr(0, end);
        if (!step.empty() && mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) break;
    }
    struct stat info;
    // EEXIST also comes when a plain file holds the name, so the final stat checks that a folder
    // is really there.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeReplacing(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string temporary = name + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each step runs even after a failure, so the file is always closed, and written holds the
    // result of every step.
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), name.c_str()) == 0) return true;
    // remove may change errno, so the error of the failed step is kept and put back.
    const int error = errno;
    std::remove(temporary.c_str());
    errno = error;
    return false;
}

std::string recordNameIn(const std::string& folder, const std::string& mapPath, const std::tm& ended) {
    std::string map = mapPath.substr(mapPath.find_last_of('/') + 1);
    if (map.size() > 4 && map.compare(map.size() - 4, 4, ".zem") == 0) map.resize(map.size() - 4);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &ended);
    return folder + "/" + map + "-" + stamp + ".dvr";
}

} // namespace savefolder
