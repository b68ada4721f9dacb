// Writing a map back as text (mapc --decompile and the map editor): a .zem map's bytes back to the text map that compiles to the same bytes.
#include "rules/mapdecompile.h"

#include "rules/tiles.h"

DecompiledMap decompileZem(const std::vector<char>& bytes) {
    DecompiledMap map;
    if (bytes.size() < 2) {
        map.error = "the file is too short to be a map (it needs a width and a height byte)";
        return map;
    }
    // The game reads both sizes as signed bytes; the compiler writes only 1..127.
    const int width = static_cast<signed char>(bytes[0]);
    const int height = static_cast<signed char>(bytes[1]);
    if (width < 1 || width > largestMapSide || height < 1 || height > largestMapSide) {
        map.error = "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                    " tiles; no text map compiles to a width or height outside 1 to " +
                    std::to_string(largestMapSide);
        return map;
    }

    map.text = std::to_string(width) + " " + std::to_string(height) + "\n";
    const long cells = static_cast<long>(bytes.size()) - 2;
    for (long index = 0; index < cells; ++index) {
        const int code = static_cast<signed char>(bytes[static_cast<std::size_t>(index) + 2]);
        if (code < 0 || code >= tileCodeCount) {
            map.error = "tile " + std::to_string(index % width + 1) + "/" +
                        std::to_string(index / width + 1) + " (byte " + std::to_string(index + 2) +
                        ") holds the code " + std::to_string(code) +
                        ", which has no letter (codes are 0 to " + std::to_string(tileCodeCount - 1) + ")";
            map.text.clear();
            return map;
        }
        map.text.push_back(mapAlphabet[code]);
        if (index % width == width - 1 || index == cells - 1) map.text.push_back('\n');
    }

    // The compiler writes every letter it reads, so a map with fewer or more tiles than its size
    // still comes back byte for byte; the game does not read it the same way.
    const long expected = static_cast<long>(width) * height;
    if (cells != expected)
        map.warnings.push_back(std::to_string(cells) + " tiles for a " + std::to_string(width) + " x " +
                               std::to_string(height) + " map (" + std::to_string(expected) +
                               " cells); the game " +
                               (cells == 0         ? "cannot load a map without cells"
                                : cells < expected ? "repeats the last tile to fill it"
                                                   : "ignores the extra tiles"));
    return map;
}
