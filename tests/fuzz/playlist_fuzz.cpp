// Fuzz target for the playlist reader: any text gives no more paths than it has lines (the rest of
// the count line, one per line, and one empty path for the first missing line), none holding a
// line feed.
#include "shell/playlist.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::vector<std::string> paths = Playlist::readList(in);
    std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (paths.size() > lines + 2) std::abort();
    for (const std::string& path : paths)
        if (path.find('\n') != std::string::npos) std::abort();
    return 0;
}
