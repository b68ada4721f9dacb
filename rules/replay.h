// Playing a record again without a screen: the war set up as the record starts it, and the check
// that every recorded command is permitted again and every digest after an EndTurn agrees.
#pragma once

#include "rules/record.h"

#include <functional>
#include <memory>
#include <string>

// Sets the war up as the record starts it: the board (a plain one unless the caller hands one that
// draws) reads the record's map, every saved field and the rest of the starting state are put in,
// the views as they stood. The record has been read whole (decodeRecord checked that its start fits
// its map).
void beginReplay(const WarRecord& record, War& war, SavedViews& views,
                 std::unique_ptr<Board> board = std::make_unique<Board>());

// Where a check of a record came to.
struct RecordCheck {
    bool agrees = true;
    int commands = 0;        // commands played again
    std::string differs;     // the first place where the war departs from the record
    std::size_t digests = 0; // digests compared so far: where playMoreCommands goes on from
};
// Plays every command of the record again (an Attack fought out at once) and compares the digest after
// each EndTurn, and how the war ended, with the record's.
RecordCheck checkRecord(const WarRecord& record);
// How playCommands plays a record's commands, and what it tells on the way.
struct CommandPlay {
    std::size_t upTo = static_cast<std::size_t>(-1); // plays the record's commands before this one
    // The hidden chords and Leave may come (a record, whose war may have been played at one screen);
    // a war from the other machine never holds them.
    bool withChords = true;
    // A command that passed every check, before it is applied; then after it was applied (an Attack
    // fought out at once), before its digest is compared. The match keeps its views, charts and
    // record through them.
    std::function<void(const War&, const Command&)> before;
    std::function<void(const War&, const Command&)> after;
};
// The one way a list of commands is played at once: the joining machine takes the host's war with
// it, a jump in a record shown, the check without a screen and a machine without a screen taking a
// war. Plays the record's commands on the war beginReplay set up, each through the same checks: the
// board check (commandFits), checkCommand, and after each EndTurn the war's digest against the
// record's. Leaves the war as they leave it: the war as it stands, for a war still going on. Stops
// at the first command refused or digest that differs, and says where in differs.
RecordCheck playCommands(const WarRecord& record, War& war, const CommandPlay& play = {});
// The same, a part at a time, so that a screen can go on drawing while a long war is played: goes
// on from where check stands for at most `most` more commands. True once the play has ended (every
// command played, or one refused); check is then what playCommands would have returned.
bool playMoreCommands(const WarRecord& record, War& war, const CommandPlay& play, RecordCheck& check,
                      std::size_t most);

// "red", "blue".
const char* sideName(int player);
