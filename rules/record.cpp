// The record file and the command encoding: little-endian fields written and read one by one, a
// length and a checksum so that a file cut short or damaged is told apart from a war that differs.
#include "rules/record.h"

#include "rules/counts.h"
#include "rules/digest.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace {
// The codes of the command kinds in a record, and their names in text; a code never changes
// meaning, whatever the order of CommandKind becomes.
struct KindCode {
    CommandKind kind;
    uint8_t code;
    const char* name;
};
constexpr KindCode kindCodes[] = {
    {CommandKind::Select, 0, "select"},
    {CommandKind::SelectNext, 1, "select next"},
    {CommandKind::Step, 2, "step"},
    {CommandKind::Park, 3, "park"},
    {CommandKind::Attack, 4, "attack"},
    {CommandKind::Capture, 5, "capture"},
    {CommandKind::Buy, 6, "buy"},
    {CommandKind::EndTurn, 7, "end turn"},
    {CommandKind::Leave, 8, "leave"},
    {CommandKind::GiftMoney, 9, "gift money"},
    {CommandKind::GiftUnit, 10, "gift unit"},
    {CommandKind::Halt, 11, "halt"},
};
// A step's direction in the high half of its first byte; a step of any other length says 4 there and
// carries its two numbers.
constexpr int directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr uint8_t otherStep = 4;

enum class Arguments { None, Both, X };
Arguments argumentsOf(CommandKind kind) {
    switch (kind) {
    case CommandKind::Select:
    case CommandKind::Attack:
    case CommandKind::Step:
        return Arguments::Both;
    case CommandKind::Buy:
    case CommandKind::GiftUnit:
        return Arguments::X;
    default:
        return Arguments::None;
    }
}

// A signed number in as few bytes as its size needs: zig-zag, then seven bits a byte, low first.
void putNumber(int32_t value, std::vector<uint8_t>& out) {
    uint32_t bits = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value < 0 ? -1 : 0);
    while (bits >= 0x80) {
        out.push_back(static_cast<uint8_t>(bits | 0x80));
        bits >>= 7;
    }
    out.push_back(static_cast<uint8_t>(bits));
}

// Reads a number putNumber wrote; 0 when the bytes end first or it would not fit 32 bits.
std::size_t takeNumber(const uint8_t* data, std::size_t size, int32_t& value) {
    uint32_t bits = 0;
    for (std::size_t at = 0; at < size && at < 5; ++at) {
        if (at == 4 && data[at] > 0x0F) return 0;
        bits |= static_cast<uint32_t>(data[at] & 0x7F) << (7 * at);
        if ((data[at] & 0x80) == 0) {
            value = static_cast<int32_t>((bits >> 1) ^ (0u - (bits & 1)));
            return at + 1;
        }
    }
    return 0;
}

// How many bytes the printable character at the start of the bytes takes; 0 when they do not start
// with one.
std::size_t printableAt(const unsigned char* at, std::size_t left) {
    const unsigned char first = at[0];
    if (first >= 0x20 && first <= 0x7E) return 1;
    // The lead byte of a UTF-8 character of two, three or four bytes, and the smallest character
    // each may carry, so that no character is written longer than it needs.
    std::size_t length;
    uint32_t character, smallest;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2, character = first & 0x1Fu, smallest = 0x80;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, character = first & 0x0Fu, smallest = 0x800;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, character = first & 0x07u, smallest = 0x10000;
    else
        return 0;
    if (left < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80) return 0;
        character = character << 6 | (at[i] & 0x3Fu);
    }
    // The controls after delete end at U+009F; halves of UTF-16 pairs and what lies past U+10FFFF are
    // no characters.
    if (character < smallest || character < 0xA0 || (character >= 0xD800 && character <= 0xDFFF) ||
        character > 0x10FFFF)
        return 0;
    return length;
}

