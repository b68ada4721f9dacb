// The tile codes of a map: the letters of a text map, what each code stands for, and the sizes a
// .zem map can have. Shared by the game and the map compiler.
#pragma once

#include <cstddef>

// A tile's letter in a text map is its code's position in this alphabet.
constexpr const char* mapAlphabet = "sStTeEbBrRiIvV-GnlLNaAmuU";
constexpr int tileCodeCount = 25;

// What a tile code means; owners: a building of player p is p + 17 (village), p + 20 (barracks), p + 23
// (castle).
enum TileCode : int {
    StreetFirst = 0,
    BridgeFirst = 6,
    RiverFirst = 8,
    Grassland = 14,
    Forest = 15,
    NeutralVillage = 16,
    RedVillage = 17,
    BlueVillage = 18,
    NeutralBarracks = 19,
    RedBarracks = 20,
    BlueBarracks = 21,
    Mountain = 22,
    RedCastle = 23,
    BlueCastle = 24,
};

// A village, barracks or castle of the player (0 red, 1 blue): what pays its income, repairs its
// units and counts as its buildings.
constexpr bool ownedBy(int code, int player) {
    return code == RedVillage + player || code == RedBarracks + player || code == RedCastle + player;
}

// The code of a tile letter; -1 for a character outside the alphabet.
constexpr int tileCodeOf(char letter) {
    for (int code = 0; code < tileCodeCount; ++code)
        if (mapAlphabet[code] == letter) return code;
    return -1;
}

// Both sizes are stored as signed bytes, so a map can be at most 127 tiles wide and high.
constexpr int largestMapSide = 127;
// The most bytes a map file can use: two size bytes and 127 x 127 cells.
constexpr std::size_t largestMapFileSize = 2 + largestMapSide * largestMapSide;
