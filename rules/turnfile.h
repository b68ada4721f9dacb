// A turn file: a war between two players who are never at the same screen at the same time, carried
// from one to the other a turn at a time. It holds the war's record up to the end of the sender's
// turn, the war's identity and whose turn is next; the receiving machine takes it only when it is
// this war, begins with everything this machine has played, and adds one whole permitted turn of the
// other side's. The layout is described in docs/record.md.
#pragma once

#include "rules/record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace turnfile {
constexpr uint8_t magic[4] = {'D', 'V', 'T', 0x1A};
constexpr int formatVersion = 1;
// No turn file of a real war comes near this (a few MB at most): a larger one is refused unread.
constexpr std::size_t largest = std::size_t{64} << 20;
} // namespace turnfile

struct TurnFile {
    uint64_t war = 0; // the war's identity, made up by the machine that started it
    int32_t next = 0; // the side whose turn comes next: 0 red, 1 blue
    WarRecord record; // the war so far, up to the end of the sender's turn

    bool operator==(const TurnFile&) const = default;
};

std::vector<uint8_t> encodeTurnFile(const TurnFile& file);
// Reads a turn file's bytes whole (the record inside by the record reader); false, with the reason
// in one line, when they are not a turn file, are cut short or damaged. The file is changed only
// when it is read whole.
bool decodeTurnFile(const uint8_t* data, std::size_t size, TurnFile& file, std::string& why);
// Reads a turn file from disk, at most turnfile::largest bytes of it, then as decodeTurnFile does.
bool readTurnFile(const std::string& path, TurnFile& file, std::string& why);

// What the receiving machine makes of a turn file.
struct TurnCheck {
    bool accepted = false;
    std::string why;     // the refusal, as the player reads it
    bool newWar = false; // the first turn of a war this machine has not seen yet
    int day = 0;         // the day the war stands at once the turn is played
    bool over = false;   // the turn ended the war
};
// mine: this machine's own copy of the war (the last file it sent or took), or null when the file
// may start a new war; mySide: the side this machine plays. The file is taken when:
// - it is this war (or a new war's first turn, starting as a war on its map starts, with the
//   settings it names);
// - its record begins with mine, command for command, with equal digests;
// - what follows is one whole turn of the other side's, each command through the checks a command
//   from another machine passes, each EndTurn's digest equal;
// - the turn then is this machine's, or the war is over.
TurnCheck checkTurn(const TurnFile* mine, const TurnFile& theirs, int mySide);

// A war by turn files saved during this side's turn: taken when it is this war, begins with mine
// (this machine's copy as the turn began) and adds only commands of this side's turn under way, no
// hand-over among them, each through the same checks.
TurnCheck checkSavedTurn(const TurnFile& mine, const TurnFile& saved, int mySide);
