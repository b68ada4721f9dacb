// The terrain kinds: one row each with its name, tile codes, defence and what a step onto it costs
// each unit class. The board, the map compiler's check and the help pages all read this table.
#pragma once

#include "rules/tiles.h"

// How a unit moves: the column of the terrain table it pays from.
enum class UnitClass : int { Foot = 0, Mounted = 1, Siege = 2 };
constexpr int unitClassCount = 3;
constexpr UnitClass unitClasses[unitClassCount] = {UnitClass::Foot, UnitClass::Mounted, UnitClass::Siege};

struct TerrainKind {
    const char* name;
    int firstCode;   // the kind's codes run from here to the next kind's first code
    int pictureCode; // the tile that stands for the kind in the help pages
    int defence;
    // Move points a step onto it costs foot, mounted and siege; 0: the class cannot enter it.
    int moveCost[unitClassCount];

    constexpr int costFor(UnitClass unitClass) const { return moveCost[static_cast<int>(unitClass)]; }
};

enum class Terrain : int {
    Street = 0,
    Bridge,
    River,
    Grassland,
    Forest,
    Village,
    Barracks,
    Mountain,
    Castle
};
constexpr int terrainKindCount = 9;

// Foot soldiers wade rivers and climb mountains at 2; mounted units and siege engines cannot, and
// pay more in forest (and siege on grassland).
constexpr TerrainKind terrainKinds[terrainKindCount] = {
    {"Street", StreetFirst, 0, 0, {1, 1, 1}},
    {"Bridge", BridgeFirst, 6, 0, {1, 1, 1}},
    {"River", RiverFirst, 9, 0, {2, 0, 0}},
    {"Grassland", Grassland, 14, 1, {1, 1, 2}},
    {"Forest", Forest, 15, 2, {1, 2, 3}},
    {"Village", NeutralVillage, 16, 3, {1, 1, 1}},
    {"Barracks", NeutralBarracks, 19, 3, {1, 1, 1}},
    {"Mountain", Mountain, 22, 4, {2, 0, 0}},
    {"Castle", RedCastle, 23, 5, {1, 1, 1}},
};

// The kind a tile code belongs to. A code below the alphabet counts as street, one above it as
// castle: the game reads whatever byte a map holds.
constexpr Terrain terrainOfTile(int code) {
    int kind = 0;
    while (kind + 1 < terrainKindCount && code >= terrainKinds[kind + 1].firstCode)
        ++kind;
    return static_cast<Terrain>(kind);
}

constexpr const TerrainKind& terrainKindOfTile(int code) {
    return terrainKinds[static_cast<int>(terrainOfTile(code))];
}

// The move points a step onto a tile with this code costs the class; 0 means the class cannot
// enter it.
constexpr int moveCostOfTile(int code, UnitClass unitClass) {
    return terrainKindOfTile(code).costFor(unitClass);
}

constexpr int defenceOfTile(int code) {
    return terrainKindOfTile(code).defence;
}

// The name the panel shows; "UNKNOWN" for a code above the alphabet.
constexpr const char* terrainNameOfTile(int code) {
    return code >= tileCodeCount ? "UNKNOWN" : terrainKindOfTile(code).name;
}
