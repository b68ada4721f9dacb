// The messages' bytes: each written field by field, each read with its range checked, nothing read
// past the end and nothing left over.
#include "net/protocol.h"

#include "net/bytes.h"
#include "net/joincode.h"
#include "rules/counts.h"

#include <utility>

namespace net {
namespace {
// The visible ASCII characters, space through tilde; version texts and refusal reasons must be
// made of them alone.
bool printable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}
// Both cases are taken here, since a joiner may type a code in lower case; codes are compared only
// after normalCode.
bool letterOrDigit(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The largest signed 32-bit value: the bound on every epoch, command index and EndTurn count read
// below.
constexpr uint32_t largestIndex = 0x7FFFFFFF;

// The protocol number is taken as it comes; the game version must be 1 to maxVersionText printable
// characters.
bool readVersions(Reader& in, Message& m) {
    return in.u32(m.protocol) && in.text(m.text, 1, maxVersionText, printable);
}

// The note's length is checked against maxNoteSize before its bytes are read. The record has no
// length of its own: it takes every byte left, so it must come last, as encodeMessage writes it.
bool readWar(Reader& in, Message& m) {
    uint8_t side;
    uint32_t noteSize;
    WarOffer& offer = m.offer;
    if (!in.number(m.epoch, 1, largestIndex) || !in.u8(side, 1) ||
        !in.number(noteSize, 0, static_cast<uint32_t>(maxNoteSize)) || !in.bytes(offer.note, noteSize))
        return false;
    offer.remoteSide = side;
    std::size_t size;
    const uint8_t* record = in.rest(size);
    std::string why;
    return decodeRecord(record, size, offer.record, why, true);
}

// The last check keeps index plus count within largestIndex without overflowing: with index
// 2147483392 and count 512, largestIndex minus 512 is 2147483135, below the index, so the message
// is refused. The count is bounded before resize, so a message cannot ask for more than 512
// commands.
bool readCommands(Reader& in, Message& m) {
    uint32_t count;
    if (!in.number(m.epoch, 1, largestIndex) || !in.number(m.index, 0, largestIndex) ||
        !in.number(count, 1, maxCommandsPerMessage) || m.index > largestIndex - count)
        return false;
    m.commands.resize(count);
    for (Command& command : m.commands)
        if (!in.command(command)) return false;
    return true;
}

// The day is read unsigned, within 1 to latestDay, and only then stored in the signed field, so a
// day below 1 never decodes.
bool readDigest(Reader& in, Message& m) {
    uint32_t day;
    if (!in.number(m.epoch, 1, largestIndex) || !in.number(m.endTurn, 1, largestIndex) ||
        !in.number(day, 1, latestDay) || !in.u64(m.digest))
        return false;
    m.day = static_cast<int32_t>(day);
    return true;
}

} // namespace

// The kind byte goes first, then the fields in the order the readers above take them; a count
// precedes each note and each run of commands.
std::vector<uint8_t> encodeMessage(const Message& m) {
    Writer w;
    w.u8(static_cast<uint8_t>(m.kind));
    switch (m.kind) {
    case MessageKind::Hello:
    case MessageKind::Welcome:
        w.u32(m.protocol);
        w.text(m.text);
        break;
    case MessageKind::Refusal:
    case MessageKind::Code:
    case MessageKind::Watch:
        w.text(m.text);
        break;
    case MessageKind::War:
        w.number(m.epoch);
        w.u8(static_cast<uint8_t>(m.offer.remoteSide));
        w.number(static_cast<uint32_t>(m.offer.note.size()));
        w.bytes(m.offer.note);
        w.bytes(encodeRecord(m.offer.record));
        break;
    case MessageKind::Commands:
        w.number(m.epoch);
        w.number(m.index);
        w.number(static_cast<uint32_t>(m.commands.size()));
        for (const Command& command : m.commands)
            encodeCommand(command, w.out);
        break;
    case MessageKind::Digest:
        w.number(m.epoch);
        w.number(m.endTurn);
        w.number(static_cast<uint32_t>(m.day));
        w.u64(m.digest);
        break;
    case MessageKind::Leave:
    case MessageKind::Finish:
        break;
    case MessageKind::Note:
        w.number(static_cast<uint32_t>(m.note.size()));
        w.bytes(m.note);
        break;
    case MessageKind::Watching:
        w.number(m.watchers);
        break;
    }
    return std::move(w.out);
}

// An empty message is refused here, so the kind byte below is always there to read. Fields go into
// a local message and are moved into out only at the end, so out is left as it was on any failure.
// A kind with no case leaves read false.
bool decodeMessage(const uint8_t* data, std::size_t size, Message& out) {
    if (size == 0 || size > maxMessageSize) return false;
    Reader in(data, size);
    uint8_t kind;
    in.u8(kind);
    Message m;
    m.kind = static_cast<MessageKind>(kind);
    bool read = false;
    switch (m.kind) {
    case MessageKind::Hello:
    case MessageKind::Welcome:
        read = readVersions(in, m);
        break;
    case MessageKind::Refusal:
        read = in.text(m.text, 1, maxReasonText, printable);
        break;
    case MessageKind::Code:
    case MessageKind::Watch:
        // None at all: a joiner that was given no code still greets, and is told it is wrong.
        read = in.text(m.text, 0, maxCodeLength, letterOrDigit);
        break;
    case MessageKind::War:
        read = readWar(in, m);
        break;
    case MessageKind::Commands:
        read = readCommands(in, m);
        break;
    case MessageKind::Digest:
        read = readDigest(in, m);
        break;
    case MessageKind::Leave:
    case MessageKind::Finish:
        read = true;
        break;
    case MessageKind::Note: {
        uint32_t noteSize;
        read = in.number(noteSize, 0, static_cast<uint32_t>(maxNoteSize)) && in.bytes(m.note, noteSize);
        break;
    }
    case MessageKind::Watching:
        read = in.number(m.watchers, 0, static_cast<uint32_t>(maxWatchers));
        break;
    }
    // A message with bytes past its last field is refused: a Leave with one extra byte does not
    // decode.
    if (!read || !in.ended()) return false;
    out = std::move(m);
    return true;
}

std::string versionsDiffer(const Versions& ours, const Versions& theirs) {
    return "The other machine runs " + theirs.game + " (protocol " + std::to_string(theirs.protocol) +
           "); this one runs " + ours.game + " (protocol " + std::to_string(ours.protocol) + ").";
}
} // namespace net
