// The saved-game layout: an explicit little-endian byte writer and reader, and the check that a
// decoded file fits the running board.
#include "rules/savefile.h"

#include "rules/counts.h"

#include <algorithm>

namespace {
// Appends each field little-endian.
class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out(out) {}
    void zero() { word(0); }
    void word(int32_t value) {
        uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(bits >> shift));
    }
    void byte(uint8_t value) { out.push_back(value); }
    void unit(const Unit& u) {
        for (int32_t field : {u.alive, u.life, u.movePoints, u.acted, u.x, u.y, u.kind, u.owner})
            word(field);
    }
    void pair(const int32_t (&values)[2]) {
        word(values[0]);
        word(values[1]);
    }
    void cells(const std::vector<int8_t>& cells) {
        for (int8_t cell : cells)
            byte(static_cast<uint8_t>(cell));
    }

  private:
    std::vector<uint8_t>& out;
};

// Reads the fields of one saved game from a buffer whose fixed part the caller has already checked;
// the cells are taken only when the buffer holds as many as the game's cell count, read before them,
// announces.
class ByteReader {
  public:
    ByteReader(const uint8_t* data, std::size_t size, const SavedGame& game)
        : data(data), size(size), game(game) {}
    void zero() { at += 4; }
    void word(int32_t& value) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(data[at++]) << (8 * i);
        value = static_cast<int32_t>(bits);
    }
    void byte(uint8_t& value) { value = data[at++]; }
    void unit(Unit& u) {
        for (int32_t* field : {&u.alive, &u.life, &u.movePoints, &u.acted, &u.x, &u.y, &u.kind, &u.owner})
            word(*field);
    }
    void pair(int32_t (&values)[2]) {
        word(values[0]);
        word(values[1]);
    }
    void cells(std::vector<int8_t>& cells) {
        if (game.cellCount < 0 || size - at < static_cast<std::size_t>(game.cellCount)) {
            complete = false;
            return;
        }
        cells.assign(data + at, data + at + game.cellCount);
        at += static_cast<std::size_t>(game.cellCount);
    }

    bool complete = true;

  private:
    const uint8_t* data;
    std::size_t size;
    const SavedGame& game;
    std::size_t at = 0;
};

// Where the game can put a unit or the cursor: any tile, and the row just below the map, which a
// click on the lowest pixel row of the map area reaches when the view is scrolled to the bottom
// (the hidden unit chords then place a unit there). The pointer never reaches the column right of
// the map.
bool reachable(int x, int y, const SavedGame& game) {
    return x >= 0 && x < game.width && y >= 0 && y <= game.height;
}

bool unitFits(const Unit& u, int row, int slot, const SavedGame& game) {
    if (u.alive == 0) return u == Unit();
    if (u.alive != 1 || slot == emptySlot) return false;
    if (u.kind < 0 || u.kind >= unitKindCount || u.owner != row) return false;
    return u.life >= 1 && u.life <= 100 && u.movePoints >= 0 &&
           u.movePoints <= unitKinds[u.kind].movePoints && (u.acted == 0 || u.acted == 1) &&
           reachable(u.x, u.y, game);
}

// No play puts two living units on one tile: a step and a purchase need a tile where no unit stands,
// and the hidden unit chords give nothing while a unit is selected, as a unit on the cursor's tile
// always is. A unit on terrain its class cannot enter stays possible: those chords put their Knight
// or Trebuchet on whatever tile the cursor is on.
bool unitsApart(const SavedGame& game) {
    const Unit* living[2 * slotsPerRow];
    int count = 0;
    for (const auto& row : game.units)
        for (const Unit& u : row)
            if (u.alive == 1) living[count++] = &u;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (living[i]->x == living[j]->x && living[i]->y == living[j]->y) return false;
    return true;
}

// Money and the statistics never go below 0 and stop at their limit, the day at its own.
bool countsFit(const SavedGame& game) {
    auto fits = [](int32_t count) { return count >= 0 && count <= largestCount; };
    for (const int32_t* pair : {game.money, game.moneySpent, game.unitsBuilt, game.unitsKilled,
                                game.damageCaused, game.fieldsMoved, game.attacks})
        if (!fits(pair[0]) || !fits(pair[1])) return false;
    return game.day >= 1 && game.day <= latestDay;
}

// The setup screen always allows Militia or Warrior, so the buy dialog has a kind to start on, and
// never sets the eighth bit.
bool allowedUnitsFit(uint8_t allowedUnits) {
    return (allowedUnits & 0x03) != 0 && (allowedUnits & 0x80) == 0;
}

// The views stay inside the scroll limits the board takes from the loaded size.
bool viewFits(int32_t scrollX, int32_t scrollY, const SavedGame& game) {
    return scrollX >= 0 && scrollX <= game.width - viewColumns && scrollY >= 0 &&
           scrollY <= game.height - viewRowCount;
}
} // namespace

std::vector<uint8_t> encodeSavedGame(const SavedGame& game) {
    std::vector<uint8_t> bytes;
    bytes.reserve(savefile::cellsOffset + game.cells.size());
    visitSavedFields(ByteWriter(bytes), game);
    return bytes;
}

bool decodeSavedGame(const uint8_t* data, std::size_t size, SavedGame& game) {
    if (size < static_cast<std::size_t>(savefile::cellsOffset)) return false;
    ByteReader in(data, size, game);
    visitSavedFields(in, game);
    return in.complete;
}

bool savedGameFits(const SavedGame& game, const Board& board) {
    if (game.width != board.width() || game.height != board.height() || game.cellCount != board.cellCount())
        return false;
    if (static_cast<int64_t>(game.width) * game.height != game.cellCount) return false;
    // The tile size decides where the board draws; a save of this map always holds the running one.
    if (game.tileWidth != board.tileWidth() || game.tileHeight != board.tileHeight()) return false;
    if (game.selPlayer < 0 || game.selPlayer > 1 || game.currentPlayer < 0 || game.currentPlayer > 1)
        return false;
    if (game.selSlot < 0 || game.selSlot > emptySlot) return false;
    for (int row = 0; row < 2; ++row)
        for (int slot = 0; slot < slotsPerRow; ++slot)
            if (!unitFits(game.units[row][slot], row, slot, game)) return false;
    if (!unitsApart(game)) return false;
    if (!reachable(game.cursorX, game.cursorY, game)) return false;
    // A selected unit always has the cursor on its tile; the range of its targets and the defence it
    // meets in the answer to its strike are read at the cursor.
    const Unit& selected = game.units[game.selPlayer][game.selSlot];
    if (selected.alive == 1 && (selected.x != game.cursorX || selected.y != game.cursorY)) return false;
    if (!viewFits(game.scrollX, game.scrollY, game) || !viewFits(game.otherScrollX, game.otherScrollY, game))
        return false;
    if (!allowedUnitsFit(game.allowedUnits)) return false;
    // The days-left line subtracts the day from the limit; a day before the first or a negative
    // limit never comes out of a match. Nor does money, a statistic or a day past where it stops, from
    // which the next income or blow would run out of its field.
    if (!countsFit(game) || game.dayLimit < 0) return false;
    // A negative income would take money away for every building held.
    if (game.income < 0) return false;
    return true;
}
