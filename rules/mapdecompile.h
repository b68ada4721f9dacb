// Writing a .zem map's bytes back as the text map that compiles to exactly those bytes (mapc
// --decompile, and the map editor's saving), or the reason why no text map can.
#pragma once

#include <string>
#include <vector>

struct DecompiledMap {
    std::string error;                 // empty when the text was written
    std::string text;                  // sizes on the first line, then one line per row of tiles
    std::vector<std::string> warnings; // what a map maker wants to know about the map
};

DecompiledMap decompileZem(const std::vector<char>& bytes);