class Writer {
  public:
    void bytes(const uint8_t* data, std::size_t size) { out.insert(out.end(), data, data + size); }
    void u8(uint8_t value) { out.push_back(value); }
    void u16(uint16_t value) { unsignedBytes(value, 2); }
    void u32(uint32_t value) { unsignedBytes(value, 4); }
    void i32(int32_t value) { unsignedBytes(static_cast<uint32_t>(value), 4); }
    void u64(uint64_t value) { unsignedBytes(value, 8); }
    // A text is written printable and no longer than its length field holds, so that the game reads
    // back whatever it writes.
    void shortText(const std::string& text) {
        const std::string shown = printableCopy(text, UINT8_MAX);
        u8(static_cast<uint8_t>(shown.size()));
        bytes(reinterpret_cast<const uint8_t*>(shown.data()), shown.size());
    }
    void text(const std::string& text) {
        const std::string shown = printableCopy(text, UINT16_MAX);
        u16(static_cast<uint16_t>(shown.size()));
        bytes(reinterpret_cast<const uint8_t*>(shown.data()), shown.size());
    }
    void block(const std::vector<uint8_t>& data) {
        u32(static_cast<uint32_t>(data.size()));
        bytes(data.data(), data.size());
    }

    std::vector<uint8_t> out;

