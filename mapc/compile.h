// mapc's compile step: a text map (width, height, one letter per tile) read into the bytes of a
// .zem map, with the reason when it cannot be and the warnings a map maker should see.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct CompiledMap {
    std::string error;                 // empty when the map compiled
    std::vector<char> bytes;           // the .zem file: width, height, one code per tile letter
    std::vector<std::string> warnings; // things a map maker wants to know about a compiled map
};

CompiledMap compileTextMap(std::istream& in);
