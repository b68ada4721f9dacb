// The rules build and run on their own: every rules header together pulls in no Allegro, and this
// test program links nothing of the game but the rules library. A map read from bytes and a saved
// game written, read back and checked against that board go through the plain code only.
#include "rules/board.h"
#include "rules/savefile.h"
#include "rules/settings.h"
#include "rules/terrain.h"
#include "rules/tiles.h"
#include "rules/units.h"

#ifdef ALLEGRO_H
#error "a rules header includes Allegro"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(RulesAlone, MapBytesSavedGameAndItsCheck) {
    // A 20 x 11 map of grassland with the red castle in the corner, as mapc writes it.
    std::vector<uint8_t> map = {20, 11};
    map.resize(2 + 20 * 11, Grassland);
    map[2] = static_cast<uint8_t>(tileCodeOf('u'));
    Board board;
    ASSERT_TRUE(board.loadMapBytes(map.data(), map.size()));
    board.setTileSize(40, 40);
    board.openView();
    EXPECT_STREQ(board.terrainName(0, 0), "Castle");
    EXPECT_EQ(board.defenceAt(1, 0), 1);

    SavedGame game;
    game.width = board.width(), game.height = board.height(), game.cellCount = board.cellCount();
    game.tileWidth = game.tileHeight = 40;
    game.viewCols = board.viewCols(), game.viewRows = board.viewRows();
    game.day = 3, game.dayLimit = dayLimitChoices[1], game.income = incomeChoices[0];
    game.allowedUnits = 127, game.money[0] = 2500, game.selSlot = emptySlot;
    game.units[0][0].spawn(2, 3, Catapult, 0);
    game.cells.assign(board.cellAt(0), board.cellAt(0) + board.cellCount());

    const std::vector<uint8_t> bytes = encodeSavedGame(game);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(savefile::cellsOffset + board.cellCount()));
    SavedGame back;
    ASSERT_TRUE(decodeSavedGame(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back, game);
    EXPECT_TRUE(savedGameFits(back, board));
    back.units[0][0].life = 101; // more life than a unit can have
    EXPECT_FALSE(savedGameFits(back, board));
}

} // namespace
