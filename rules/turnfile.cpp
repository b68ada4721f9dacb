// The turn file's bytes, and the receiving machine's check of the turn it brings.
#include "rules/turnfile.h"

#include "rules/digest.h"
#include "rules/replay.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {
constexpr std::size_t headSize = 4 + 2 + 4;
constexpr std::size_t checksumSize = 8;
// The head, the war, whose turn is next and the record's length.
constexpr std::size_t fixedSize = headSize + 8 + 1 + 4 + checksumSize;

void put(std::vector<uint8_t>& out, uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t take(const uint8_t* data, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(data[i]) << (8 * i);
    return value;
}

bool fail(std::string& why, const char* reason) {
    why = reason;
    return false;
}

TurnCheck refuse(std::string why) {
    TurnCheck check;
    check.why = std::move(why);
    return check;
}

std::string changesDay(int day) {
    return "This file changes what happened on day " + std::to_string(day) + ".";
}

std::string couldNotGive(int side) {
    return std::string("This file holds a command ") + sideName(side) + " could not give.";
}

// The record's war from its start up to (not including) command `upTo`, every command checked.
RecordCheck playUpTo(const WarRecord& record, War& war, std::size_t upTo) {
    SavedViews views;
    beginReplay(record, war, views);
    CommandPlay play;
    play.withChords = false;
    play.upTo = upTo;
    return playCommands(record, war, play);
}

// The day of the war as it stood before command `index`, played from the record's start.
int dayBefore(const WarRecord& record, std::size_t index) {
    War war;
    playUpTo(record, war, index);
    return war.day;
}

// The start a war on this record's map begins from, with the settings it names.
bool startsAsANewWar(const WarRecord& record) {
    War war;
    auto board = std::make_unique<Board>();
    if (!board->loadMapBytes(record.map.data(), record.map.size())) return false;
    board->setTileSize(record.start.tileWidth, record.start.tileHeight);
    board->openView();
    const SavedViews views = firstViews(*board);
    beginWar(war, std::move(board), record.income, record.allowedUnits, record.dayLimit);
    const WarRecord fresh =
        beginRecord(war, views, record.map, record.mapPath, record.commanders[0], record.commanders[1]);
    return fresh.start == record.start && fresh.startNextUnit == record.startNextUnit &&
           std::memcmp(fresh.startRepairPrice, record.startRepairPrice, sizeof fresh.startRepairPrice) == 0;
}

// Everything but the commands, their digests and the ending: the same war's fields.
bool sameBeginning(const WarRecord& a, const WarRecord& b) {
    return a.gameVersion == b.gameVersion && a.mapPath == b.mapPath && a.map == b.map &&
           a.income == b.income && a.allowedUnits == b.allowedUnits && a.dayLimit == b.dayLimit &&
           a.commanders[0] == b.commanders[0] && a.commanders[1] == b.commanders[1] && a.start == b.start &&
           a.startNextUnit == b.startNextUnit &&
           std::memcmp(a.startRepairPrice, b.startRepairPrice, sizeof a.startRepairPrice) == 0;
}

std::size_t endTurnsIn(const std::vector<Command>& commands, std::size_t count) {
    std::size_t ends = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (commands[i].kind == CommandKind::EndTurn) ++ends;
    return ends;
}
// Whether the other file changes anything of this machine's copy: its beginning, a command or a
// digest of the commands both hold.
std::optional<TurnCheck> changesMine(const TurnFile& mine, const TurnFile& theirs) {
    const WarRecord &own = mine.record, &record = theirs.record;
    if (!sameBeginning(own, record)) return refuse(changesDay(own.start.day));
    const std::size_t common = std::min(own.commands.size(), record.commands.size());
    for (std::size_t i = 0; i < common; ++i)
        if (!(own.commands[i] == record.commands[i])) return refuse(changesDay(dayBefore(own, i)));
    const std::size_t digests =
        std::min({own.digests.size(), record.digests.size(), endTurnsIn(own.commands, common)});
    for (std::size_t i = 0; i < digests; ++i)
        if (own.digests[i] != record.digests[i]) return refuse(changesDay(dayBefore(own, common)));
    return std::nullopt;
}
} // namespace

std::vector<uint8_t> encodeTurnFile(const TurnFile& file) {
    std::vector<uint8_t> out(turnfile::magic, turnfile::magic + sizeof turnfile::magic);
    put(out, turnfile::formatVersion, 2);
    put(out, 0, 4); // the length, written when it is known
    put(out, file.war, 8);
    put(out, static_cast<uint8_t>(file.next), 1);
    const std::vector<uint8_t> record = encodeRecord(file.record);
    put(out, record.size(), 4);
    out.insert(out.end(), record.begin(), record.end());
    const uint64_t length = out.size() + checksumSize;
    for (int i = 0; i < 4; ++i)
        out[6 + i] = static_cast<uint8_t>(length >> (8 * i));
    put(out, fnv1a(out.data(), out.size()), 8);
    return out;
}

