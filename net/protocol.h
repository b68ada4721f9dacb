// The messages two machines of a war exchange, and their bytes: pure functions with no connection in
// them, so that a test or the fuzzer can hand the decoder anything. The layout is told byte by byte
// in docs/network.md.
#pragma once

#include "net/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {
// No message is longer: the largest is a war, whose record of a long war on the largest map stays
// far below it. The connection refuses a longer one before it is put together.
constexpr std::size_t maxMessageSize = 4u << 20;
// The most commands one Commands message carries; a longer run goes as several.
constexpr std::size_t maxCommandsPerMessage = 512;
// Every connection of the game carries this in its request ("DRVK"); any other is dropped at once.
constexpr uint32_t connectionMark = 0x4B565244;
// The longest texts: a game version, a refusal.
constexpr std::size_t maxVersionText = 64;
constexpr std::size_t maxReasonText = 255;

// The first byte of every message. The codes of Hello, Welcome and Refusal, and their layouts,
// never change, so that two machines of different versions can still tell each other why no war.
enum class MessageKind : uint8_t {
    Hello = 1,     // the joiner greets the host: its protocol and game versions
    Welcome = 2,   // the host takes the joiner: its own versions
    Refusal = 3,   // no war with this machine, and why
    War = 4,       // the war as it stands, the side the joiner commands; begins an epoch
    Commands = 5,  // a run of commands applied by the side its sender commands
    Digest = 6,    // the war's digest after an EndTurn
    Leave = 7,     // the sender left the war
    Finish = 8,    // the host has no more wars
    Note = 9,      // the note of the program driving the sender's session (the arena's tally)
    Code = 10,     // the joiner presents the host's join code, right after its Hello
    Watch = 11,    // a watcher presents the join code in place of Code: it watches, it plays no side
    Watching = 12, // the host tells the joiner and every watcher how many watch the war now
};

struct Message {
    MessageKind kind = MessageKind::Leave;
    // Hello, Welcome: the versions. Refusal: the reason in text. Code, Watch: the join code, as typed.
    uint32_t protocol = 0;
    std::string text;
    // War, Commands, Digest: the war's epoch; it begins at 1 and each war the host sends begins a new one.
    uint32_t epoch = 0;
    // War.
    WarOffer offer;
    // Commands: the index in the war of the first (how many commands the war applied before it).
    uint32_t index = 0;
    std::vector<Command> commands;
    // Digest: which EndTurn of the war (1 for the first), the day after it and the digest.
    uint32_t endTurn = 0;
    int32_t day = 0;
    uint64_t digest = 0;
    // Note: its bytes, which the session passes on unread.
    std::vector<uint8_t> note;
    // Watching: how many watch, 0 to maxWatchers.
    uint32_t watchers = 0;

    bool operator==(const Message&) const = default;
};

// The message's bytes. The message must be one decodeMessage takes (its fields within their ranges).
std::vector<uint8_t> encodeMessage(const Message& message);
// Reads one whole message: false when the bytes are not one (an unknown kind, a field out of its
// range, bytes missing or left over, longer than maxMessageSize); the message is changed only when
// they are.
bool decodeMessage(const uint8_t* data, std::size_t size, Message& message);

// Whether a command from the other machine is one the game's own players give in a war between two
// machines, on this war's board: the rules' board check (rules/commands.h), without the chords.
using ::commandFits;

// The reason both machines show when their versions differ, as this one sees it.
std::string versionsDiffer(const Versions& ours, const Versions& theirs);
} // namespace net
