// Moving the saved fields between a war with its views and a decoded saved game.
#include "rules/savedwar.h"

#include <algorithm>
#include <type_traits>

namespace {
template <class W, class T> using Ref = std::conditional_t<std::is_const_v<W>, const T&, T&>;

// The board's cells where they are, for copying to and from a saved game's.
template <class Cell> struct CellRun {
    Cell* first;
    int count;
};

// A war's saved fields under the saved game's names: the war's and the views' own by reference, the
// board's record as values (the board takes back only its sizes, and opens its view from them), its
// cells in place. W is War or const War, V SavedViews or const SavedViews.
template <class W, class V> struct WarFields {
    using Cell = std::conditional_t<std::is_const_v<W>, const int8_t, int8_t>;
    WarFields(W& war, V& views)
        : width(war.board->width()), height(war.board->height()), tileWidth(war.board->tileWidth()),
          tileHeight(war.board->tileHeight()), cellCount(war.board->cellCount()),
          viewCols(war.board->viewCols()), viewRows(war.board->viewRows()),
          maxScrollX(war.board->maxScrollX()), maxScrollY(war.board->maxScrollY()), units(war.units),
          moneySpent(war.moneySpent), unitsBuilt(war.unitsBuilt), unitsKilled(war.unitsKilled),
          damageCaused(war.damageCaused), fieldsMoved(war.fieldsMoved), attacks(war.attacks),
          scrollX(views.scrollX), scrollY(views.scrollY), otherScrollX(views.otherScrollX),
          otherScrollY(views.otherScrollY), cursorX(war.cursorX), cursorY(war.cursorY), day(war.day),
          selPlayer(war.selPlayer), selSlot(war.selSlot), money(war.money), currentPlayer(war.currentPlayer),
          income(war.income), allowedUnits(war.allowedUnits),
          dayLimit(war.dayLimit), cells{war.board->cellAt(0), war.board->cellCount()} {}

    int32_t width, height, tileWidth, tileHeight, cellCount, viewCols, viewRows, maxScrollX, maxScrollY;
    Ref<W, Unit[2][slotsPerRow]> units;
    Ref<W, int[2]> moneySpent, unitsBuilt, unitsKilled, damageCaused, fieldsMoved, attacks;
    Ref<V, int32_t> scrollX, scrollY, otherScrollX, otherScrollY;
    Ref<W, int> cursorX, cursorY, day, selPlayer, selSlot;
    Ref<W, int[2]> money;
    Ref<W, int> currentPlayer, income;
    Ref<W, uint8_t> allowedUnits;
    Ref<W, int> dayLimit;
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

SavedGame captureWar(const War& war, const SavedViews& views) {
    SavedGame game;
    WarFields<const War, const SavedViews> fields(war, views);
    visitSavedFields(CopyFields(), game, fields);
    return game;
}

void restoreWar(War& war, SavedViews& views, const SavedGame& game) {
    WarFields<War, SavedViews> fields(war, views);
    visitSavedFields(CopyFields(), fields, game);
    // The board keeps its cell array (now holding the saved cells) and tile size, and takes back its
    // sizes; the view size and scroll limits follow from them, whatever the file says.
    Board& board = *war.board;
    board.restoreRecord(fields.width, fields.height, board.tileWidth(), board.tileHeight(), fields.cellCount);
    board.openView();
    war.targetSlot = emptySlot;
}

SavedViews firstViews(const Board& board) {
    SavedViews views;
    // The scroll limits of the board's size, whether or not it has opened its view.
    const int maxX = board.width() - viewColumns, maxY = board.height() - viewRowCount;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            const int code = board.tileAt(x, y);
            if (code == RedCastle)
                centreView(views.scrollX, views.scrollY, x, y, maxX, maxY);
            else if (code == BlueCastle)
                centreView(views.otherScrollX, views.otherScrollY, x, y, maxX, maxY);
        }
    return views;
}
