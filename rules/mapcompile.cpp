// Compiling a text map (mapc, and the map editor's saving and checking): reads a text map from a stream into the bytes of a .zem map.
#include "rules/mapcompile.h"

#include "rules/tiles.h"

#include <cerrno>
#include <cstring>

namespace {

std::string systemReason() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

} // namespace

CompiledMap compileTextMap(std::istream& in) {
    CompiledMap map;
    errno = 0;
    int width = 0, height = 0;
    in >> width >> height;
    if (in.bad()) {
        map.error = "cannot read the text map: " + systemReason();
        return map;
    }
    if (!in) {
        map.error = "the text map does not begin with two integers (width and height)";
        return map;
    }
    if (width < 1 || width > largestMapSide || height < 1 || height > largestMapSide) {
        map.error = "the map is " + std::to_string(width) + " x " + std::to_string(height) +
                    " tiles; width and height must each be 1 to " + std::to_string(largestMapSide);
        return map;
    }

    map.bytes = {static_cast<char>(width), static_cast<char>(height)};
    const std::streamoff sizesEnd = in.tellg();
    long offset = map.sizesEnd = sizesEnd < 0 ? 0 : static_cast<long>(sizesEnd);
    // Blanks, line breaks and other control characters and every byte from 128 up only lay the
    // map out; any other character that is not a tile letter is dropped.
    char letter;
    for (; in.get(letter); ++offset) {
        const auto byte = static_cast<unsigned char>(letter);
        if (static_cast<signed char>(letter) < 33) {
            if (byte >= 128) map.strays.push_back({offset, byte});
            continue;
        }
        int code = tileCodeOf(letter);
        if (code >= 0) {
            map.bytes.push_back(static_cast<char>(code));
            map.letterOffsets.push_back(offset);
        } else {
            map.strays.push_back({offset, byte});
        }
    }
    if (in.bad()) {
        map.error = "cannot read the text map: " + systemReason();
        map.bytes.clear();
        return map;
    }

    const long letters = static_cast<long>(map.bytes.size()) - 2;
    const long cells = static_cast<long>(width) * height;
    if (letters != cells)
        map.warnings.push_back(std::to_string(letters) + " tile letters for a " + std::to_string(width) +
                               " x " + std::to_string(height) + " map (" + std::to_string(cells) +
                               " cells); the game " +
                               (letters == 0      ? "cannot load a map without cells"
                                : letters < cells ? "repeats the last letter to fill it"
                                                  : "ignores the extra letters"));
    // The game shows a 20 x 11 tile view and refuses smaller maps.
    if (width < 20 || height < 11) map.warnings.push_back("the game needs a map of at least 20 x 11 tiles");
    return map;
}
