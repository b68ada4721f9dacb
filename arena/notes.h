// What one arena machine tells the other beside the wars, in the arena's own layout: with each war
// the host offers, the match it is and the seeds; after each war, how this machine's player fared.
// The session carries these notes without reading them; whatever bytes come are checked here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arena {
// The largest count the arena tells (matches, commands refused, plans dropped, turns cut short).
constexpr uint32_t largestCount = 1'000'000'000;
// The longest name of a player ("computer", "greedy", ...).
constexpr std::size_t maxPlayerName = 16;

// The match a war is: its number among the map's matches, the seed of the joining side's player,
// how many matches each map plays and the seed the run was given, so that the joining machine plays
// the same player and prints the same table.
struct MatchNote {
    uint32_t match = 0;
    uint32_t seed = 0;
    uint32_t matches = 0;
    uint32_t runSeed = 0;

    bool operator==(const MatchNote&) const = default;
};

// How one side's player fared in a war, told to the other machine once the war is over, so that
// both print the same table.
struct Tally {
    uint32_t match = 0;
    int side = 0;
    std::string player; // "computer", "greedy", "random", "idle"
    int32_t refused = 0, dropped = 0, cutShort = 0;

    bool operator==(const Tally&) const = default;
};

// The bytes of a note; the note must be one its decoder takes (its fields within their ranges).
std::vector<uint8_t> encodeMatch(const MatchNote& note);
std::vector<uint8_t> encodeTally(const Tally& tally);
// False when the bytes are not one whole note of the kind (a field out of its range, a match past
// the matches, bytes missing or left over); the note is changed only when they are.
bool decodeMatch(const std::vector<uint8_t>& bytes, MatchNote& note);
bool decodeTally(const std::vector<uint8_t>& bytes, Tally& tally);
} // namespace arena
