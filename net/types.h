// What the session and the messages share: the war a host offers, the versions a machine runs and the
// states of a session. Plain values, no connection in them.
#pragma once

#include "rules/commands.h"
#include "rules/record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {
constexpr uint16_t defaultPort = 7780;
// Changes whenever a message changes its meaning; both machines must speak the same one, and run
// the same version of the game (record::gameVersion), or no war is played.
constexpr uint32_t protocolVersion = 5;
// The most machines that watch one war beside its two players.
constexpr std::size_t maxWatchers = 8;

// The longest note a program driving the session hands the other machine (the arena's match and
// seeds with a war, its tally after one); the session carries notes without reading them.
constexpr std::size_t maxNoteSize = 256;

// A war as the host hands it to the joining machine: its record so far (map, settings, who commands
// each side, the start, every command applied), the side the joining machine commands, and the
// note of the program that offers it (empty in the game), in that program's own layout.
struct WarOffer {
    WarRecord record;
    int remoteSide = 1;
    std::vector<uint8_t> note;

    bool operator==(const WarOffer&) const = default;
};

// What a machine says it runs in its greeting. Always this game's own; a test makes a session claim
// another to see the refusal.
struct Versions {
    uint32_t protocol = protocolVersion;
    std::string game = record::gameVersion;
    bool operator!=(const Versions& other) const { return protocol != other.protocol || game != other.game; }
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
