// Moving the saved fields between a match and a decoded file, and loading a file's bytes into a match.
#include "match/savedmatch.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {
template <class M, class T> using Ref = std::conditional_t<std::is_const_v<M>, const T&, T&>;

// The board's cells where they are, for copying to and from a saved game's.
template <class Cell> struct CellRun {
    Cell* first;
    int count;
};

// A match's saved fields under the saved game's names: the match's own by reference, the board's
// record as values (the board takes back only its sizes, and opens its view from them), its cells in
// place. M is Match or const Match.
template <class M> struct MatchFields {
    using Cell = std::conditional_t<std::is_const_v<M>, const int8_t, int8_t>;
    explicit MatchFields(M& m)
        : width(m.war.board->width()), height(m.war.board->height()), tileWidth(m.war.board->tileWidth()),
          tileHeight(m.war.board->tileHeight()), cellCount(m.war.board->cellCount()),
          viewCols(m.war.board->viewCols()), viewRows(m.war.board->viewRows()),
          maxScrollX(m.war.board->maxScrollX()), maxScrollY(m.war.board->maxScrollY()), units(m.war.units),
          moneySpent(m.war.moneySpent), unitsBuilt(m.war.unitsBuilt), unitsKilled(m.war.unitsKilled),
          damageCaused(m.war.damageCaused), fieldsMoved(m.war.fieldsMoved), attacks(m.war.attacks),
          scrollX(m.scrollX), scrollY(m.scrollY), otherScrollX(m.otherScrollX), otherScrollY(m.otherScrollY),
          cursorX(m.war.cursorX), cursorY(m.war.cursorY), day(m.war.day), selPlayer(m.war.selPlayer),
          selSlot(m.war.selSlot), money(m.war.money), currentPlayer(m.war.currentPlayer),
          income(m.war.income), allowedUnits(m.war.allowedUnits),
          dayLimit(m.war.dayLimit), cells{m.war.board->cellAt(0), m.war.board->cellCount()} {}

    int32_t width, height, tileWidth, tileHeight, cellCount, viewCols, viewRows, maxScrollX, maxScrollY;
    Ref<M, Unit[2][slotsPerRow]> units;
    Ref<M, int[2]> moneySpent, unitsBuilt, unitsKilled, damageCaused, fieldsMoved, attacks;
    Ref<M, int> scrollX, scrollY, otherScrollX, otherScrollY, cursorX, cursorY, day, selPlayer, selSlot;
    Ref<M, int[2]> money;
    Ref<M, int> currentPlayer, income;
    Ref<M, uint8_t> allowedUnits;
    Ref<M, int> dayLimit;
    CellRun<Cell> cells;
};

// Copies every field of the second record into the first.
struct CopyFields {
    void zero() {}
    template <class T> void word(T& to, const T& from) { to = from; }
    void unit(Unit& to, const Unit& from) { to = from; }
    void pair(int32_t (&to)[2], const int32_t (&from)[2]) {
        to[0] = from[0];
        to[1] = from[1];
    }
    void byte(uint8_t& to, const uint8_t& from) { to = from; }
    void cells(std::vector<int8_t>& to, const CellRun<const int8_t>& from) {
        to.assign(from.first, from.first + from.count);
    }
    void cells(CellRun<int8_t>& to, const std::vector<int8_t>& from) {
        std::copy(from.begin(), from.end(), to.first);
    }
};
} // namespace

SavedGame captureMatch(const Match& m) {
    SavedGame game;
    MatchFields<const Match> fields(m);
    visitSavedFields(CopyFields(), game, fields);
    return game;
}

void restoreMatch(Match& m, const SavedGame& game) {
    MatchFields<Match> fields(m);
    visitSavedFields(CopyFields(), fields, game);
    // The board keeps its cell array (now holding the saved cells), tile strip and target, and takes
    // back its sizes; the view size and scroll limits follow from them, whatever the file says.
    Board& board = *m.war.board;
    board.restoreRecord(fields.width, fields.height, fields.tileWidth, fields.tileHeight, fields.cellCount);
    board.openView();
    // The loaded match starts at rest: a fight, a walk or a purchase of the old position would go on
    // with units and places of the other one.
    m.state = MatchState::Browse;
    m.war.targetSlot = emptySlot;
    m.pendingDamage = 0;
    m.strikeStep = 0;
    m.struckKind = -1;
    m.recheckAttack = 1;
    m.recheckCapture = 1;
}

bool loadSavedBytes(Match& m, const uint8_t* data, std::size_t size) {
    SavedGame game;
    if (!decodeSavedGame(data, size, game) || !savedGameFits(game, *m.war.board)) return false;
    restoreMatch(m, game);
    return true;
}