bool decodeTurnFile(const uint8_t* data, std::size_t size, TurnFile& out, std::string& why) {
    if (size < sizeof turnfile::magic || std::memcmp(data, turnfile::magic, sizeof turnfile::magic) != 0)
        return fail(why, "not a Dravik turn file");
    if (size < fixedSize) return fail(why, "cut short: the file ends inside its head");
    const uint64_t version = take(data + 4, 2);
    if (version != turnfile::formatVersion) {
        why = "a turn file of format version " + std::to_string(version) + "; this game reads version " +
              std::to_string(turnfile::formatVersion);
        return false;
    }
    const uint64_t length = take(data + 6, 4);
    if (length < fixedSize) return fail(why, "damaged: its head gives a wrong length");
    if (size < length) return fail(why, "cut short: the file ends before its length");
    if (size > length) return fail(why, "damaged: there are bytes after its end");
    if (fnv1a(data, length - checksumSize) != take(data + length - checksumSize, 8))
        return fail(why, "damaged: its checksum does not match");
    TurnFile file;
    file.war = take(data + headSize, 8);
    file.next = data[headSize + 8];
    if (file.next != 0 && file.next != 1) return fail(why, "damaged: whose turn is next is neither side");
    const uint64_t recordSize = take(data + headSize + 9, 4);
    if (recordSize != length - fixedSize) return fail(why, "damaged: its record's length is wrong");
    std::string recordWhy;
    if (!decodeRecord(data + headSize + 13, recordSize, file.record, recordWhy, true)) {
        why = "its record: " + recordWhy;
        return false;
    }
    out = std::move(file);
    return true;
}

bool readTurnFile(const std::string& path, TurnFile& file, std::string& why) {
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!readBoundedFile(path, turnfile::largest, bytes, why, tooLarge)) {
        if (tooLarge) why = "not a Dravik turn file: far larger than any turn file";
        return false;
    }
    return decodeTurnFile(bytes.data(), bytes.size(), file, why);
}

TurnCheck checkTurn(const TurnFile* mine, const TurnFile& theirs, int mySide) {
    const int sender = 1 - mySide;
    const WarRecord& record = theirs.record;
    std::size_t played = 0; // commands this machine has played already
    if (mine) {
        if (theirs.war != mine->war) return refuse("This turn file belongs to another war.");
        if (std::optional<TurnCheck> changed = changesMine(*mine, theirs)) return *changed;
        played = mine->record.commands.size();
        if (record.commands.size() <= played) return refuse("This turn was already played.");
    } else if (!startsAsANewWar(record)) {
        return refuse("This file does not start its war the way a war on its map starts.");
    }
    // A war that ended has no next turn: the file that takes a castle names its sender, whose turn
    // the war stood at. Whether the turn really ends the war is checked below, by playing it.
    const bool saysOver = record.end == RecordEnd::CastleTaken || record.end == RecordEnd::DayLimit;
    if (!saysOver && theirs.next != mySide)
        return refuse(std::string("This turn file is for ") + sideName(theirs.next) + ", not for " +
                      sideName(mySide) + ".");

    // The part both machines have played, then the sender's turn a command at a time.
    War war;
    RecordCheck check = playUpTo(record, war, played);
    if (!check.agrees) return refuse(changesDay(war.day));
    CommandPlay play;
    play.withChords = false;
    bool turnEnded = false;
    while (static_cast<std::size_t>(check.commands) < record.commands.size()) {
        if (turnEnded || war.warEnd != WarEnd::GoingOn || war.currentPlayer != sender)
            return refuse(couldNotGive(sender));
        const bool endTurn = record.commands[check.commands].kind == CommandKind::EndTurn;
        playMoreCommands(record, war, play, check, 1);
        if (!check.agrees) return refuse(couldNotGive(sender));
        turnEnded = endTurn;
    }
    const bool over = war.warEnd == WarEnd::Over;
    // A turn that neither ended nor ended the war is no whole turn; only the first file of a war
    // whose other side moves first holds no command at all.
    if (!turnEnded && !over && (mine || !record.commands.empty() || war.currentPlayer != mySide))
        return refuse(std::string("This file holds no whole turn of ") + sideName(sender) + "'s.");
    if (over != saysOver || (!over && record.end != RecordEnd::GoingOn)) return refuse(couldNotGive(sender));
    TurnCheck accepted;
    accepted.accepted = true;
    accepted.newWar = mine == nullptr;
    accepted.day = war.day;
    accepted.over = over;
    return accepted;
}

TurnCheck checkSavedTurn(const TurnFile& mine, const TurnFile& saved, int mySide) {
    const WarRecord& record = saved.record;
    if (saved.war != mine.war) return refuse("This saved game belongs to another war.");
    if (std::optional<TurnCheck> changed = changesMine(mine, saved)) return *changed;
    const std::size_t played = mine.record.commands.size();
    if (record.commands.size() < played) return refuse("This saved game is older than the war.");
    War war;
    RecordCheck check = playUpTo(record, war, played);
    if (!check.agrees) return refuse(changesDay(war.day));
    CommandPlay play;
    play.withChords = false;
    // Only this side's turn under way: no hand-over, nothing after the war's end.
    while (static_cast<std::size_t>(check.commands) < record.commands.size()) {
        const Command& command = record.commands[check.commands];
        if (war.warEnd != WarEnd::GoingOn || war.currentPlayer != mySide ||
            command.kind == CommandKind::EndTurn)
            return refuse(couldNotGive(mySide));
        playMoreCommands(record, war, play, check, 1);
        if (!check.agrees) return refuse(couldNotGive(mySide));
    }
    if (war.warEnd != WarEnd::GoingOn || war.currentPlayer != mySide) return refuse(couldNotGive(mySide));
    TurnCheck accepted;
    accepted.accepted = true;
    accepted.day = war.day;
    return accepted;
}
