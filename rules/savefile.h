// The saved-game file: its fixed little-endian layout, encoded and decoded field by field, and
// the check that a file fits the running board before anything of the match is replaced.
#pragma once

#include "rules/board.h"
#include "rules/units.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace savefile {
// Where the parts of a saved game start; the cells follow the fixed part.
constexpr int boardRecordSize = 52;
constexpr int unitsOffset = 52;
constexpr int unitRecordSize = 32;
constexpr int statisticsOffset = 3316;
constexpr int viewsOffset = 3364;
constexpr int allowedUnitsOffset = 3416;
constexpr int dayLimitOffset = 3417;
constexpr int cellsOffset = 3421;
} // namespace savefile

// Everything a saved game holds, as plain values. The board's identity word and its three
// references are not here: they are written as 0 and never read.
struct SavedGame {
    int32_t width = 0, height = 0, tileWidth = 0, tileHeight = 0, cellCount = 0;
    int32_t viewCols = 0, viewRows = 0, maxScrollX = 0, maxScrollY = 0;
    Unit units[2][slotsPerRow];
    int32_t moneySpent[2] = {}, unitsBuilt[2] = {}, unitsKilled[2] = {};
    int32_t damageCaused[2] = {}, fieldsMoved[2] = {}, attacks[2] = {};
    int32_t scrollX = 0, scrollY = 0, otherScrollX = 0, otherScrollY = 0;
    int32_t cursorX = 0, cursorY = 0, day = 0, selPlayer = 0, selSlot = 0;
    int32_t money[2] = {};
    int32_t currentPlayer = 0, income = 0;
    uint8_t allowedUnits = 0;
    int32_t dayLimit = 0;
    std::vector<int8_t> cells;

    bool operator==(const SavedGame&) const = default;
};

// Every saved field once, in the order of the file. The visitor is handed the same field of each
// record in turn (a saved game, or a match's own fields under the same names), so that writing,
// reading, taking a match's fields and putting them back all follow this one list:
//   zero()             a word of the running game that a file holds as 0 and never reads back,
//   word(field...)     one 32-bit little-endian value,
//   unit(unit...)      one unit slot, its eight words in the order of the unit record,
//   pair(fields...)    a [red, blue] pair of words,
//   byte(field...)     one byte,
//   cells(cells...)    the board's cells, one byte each, cellCount of them, at the end.
template <class Visitor, class... Records> void visitSavedFields(Visitor&& v, Records&... r) {
    v.zero(); // the board's run-time identity
    v.word(r.width...);
    v.word(r.height...);
    v.zero(); // cells, tile strip and target are references of the running game
    v.zero();
    v.zero();
    v.word(r.tileWidth...);
    v.word(r.tileHeight...);
    v.word(r.cellCount...);
    v.word(r.viewCols...);
    v.word(r.viewRows...);
    v.word(r.maxScrollX...);
    v.word(r.maxScrollY...);
    for (int row = 0; row < 2; ++row)
        for (int slot = 0; slot < slotsPerRow; ++slot)
            v.unit(r.units[row][slot]...);
    v.pair(r.moneySpent...);
    v.pair(r.unitsBuilt...);
    v.pair(r.unitsKilled...);
    v.pair(r.damageCaused...);
    v.pair(r.fieldsMoved...);
    v.pair(r.attacks...);
    v.word(r.scrollX...);
    v.word(r.scrollY...);
    v.word(r.otherScrollX...);
    v.word(r.otherScrollY...);
    v.word(r.cursorX...);
    v.word(r.cursorY...);
    v.word(r.day...);
    v.word(r.selPlayer...);
    v.word(r.selSlot...);
    v.pair(r.money...);
    v.word(r.currentPlayer...);
    v.word(r.income...);
    v.byte(r.allowedUnits...);
    v.word(r.dayLimit...);
    v.cells(r.cells...);
}

// The bytes of a saved game: exactly cellsOffset + cells bytes.
std::vector<uint8_t> encodeSavedGame(const SavedGame& game);
// Reads the fields from a file's bytes; false when there are fewer bytes than the fixed part and
// the cells it announces. Bytes after the cells are ignored.
bool decodeSavedGame(const uint8_t* data, std::size_t size, SavedGame& game);
// Whether a decoded game can be loaded into the running board: same sizes, every index in its
// range, every living unit where the game can put one, in its own row and on a tile of its own,
// every empty slot the empty record, the cursor on the selected unit, the views inside the board,
// money, statistics and the day inside the range the game keeps them in, and settings the setup
// screen can choose.
bool savedGameFits(const SavedGame& game, const Board& board);