  private:
    void unsignedBytes(uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
};

// Reads fields in order; once a field runs past the end, every later read fails too.
class Reader {
  public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool u8(uint8_t& value) {
        if (!take(1)) return false;
        value = data_[at_ - 1];
        return true;
    }
    bool u16(uint16_t& value) { return unsignedBytes(value, 2); }
    bool u32(uint32_t& value) { return unsignedBytes(value, 4); }
    bool i32(int32_t& value) {
        uint32_t bits;
        if (!u32(bits)) return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool u64(uint64_t& value) { return unsignedBytes(value, 8); }
    bool shortText(std::string& text) {
        uint8_t length;
        return u8(length) && chars(text, length);
    }
    bool text(std::string& text) {
        uint16_t length;
        return u16(length) && chars(text, length);
    }
    bool block(std::vector<uint8_t>& bytes) {
        uint32_t length;
        if (!u32(length) || !take(length)) return false;
        bytes.assign(data_ + at_ - length, data_ + at_);
        return true;
    }
    bool command(Command& command) {
        const std::size_t used = decodeCommand(data_ + at_, size_ - at_, command);
        return used != 0 && take(used);
    }
    std::size_t left() const { return size_ - at_; }

  private:
    bool take(std::size_t count) {
        if (count > size_ - at_) {
            at_ = size_;
            return false;
        }
        at_ += count;
        return true;
    }
    bool chars(std::string& text, std::size_t length) {
        if (!take(length)) return false;
        text.assign(reinterpret_cast<const char*>(data_ + at_ - length), length);
        return true;
    }
    template <class T> bool unsignedBytes(T& value, int count) {
        if (!take(static_cast<std::size_t>(count))) return false;
        value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<T>(data_[at_ - count + i]) << (8 * i);
        return true;
    }

    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The fixed head: magic, format version, and the length of the whole file.
constexpr std::size_t headSize = 4 + 2 + 4;
constexpr std::size_t checksumSize = 8;

bool fail(std::string& why, const char* reason) {
    why = reason;
    return false;
}

// Whether the repair prices are ones a war can hold: none yet (before its first hand-over), or the
// table's.
bool repairPricesFit(const int32_t (&prices)[unitKindCount]) {
    bool none = true, table = true;
    for (int kind = 0; kind < unitKindCount; ++kind) {
        none = none && prices[kind] == 0;
        table = table && prices[kind] == unitKinds[kind].repairPrice;
    }
    return none || table;
}

// The size of a tile of the board the match screen draws, in pixels each way.
constexpr int drawnTileSize = 40;

// The start must be a saved game of the record's map that the game could load.
bool startFits(const WarRecord& record, std::string& why) {
    Board board;
    const std::vector<uint8_t>& map = record.map;
    if (!board.loadMapBytes(map.data(), map.size()) ||
        map.size() != 2 + static_cast<std::size_t>(board.cellCount()))
        return fail(why, "damaged: its map is not a usable map");
    board.openView();
    // The start holds the tile size of the board it was taken from, as a saved game does: the match
    // screen's 40 x 40, or none for a war played without a screen (the arena, the checks). A start
    // is held to the board it came from, as a saved game is held to the running one.
    const bool drawn = record.start.tileWidth != 0 || record.start.tileHeight != 0;
    board.setTileSize(drawn ? drawnTileSize : 0, drawn ? drawnTileSize : 0);
    if (!savedGameFits(record.start, board))
        return fail(why, "damaged: its starting state does not fit its map");
    if (record.start.income != record.income || record.start.allowedUnits != record.allowedUnits ||
        record.start.dayLimit != record.dayLimit)
        return fail(why, "damaged: its settings differ from its starting state");
    if (record.startNextUnit < 0 || record.startNextUnit >= slotsPerPlayer ||
        !repairPricesFit(record.startRepairPrice))
        return fail(why, "damaged: its starting state does not fit its map");
    return true;
}

// How many hand-overs a war can still make from the start: with a day limit, until the hand-over
// that passes it (any one does once the day is past it); without one, or with one the day never
// passes (it stops at latestDay), as many as it likes.
std::size_t turnsToPlay(const SavedGame& start) {
    if (start.dayLimit <= 0 || start.dayLimit >= latestDay) return SIZE_MAX;
    if (start.day > start.dayLimit) return 1;
    return 2 * static_cast<std::size_t>(start.dayLimit - start.day + 1) - (start.currentPlayer == 1 ? 1 : 0);
}

bool endFits(const WarRecord& record, bool goingOn) {
    switch (record.end) {
    case RecordEnd::CastleTaken:
        return record.endDay >= 1 && (record.winner == 0 || record.winner == 1);
    case RecordEnd::DayLimit:
    case RecordEnd::Left:
    case RecordEnd::Replaced:
        return record.endDay >= 1 && record.winner == -1;
    case RecordEnd::GoingOn:
        return goingOn && record.endDay == 0 && record.winner == -1;
    }
    return false;
}
} // namespace

bool printableText(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printableAt(bytes + at, text.size() - at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string printableCopy(const std::string& text, std::size_t longest) {
    const std::size_t size = std::min(text.size(), longest);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string copy;
    copy.reserve(size);
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = printableAt(bytes + at, size - at);
        if (length == 0) {
            copy += '?';
            at += 1;
        } else {
            copy.append(text, at, length);
            at += length;
        }
    }
    return copy;
}

void encodeCommand(const Command& command, std::vector<uint8_t>& out) {
    uint8_t code = 0;
    for (const KindCode& known : kindCodes)
        if (known.kind == command.kind) code = known.code;
    if (command.kind == CommandKind::Step) {
        for (uint8_t direction = 0; direction < 4; ++direction)
            if (command.x == directions[direction][0] && command.y == directions[direction][1]) {
                out.push_back(static_cast<uint8_t>(code | direction << 4));
                return;
            }
        out.push_back(static_cast<uint8_t>(code | otherStep << 4));
    } else {
        out.push_back(code);
    }
    switch (argumentsOf(command.kind)) {
    case Arguments::Both:
        putNumber(command.x, out);
        putNumber(command.y, out);
        break;
    case Arguments::X:
        putNumber(command.x, out);
        break;
    case Arguments::None:
        break;
    }
}

std::size_t decodeCommand(const uint8_t* data, std::size_t size, Command& command) {
    if (size == 0) return 0;
    const uint8_t code = data[0] & 0x0F, form = data[0] >> 4;
    const KindCode* known = nullptr;
    for (const KindCode& candidate : kindCodes)
        if (candidate.code == code) known = &candidate;
    if (!known) return 0;
    Command read{known->kind};
    std::size_t used = 1;
    const Arguments arguments = argumentsOf(read.kind);
    if (read.kind == CommandKind::Step && form < 4) {
        read.x = directions[form][0];
        read.y = directions[form][1];
        command = read;
        return used;
    }
    if (form != (read.kind == CommandKind::Step ? otherStep : 0)) return 0;
    int32_t* fields[2] = {&read.x, &read.y};
    const int count = arguments == Arguments::Both ? 2 : arguments == Arguments::X ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t taken = takeNumber(data + used, size - used, *fields[i]);
        if (taken == 0) return 0;
        used += taken;
    }
    command = read;
    return used;
}

std::string commandText(const Command& command) {
    std::string text = "?";
    for (const KindCode& known : kindCodes)
        if (known.kind == command.kind) text = known.name;
    switch (argumentsOf(command.kind)) {
    case Arguments::Both:
        return text + " " + std::to_string(command.x) + " " + std::to_string(command.y);
    case Arguments::X:
        return text + " " + std::to_string(command.x);
    case Arguments::None:
        break;
    }
    return text;
}

std::vector<uint8_t> mapBytesOf(const Board& board) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(board.width()), static_cast<uint8_t>(board.height())};
    for (int index = 0; index < board.cellCount(); ++index)
        bytes.push_back(static_cast<uint8_t>(*board.cellAt(index)));
    return bytes;
}

