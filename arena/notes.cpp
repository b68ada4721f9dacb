// The arena's notes, field by field: numbers of seven bits a byte and a player's name as a text, as
// the messages write theirs.
#include "arena/notes.h"

#include "net/bytes.h"

namespace arena {
namespace {
bool lowerLetter(uint8_t c) {
    return c >= 'a' && c <= 'z';
}
} // namespace

std::vector<uint8_t> encodeMatch(const MatchNote& note) {
    net::Writer w;
    w.number(note.match);
    w.u32(note.seed);
    w.number(note.matches);
    w.u32(note.runSeed);
    return std::move(w.out);
}

bool decodeMatch(const std::vector<uint8_t>& bytes, MatchNote& out) {
    net::Reader in(bytes.data(), bytes.size());
    MatchNote note;
    // A war of the arena is one of its matches, and a map plays one match at least.
    if (!in.number(note.match, 0, largestCount) || !in.u32(note.seed) ||
        !in.number(note.matches, 1, largestCount) || !in.u32(note.runSeed) || !in.ended() ||
        note.match >= note.matches)
        return false;
    out = note;
    return true;
}

std::vector<uint8_t> encodeTally(const Tally& tally) {
    net::Writer w;
    w.number(tally.match);
    w.u8(static_cast<uint8_t>(tally.side));
    w.text(tally.player);
    w.number(static_cast<uint32_t>(tally.refused));
    w.number(static_cast<uint32_t>(tally.dropped));
    w.number(static_cast<uint32_t>(tally.cutShort));
    return std::move(w.out);
}

bool decodeTally(const std::vector<uint8_t>& bytes, Tally& out) {
    net::Reader in(bytes.data(), bytes.size());
    Tally tally;
    uint8_t side;
    uint32_t refused, dropped, cutShort;
    if (!in.number(tally.match, 0, largestCount) || !in.u8(side, 1) ||
        !in.text(tally.player, 1, maxPlayerName, lowerLetter) || !in.number(refused, 0, largestCount) ||
        !in.number(dropped, 0, largestCount) || !in.number(cutShort, 0, largestCount) || !in.ended())
        return false;
    tally.side = side;
    tally.refused = static_cast<int32_t>(refused);
    tally.dropped = static_cast<int32_t>(dropped);
    tally.cutShort = static_cast<int32_t>(cutShort);
    out = std::move(tally);
    return true;
}
} // namespace arena
