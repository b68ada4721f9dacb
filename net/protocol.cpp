// The messages' bytes: each written field by field, each read with its range checked, nothing read
// past the end and nothing left over.
#include "net/protocol.h"

#include "net/joincode.h"
#include "rules/counts.h"

#include <utility>

namespace net {
namespace {
class Writer {
  public:
    void u8(uint8_t value) { out.push_back(value); }
    void u32(uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void u64(uint64_t value) {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Seven bits a byte, the lowest first, the high bit set on every byte but the last.
    void number(uint32_t value) {
        while (value >= 0x80) {
            out.push_back(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        out.push_back(static_cast<uint8_t>(value));
    }
    void text(const std::string& text) {
        u8(static_cast<uint8_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    void bytes(const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

    std::vector<uint8_t> out;
};

// Reads fields in order; once one runs past the end or out of its range, every later read fails too.
class Reader {
  public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool u8(uint8_t& value, uint8_t most = 0xFF) {
        if (!take(1) || data_[at_ - 1] > most) return broken();
        value = data_[at_ - 1];
        return true;
    }
    bool u32(uint32_t& value) {
        if (!take(4)) return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(data_[at_ - 4 + i]) << (8 * i);
        return true;
    }
    bool u64(uint64_t& value) {
        if (!take(8)) return false;
        value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<uint64_t>(data_[at_ - 8 + i]) << (8 * i);
        return true;
    }
    // A number Writer::number wrote, from least to most.
    bool number(uint32_t& value, uint32_t least, uint32_t most) {
        uint32_t bits = 0;
        for (int i = 0; i < 5; ++i) {
            uint8_t byte;
            if (!u8(byte)) return false;
            if (i == 4 && byte > 0x0F) return broken();
            bits |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                if (bits < least || bits > most) return broken();
                value = bits;
                return true;
            }
        }
        return broken();
    }
    // A text of printable characters, from least to most of them; allowed says which.
    bool text(std::string& text, std::size_t least, std::size_t most, bool (*allowed)(uint8_t)) {
        uint8_t length;
        if (!u8(length) || length < least || length > most || !take(length)) return broken();
        for (std::size_t i = at_ - length; i < at_; ++i)
            if (!allowed(data_[i])) return broken();
        text.assign(reinterpret_cast<const char*>(data_ + at_ - length), length);
        return true;
    }
    bool command(Command& command) {
        if (!ok_) return false;
        const std::size_t used = decodeCommand(data_ + at_, size_ - at_, command);
        return used != 0 ? take(used) : broken();
    }
    // Everything left, for a field that runs to the end of the message.
    const uint8_t* rest(std::size_t& size) {
        size = size_ - at_;
        const uint8_t* start = data_ + at_;
        at_ = size_;
        return start;
    }
    bool ended() const { return ok_ && at_ == size_; }

  private:
    bool take(std::size_t count) {
        if (!ok_ || count > size_ - at_) return broken();
        at_ += count;
        return true;
    }
    bool broken() {
        ok_ = false;
        return false;
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

bool printable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}
bool lowerLetter(uint8_t c) {
    return c >= 'a' && c <= 'z';
}
bool letterOrDigit(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

constexpr uint32_t largestIndex = 0x7FFFFFFF;

bool readVersions(Reader& in, Message& m) {
    return in.u32(m.protocol) && in.text(m.text, 1, maxVersionText, printable);
}

bool readWar(Reader& in, Message& m) {
    uint8_t side;
    WarOffer& offer = m.offer;
    if (!in.number(m.epoch, 1, largestIndex) || !in.u8(side, 1) ||
        !in.number(offer.match, 0, largestArenaCount) || !in.u32(offer.seed) ||
        !in.number(offer.matches, 0, largestArenaCount) || !in.u32(offer.runSeed))
        return false;
    // A war of the arena is one of its matches; a war of the game is no match at all.
    if (offer.matches == 0 ? offer.match != 0 : offer.match >= offer.matches) return false;
    offer.remoteSide = side;
    std::size_t size;
    const uint8_t* record = in.rest(size);
    std::string why;
    return decodeRecord(record, size, offer.record, why, true);
}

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

bool readDigest(Reader& in, Message& m) {
    uint32_t day;
    if (!in.number(m.epoch, 1, largestIndex) || !in.number(m.endTurn, 1, largestIndex) ||
        !in.number(day, 1, latestDay) || !in.u64(m.digest))
        return false;
    m.day = static_cast<int32_t>(day);
    return true;
}

bool readTally(Reader& in, Message& m) {
    Tally& tally = m.tally;
    uint8_t side;
    uint32_t refused, dropped, cutShort;
    if (!in.number(tally.match, 0, largestArenaCount) || !in.u8(side, 1) ||
        !in.text(tally.player, 1, maxPlayerName, lowerLetter) || !in.number(refused, 0, largestArenaCount) ||
        !in.number(dropped, 0, largestArenaCount) || !in.number(cutShort, 0, largestArenaCount))
        return false;
    tally.side = side;
    tally.refused = static_cast<int32_t>(refused);
    tally.dropped = static_cast<int32_t>(dropped);
    tally.cutShort = static_cast<int32_t>(cutShort);
    return true;
}
} // namespace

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
        w.text(m.text);
        break;
    case MessageKind::War:
        w.number(m.epoch);
        w.u8(static_cast<uint8_t>(m.offer.remoteSide));
        w.number(m.offer.match);
        w.u32(m.offer.seed);
        w.number(m.offer.matches);
        w.u32(m.offer.runSeed);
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
    case MessageKind::Tally:
        w.number(m.tally.match);
        w.u8(static_cast<uint8_t>(m.tally.side));
        w.text(m.tally.player);
        w.number(static_cast<uint32_t>(m.tally.refused));
        w.number(static_cast<uint32_t>(m.tally.dropped));
        w.number(static_cast<uint32_t>(m.tally.cutShort));
        break;
    }
    return std::move(w.out);
}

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
    case MessageKind::Tally:
        read = readTally(in, m);
        break;
    }
    if (!read || !in.ended()) return false;
    out = std::move(m);
    return true;
}

std::string versionsDiffer(const Versions& ours, const Versions& theirs) {
    return "The other machine runs " + theirs.game + " (protocol " + std::to_string(theirs.protocol) +
           "); this one runs " + ours.game + " (protocol " + std::to_string(ours.protocol) + ").";
}
} // namespace net