WarRecord beginRecord(const War& war, const SavedViews& views, std::vector<uint8_t> map, std::string mapPath,
                      std::string red, std::string blue) {
    WarRecord record;
    record.mapPath = std::move(mapPath);
    record.map = std::move(map);
    record.income = war.income;
    record.allowedUnits = war.allowedUnits;
    record.dayLimit = war.dayLimit;
    record.commanders[0] = std::move(red);
    record.commanders[1] = std::move(blue);
    record.start = captureWar(war, views);
    record.startNextUnit = war.nextUnitIndex;
    for (int kind = 0; kind < unitKindCount; ++kind)
        record.startRepairPrice[kind] = war.repairPrice[kind];
    return record;
}

void recordCommand(WarRecord& record, const Command& command, const War& war) {
    if (record.end != RecordEnd::GoingOn) return;
    record.commands.push_back(command);
    if (command.kind == CommandKind::EndTurn) record.digests.push_back(warDigest(war));
    if (war.warEnd == WarEnd::GoingOn) return;
    if (war.warEnd == WarEnd::Left) {
        record.end = RecordEnd::Left;
    } else if (war.winner >= 0) {
        record.end = RecordEnd::CastleTaken;
        record.winner = war.winner;
    } else {
        record.end = RecordEnd::DayLimit;
    }
    // The day limit ends the war in the hand-over to a day that is never played.
    record.endDay = record.end == RecordEnd::DayLimit ? war.dayLimit : war.day;
}

void recordReplaced(WarRecord& record, int day) {
    if (record.end != RecordEnd::GoingOn) return;
    record.end = RecordEnd::Replaced;
    record.endDay = day;
}

std::vector<uint8_t> encodeRecord(const WarRecord& record) {
    Writer w;
    w.bytes(record::magic, sizeof record::magic);
    w.u16(record::formatVersion);
    w.u32(0); // the length, written when it is known
    w.shortText(record.gameVersion);
    w.text(record.mapPath);
    w.block(record.map);
    w.i32(record.income);
    w.u8(record.allowedUnits);
    w.i32(record.dayLimit);
    w.shortText(record.commanders[0]);
    w.shortText(record.commanders[1]);
    w.block(encodeSavedGame(record.start));
    w.i32(record.startNextUnit);
    for (int32_t price : record.startRepairPrice)
        w.i32(price);
    w.u32(static_cast<uint32_t>(record.commands.size()));
    std::size_t digest = 0;
    for (const Command& command : record.commands) {
        encodeCommand(command, w.out);
        if (command.kind == CommandKind::EndTurn)
            w.u64(digest < record.digests.size() ? record.digests[digest++] : 0);
    }
    w.u8(static_cast<uint8_t>(record.end));
    w.i32(record.endDay);
    w.i32(record.winner);
    const uint32_t length = static_cast<uint32_t>(w.out.size() + checksumSize);
    for (int i = 0; i < 4; ++i)
        w.out[6 + i] = static_cast<uint8_t>(length >> (8 * i));
    w.u64(fnv1a(w.out.data(), w.out.size()));
    return std::move(w.out);
}

