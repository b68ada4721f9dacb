// The record of a war: its map, settings and commanders, the state it starts from, every applied
// command in order with the war's digest after every EndTurn, and how it ended. One writer and one
// reader of its file, and the encoding of one command, which a war between two machines sends as it
// is. The layout is described field by field in docs/record.md.
#pragma once

#include "rules/commands.h"
#include "rules/savedwar.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace record {
// The first bytes of every record file, and the one layout this game writes and reads.
constexpr uint8_t magic[4] = {'D', 'V', 'R', 0x1A};
constexpr int formatVersion = 1;
// The game that made a record; a record of another version may play out otherwise.
constexpr const char* gameVersion = "Dravik 1.0";
// What a war can reach, which a record holds and no more. A turn the computer plays is ended for it
// after 20,000 commands; a person's clicks would take hours to come near that.
constexpr std::size_t largestTurn = 20'000;
// A day is two turns. The busiest turns of the computers take about 200 commands (40 days of war on
// the largest shipped map: 15,492), and a person's turn with fifty units walking every point,
// striking, taking buildings and buying stays under 1,000. 2^22 commands is 1,000 days of turns ten
// times as busy as that, or 150 days (the longest day limit the setup offers) of turns of 14,000;
// it is also the most a War of a war between two machines (4 MiB) could carry at a byte a command.
// Held in memory it is 50 MB.
constexpr std::size_t largestRecord = std::size_t{1} << 22;
} // namespace record

// How a recorded war ended: still going on (a record being kept), a castle taken, the day limit,
// left through "Back to main menu?", or set aside for a saved game that was loaded in its place.
enum class RecordEnd : uint8_t { GoingOn = 0, CastleTaken = 1, DayLimit = 2, Left = 3, Replaced = 4 };

struct WarRecord {
    std::string gameVersion = record::gameVersion;
    std::string mapPath;      // the map as the game named it: "maps/Kingdoms.zem"
    std::vector<uint8_t> map; // the map's .zem bytes: width, height, the cells
    int32_t income = 0;       // the settings
    uint8_t allowedUnits = 0;
    int32_t dayLimit = 0;
    std::string commanders[2]; // who commands red and blue: "human", "computer" or a player of the arena
    SavedGame start;           // the war as it starts, with each player's view
    int32_t startNextUnit = 0; // beside the saved fields: where the next-unit search goes on,
    int32_t startRepairPrice[unitKindCount] = {}; // and the repair prices
    std::vector<Command> commands;                // every applied command, in order
    std::vector<uint64_t> digests; // the war's digest after each EndTurn of the commands, in order
    RecordEnd end = RecordEnd::GoingOn;
    int32_t endDay = 0;  // the last day played
    int32_t winner = -1; // who took the other's castle

    bool operator==(const WarRecord&) const = default;
};

// Whether a text of a record holds printable characters only: plain ones from the space to '~',
// and whole UTF-8 characters from U+00A0 on. No control character (a NUL, an escape, a newline, a
// delete, the controls above them), no byte of a broken, overlong or impossible character.
bool printableText(const std::string& text);
// The text with every byte that is not part of a printable character made a '?', cut first to at
// most `longest` bytes: what a record writes for a text, and what may be printed of one.
std::string printableCopy(const std::string& text, std::size_t longest = std::string::npos);

// One command as the record and a war between two machines carry it: appends its bytes.
void encodeCommand(const Command& command, std::vector<uint8_t>& out);
// Reads one command from the bytes; returns how many it took, 0 when they do not start with a
// whole, known command.
std::size_t decodeCommand(const uint8_t* data, std::size_t size, Command& command);

// A command as a line of text says it: "select 12 7", "step 1 0", "end turn".
std::string commandText(const Command& command);

// The map's bytes as the board holds them now: width, height and the cells.
std::vector<uint8_t> mapBytesOf(const Board& board);

// Starts a record of the war as it stands (a new war, or one just loaded from a saved game), on the
// map given as it was read from its file.
WarRecord beginRecord(const War& war, const SavedViews& views, std::vector<uint8_t> map, std::string mapPath,
                      std::string red, std::string blue);
// Adds a command the war has just applied, the digest after an EndTurn, and, once the war has ended
// by it, how. Nothing is added to a record that has ended.
void recordCommand(WarRecord& record, const Command& command, const War& war);
// Ends the record of a war that a loaded saved game replaces, on the day the war had come to.
void recordReplaced(WarRecord& record, int day);

// The bytes of a record file.
std::vector<uint8_t> encodeRecord(const WarRecord& record);
// Reads a record file's bytes whole; false, with the reason in one line, when they are not a record
// of this format, are cut short or damaged, or hold a start that does not fit their map. The record
// is changed only when it is read whole. A file always says how its war ended; goingOn also takes
// the record of a war still going on (no ending, day 0, no winner), as the host of a war between
// two machines hands it to the other.
bool decodeRecord(const uint8_t* data, std::size_t size, WarRecord& record, std::string& why,
                  bool goingOn = false);
// Reads a whole file that came from outside, at most `largest` bytes of it: false, with the reason in
// one line, when it cannot be read, or with tooLarge set (and nothing more read) when it is larger.
bool readBoundedFile(const std::string& path, std::size_t largest, std::vector<uint8_t>& bytes,
                     std::string& why, bool& tooLarge);
// Reads a record file whole: false, with the reason in one line, when it cannot be read or is refused.
bool readRecordFile(const std::string& path, WarRecord& record, std::string& why);
