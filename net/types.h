// What the session and the messages share: the war a host offers, the versions a machine runs, the
// arena's tally and the states of a session. Plain values, no connection in them.
#pragma once

#include "rules/commands.h"
#include "rules/record.h"

#include <cstdint>
#include <string>

namespace net {
constexpr uint16_t defaultPort = 7780;
// Changes whenever a message changes its meaning; both machines must speak the same one, and run
// the same version of the game (record::gameVersion), or no war is played.
constexpr uint32_t protocolVersion = 2;

// A war as the host hands it to the joining machine: its record so far (map, settings, who commands
// each side, the start, every command applied), the side the joining machine commands, and for the
// arena the match's number and the seed of the joining side's player.
struct WarOffer {
    WarRecord record;
    int remoteSide = 1;
    uint32_t match = 0;
    uint32_t seed = 0;
    // The arena: how many matches each map plays and the seed the run was given, so that the
    // joining machine prints the same table.
    uint32_t matches = 0;
    uint32_t runSeed = 0;

    bool operator==(const WarOffer&) const = default;
};

// What a machine says it runs in its greeting. Always this game's own; a test makes a session claim
// another to see the refusal.
struct Versions {
    uint32_t protocol = protocolVersion;
    std::string game = record::gameVersion;
    bool operator!=(const Versions& other) const { return protocol != other.protocol || game != other.game; }
};

// The arena: how one side's player fared in a war, told to the other machine once the war is over,
// so that both print the same table.
struct Tally {
    uint32_t match = 0;
    int side = 0;
    std::string player; // "computer", "greedy", "random", "idle"
    int32_t refused = 0, dropped = 0, cutShort = 0;

    bool operator==(const Tally&) const = default;
};

enum class SessionState {
    Waiting,   // the host: no machine has joined (yet, or again); the joiner: connecting, or no war yet
    Playing,   // a war is being played on both machines
    PeerGone,  // the connection dropped; the host listens for the joiner to come back, the joiner
               // tries again every second
    PeerLeft,  // the other machine left the war ("Back to main menu?")
    Disagreed, // the two machines' digests differed after an EndTurn
    Refused,   // no war: the versions differ, the join code is wrong, the host cannot be found
    Finished,  // the host said there are no more wars (the arena)
};
} // namespace net