bool decodeRecord(const uint8_t* data, std::size_t size, WarRecord& out, std::string& why, bool goingOn) {
    if (size < sizeof record::magic || std::memcmp(data, record::magic, sizeof record::magic) != 0)
        return fail(why, "not a Dravik record");
    if (size < headSize) return fail(why, "cut short: the file ends inside its head");
    Reader head(data + 4, headSize - 4);
    uint16_t version = 0;
    uint32_t length = 0;
    head.u16(version);
    head.u32(length);
    if (version != record::formatVersion) {
        why = "a record of format version " + std::to_string(version) + "; this game reads version " +
              std::to_string(record::formatVersion);
        return false;
    }
    if (length < headSize + checksumSize) return fail(why, "damaged: its head gives a wrong length");
    if (size < length) {
        why = "cut short: " + std::to_string(size) + " of its " + std::to_string(length) + " bytes";
        return false;
    }
    if (size > length) return fail(why, "damaged: there are bytes after its end");
    Reader checksum(data + length - checksumSize, checksumSize);
    uint64_t expected;
    checksum.u64(expected);
    if (fnv1a(data, length - checksumSize) != expected)
        return fail(why, "damaged: its checksum does not match");

    WarRecord record;
    Reader in(data + headSize, length - headSize - checksumSize);
    std::vector<uint8_t> start;
    uint32_t commandCount = 0;
    if (!in.shortText(record.gameVersion) || !in.text(record.mapPath) || !in.block(record.map) ||
        !in.i32(record.income) || !in.u8(record.allowedUnits) || !in.i32(record.dayLimit) ||
        !in.shortText(record.commanders[0]) || !in.shortText(record.commanders[1]) || !in.block(start) ||
        !in.i32(record.startNextUnit))
        return fail(why, "damaged: a field runs past its end");
    // The texts are shown to the player and printed: no control character travels in them.
    if (!printableText(record.gameVersion))
        return fail(why, "damaged: its game version is not printable text");
    if (!printableText(record.mapPath)) return fail(why, "damaged: its map path is not printable text");
    if (!printableText(record.commanders[0]) || !printableText(record.commanders[1]))
        return fail(why, "damaged: a commander's name is not printable text");
    for (int32_t& price : record.startRepairPrice)
        if (!in.i32(price)) return fail(why, "damaged: a field runs past its end");
    if (!decodeSavedGame(start.data(), start.size(), record.start) ||
        start.size() != savefile::cellsOffset + static_cast<std::size_t>(record.start.cellCount))
        return fail(why, "damaged: its starting state is not a saved game");
    if (!startFits(record, why)) return false;

    // Every command takes a byte at least: a count beyond the bytes left is damage, not a reason to
    // make room for it.
    if (!in.u32(commandCount)) return fail(why, "damaged: a field runs past its end");
    if (commandCount > in.left()) return fail(why, "damaged: it counts more commands than it holds");
    // Nor is room made for the count: the commands are kept as they are read, each turn and the
    // whole no longer than a war can make them.
    if (commandCount > record::largestRecord)
        return fail(why, "damaged: it holds more commands than any war plays");
    const std::size_t turns = turnsToPlay(record.start);
    std::size_t turn = 0;
    for (uint32_t i = 0; i < commandCount; ++i) {
        Command command;
        if (!in.command(command)) return fail(why, "damaged: a command it holds is not one the game knows");
        if (command.kind != CommandKind::EndTurn && ++turn > record::largestTurn)
            return fail(why, "damaged: a turn holds more commands than any turn plays");
        record.commands.push_back(command);
        uint64_t digest;
        if (command.kind == CommandKind::EndTurn) {
            if (record.digests.size() == turns)
                return fail(why, "damaged: it holds more turns than its day limit lets its war play");
            if (!in.u64(digest)) return fail(why, "damaged: a field runs past its end");
            record.digests.push_back(digest);
            turn = 0;
        }
    }
    uint8_t end;
    if (!in.u8(end) || !in.i32(record.endDay) || !in.i32(record.winner))
        return fail(why, "damaged: a field runs past its end");
    record.end = static_cast<RecordEnd>(end);
    if (end > static_cast<uint8_t>(RecordEnd::Replaced) || !endFits(record, goingOn))
        return fail(why, "damaged: it does not say how the war ended");
    if (in.left() != 0) return fail(why, "damaged: there are bytes after its last field");
    out = std::move(record);
    return true;
}

bool readBoundedFile(const std::string& path, std::size_t largest, std::vector<uint8_t>& bytes,
                     std::string& why, bool& tooLarge) {
    tooLarge = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // A plain file says its size: one too large is refused before a byte of it is read. Anything
    // else (a pipe, a device) is read only as far as the bound.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<uint64_t>(status.st_size) > largest) {
        std::fclose(file);
        tooLarge = true;
        return false;
    }
    std::vector<uint8_t> read;
    uint8_t chunk[65536];
    std::size_t got;
    while (read.size() <= largest && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        read.insert(read.end(), chunk, chunk + got);
    const int error = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    if (error != 0) {
        why = std::string("cannot be read: ") + std::strerror(error);
        return false;
    }
    if (read.size() > largest) {
        tooLarge = true;
        return false;
    }
    bytes = std::move(read);
    return true;
}

bool readRecordFile(const std::string& path, WarRecord& record, std::string& why) {
    // No war's record comes near this.
    constexpr std::size_t largest = 64u << 20;
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!readBoundedFile(path, largest, bytes, why, tooLarge)) {
        if (tooLarge) why = "not a Dravik record: far larger than any record";
        return false;
    }
    return decodeRecord(bytes.data(), bytes.size(), record, why);
}
