// A war between two machines: the connection between the host, which holds the war and is its
// authority, and the machine that joins it. Plain C++ on the rules, without a screen: the match and
// the arena drive it alike, once a tick or in a loop. How the messages look and what is checked where
// is told in docs/network.md.
#pragma once

#include "rules/commands.h"
#include "rules/record.h"

#include <cstdint>
#include <memory>
#include <string>

namespace net {
constexpr uint16_t defaultPort = 7780;
// Changes whenever a message changes its meaning; both machines must speak the same one, and run
// the same version of the game (record::gameVersion), or no war is played.
constexpr uint32_t protocolVersion = 1;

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
    Refused,   // no war: the versions differ, or the host has a war with another machine
    Finished,  // the host said there are no more wars (the arena)
};

class Session {
  public:
    // The host listens on the port given, on every address of this machine; the joiner connects to
    // the address and port. Null, with the reason in one line, when that cannot be done.
    static std::unique_ptr<Session> host(uint16_t port, std::string& why, const Versions& versions = {});
    static std::unique_ptr<Session> join(const std::string& address, uint16_t port, std::string& why,
                                         const Versions& versions = {});
    virtual ~Session() = default;

    virtual bool isHost() const = 0;
    // The host: the port it listens on (the one the system chose, when it was asked for port 0).
    virtual uint16_t port() const = 0;
    // Sends what is queued and reads what came in; waits up to waitMs for something to come in
    // (0: never blocks, the match's once-a-tick call).
    virtual void service(int waitMs = 0) = 0;
    virtual SessionState state() const = 0;
    // Why the session refused or stopped, as the game shows it: both versions on a mismatch, "This
    // war already has two players." to a third machine, and so on.
    virtual const std::string& reason() const = 0;

    // The host: the war the joining machine plays, sent now when one is there and again to any that
    // comes back. A new offer (a new war, a war loaded) begins a new epoch: commands the joiner sent
    // for the old one are dropped.
    virtual void offer(const WarOffer& offer) = 0;
    // The joiner: a war the host sent (the first, or the war as it stands after a rejoin, a load or a
    // command the host refused); true once per war sent.
    virtual bool takeOffer(WarOffer& offer) = 0;
    // The joiner: a war the host sent waits to be taken; until it is, nextCommand gives nothing.
    virtual bool offered() const = 0;

    // Every command this machine applied to the war, in order: ours, the side this machine
    // commands (sent to the other machine), or not ours, one that came from nextCommand. After an
    // EndTurn, day and digest are the war's after it: sent and compared with the other machine's.
    virtual void applied(const Command& command, bool ours, int day, uint64_t digest) = 0;
    // The other machine's next command, in order, ready to apply. On the host only one that passed
    // its checks against the war as it stands: the side to move is the joiner's, no hidden chord and
    // no Leave, checkCommand; any other is dropped and the joiner is sent the war again.
    virtual bool nextCommand(const War& war, Command& command) = 0;
    // The day of the EndTurn whose digests differed (state Disagreed).
    virtual int disagreedDay() const = 0;

    // This machine leaves the war: the other one sees PeerLeft.
    virtual void leave() = 0;
    // The host: there are no more wars (the joiner sees Finished).
    virtual void finish() = 0;

    // The arena: this machine's tally of a war that is over, and the other machine's.
    virtual void sendTally(const Tally& tally) = 0;
    virtual bool takeTally(Tally& tally) = 0;

    // Bytes sent and received so far, ENet's headers included.
    virtual uint64_t bytesSent() const = 0;
    virtual uint64_t bytesReceived() const = 0;
};
} // namespace net
