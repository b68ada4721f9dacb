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
    int commands = 0;    // commands played again
    std::string differs; // the first place where the war departs from the record
};
// Plays every command of the record again (an Attack fought out at once) and compares the digest after
// each EndTurn, and how the war ended, with the record's.
RecordCheck checkRecord(const WarRecord& record);
// Plays the record's commands again on the war beginReplay set up, comparing every digest, and
// leaves the war as they leave it: the war as it stands, for a record of a war still going on.
// Stops at the first command refused or digest that differs; admits, when given, is asked first
// about each command, and a command it does not admit counts as refused.
RecordCheck replayCommands(const WarRecord& record, War& war,
                           const std::function<bool(const War&, const Command&)>& admits = nullptr);

// "red", "blue".
const char* sideName(int player);
