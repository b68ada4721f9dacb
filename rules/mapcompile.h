// Compiling a text map (width, height, one letter per tile) into the bytes of a .zem map, for mapc and
// the map editor's saving and check, with the reason when it cannot be and the warnings a map maker
// should see.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct CompiledMap {
    std::string error;                 // empty when the map compiled
    std::vector<char> bytes;           // the .zem file: width, height, one code per tile letter
    std::vector<std::string> warnings; // things a map maker wants to know about a compiled map

    // Where things stood in the text, as byte offsets from its start, for the check's report: each
    // tile letter, and each character that is no tile letter (dropped, or skipped as a byte from
    // 128 up). sizesEnd is where the two sizes ended.
    struct Stray {
        long offset;
        unsigned char byte;
    };
    std::vector<long> letterOffsets;
    std::vector<Stray> strays;
    long sizesEnd = 0;
};

CompiledMap compileTextMap(std::istream& in);
