// Moving the saved fields between a match and a decoded file, and loading a file's bytes into a match.
#include "match/savedmatch.h"

#include <algorithm>

SavedGame captureMatch(const Match& m) {
    SavedGame game;
    const Board& board = *m.board;
    game.width = board.width();
    game.height = board.height();
    game.tileWidth = board.tileWidth();
    game.tileHeight = board.tileHeight();
    game.cellCount = board.cellCount();
    game.viewCols = board.viewCols();
    game.viewRows = board.viewRows();
    game.maxScrollX = board.maxScrollX();
    game.maxScrollY = board.maxScrollY();
    std::copy(&m.units[0][0], &m.units[0][0] + 2 * slotsPerRow, &game.units[0][0]);
    for (int p = 0; p < 2; ++p) {
        game.moneySpent[p] = m.moneySpent[p];
        game.unitsBuilt[p] = m.unitsBuilt[p];
        game.unitsKilled[p] = m.unitsKilled[p];
        game.damageCaused[p] = m.damageCaused[p];
        game.fieldsMoved[p] = m.fieldsMoved[p];
        game.attacks[p] = m.attacks[p];
        game.money[p] = m.money[p];
    }
    game.scrollX = m.scrollX;
    game.scrollY = m.scrollY;
    game.otherScrollX = m.otherScrollX;
    game.otherScrollY = m.otherScrollY;
    game.cursorX = m.cursorX;
    game.cursorY = m.cursorY;
    game.day = m.day;
    game.selPlayer = m.selPlayer;
    game.selSlot = m.selSlot;
    game.currentPlayer = m.currentPlayer;
    game.income = m.income;
    game.allowedUnits = m.allowedUnits;
    game.dayLimit = m.dayLimit;
    game.cells.assign(board.cellAt(0), board.cellAt(0) + board.cellCount());
    return game;
}

void restoreMatch(Match& m, const SavedGame& game) {
    Board& board = *m.board; // its cells, tile strip and target stay the running board's own
    board.restoreRecord(game.width, game.height, game.tileWidth, game.tileHeight, game.cellCount);
    board.openView(); // view size and scroll limits again from the loaded sizes
    std::copy(&game.units[0][0], &game.units[0][0] + 2 * slotsPerRow, &m.units[0][0]);
    for (int p = 0; p < 2; ++p) {
        m.moneySpent[p] = game.moneySpent[p];
        m.unitsBuilt[p] = game.unitsBuilt[p];
        m.unitsKilled[p] = game.unitsKilled[p];
        m.damageCaused[p] = game.damageCaused[p];
        m.fieldsMoved[p] = game.fieldsMoved[p];
        m.attacks[p] = game.attacks[p];
        m.money[p] = game.money[p];
    }
    m.scrollX = game.scrollX;
    m.scrollY = game.scrollY;
    m.otherScrollX = game.otherScrollX;
    m.otherScrollY = game.otherScrollY;
    m.cursorX = game.cursorX;
    m.cursorY = game.cursorY;
    m.day = game.day;
    m.selPlayer = game.selPlayer;
    m.selSlot = game.selSlot;
    m.currentPlayer = game.currentPlayer;
    m.income = game.income;
    m.allowedUnits = game.allowedUnits;
    m.dayLimit = game.dayLimit;
    std::copy(game.cells.begin(), game.cells.end(), board.cellAt(0));
    // The loaded match starts at rest: a fight, a walk or a purchase of the old position would go on
    // with units and places of the other one.
    m.state = Browse;
    m.targetSlot = emptySlot;
    m.pendingDamage = 0;
    m.strikeStep = 0;
    m.struckKind = -1;
    m.recheckAttack = 1;
    m.recheckCapture = 1;
}

bool loadSavedBytes(Match& m, const uint8_t* data, std::size_t size) {
    SavedGame game;
    if (!decodeSavedGame(data, size, game) || !savedGameFits(game, *m.board)) return false;
    restoreMatch(m, game);
    return true;
}
