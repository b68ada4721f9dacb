// The shipped maps: every map the build compiled loads, is fair, gives each player one castle and a
// barracks beside it, holds neutral buildings, and lets every unit class march on the enemy castle.
#include "battlefield/boardview.h"
#include "rules/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The maps the game ships, as the runnable folder holds them: the build compiles every text map of
// the sources into maps/, so each one's .zem must be there (a missing map fails, it is not skipped).
std::vector<std::string> shippedMaps() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(TEST_SOURCE_DIR "/../assets/maps"))
        if (entry.path().extension() == ".txt") paths.push_back("maps/" + entry.path().stem().string() + ".zem");
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        EXPECT_TRUE(fs::exists(path)) << path << " was not compiled into the runnable folder";
    return paths;
}

struct Cell {
    int x, y;
};

std::vector<Cell> cellsWith(const Board& board, int code) {
    std::vector<Cell> cells;
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            if (board.tileAt(x, y) == code) cells.push_back({x, y});
    return cells;
}

// Every cell a unit of the class can walk to from the start, by the game's own movement costs.
std::vector<bool> reachable(const Board& board, Cell start, UnitClass unitClass) {
    std::vector<bool> seen(board.cellCount(), false);
    std::deque<Cell> todo{start};
    seen[start.x + start.y * board.width()] = true;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!todo.empty()) {
        Cell c = todo.front();
        todo.pop_front();
        for (const auto& step : steps) {
            int x = c.x + step[0], y = c.y + step[1];
            if (board.moveCost(x, y, unitClass) == 0 || seen[x + y * board.width()]) continue;
            seen[x + y * board.width()] = true;
            todo.push_back({x, y});
        }
    }
    return seen;
}

// What a cell means to the rules, with red and blue swapped when asked: pictures of the same
// terrain (a bend or a straight street) count as the same.
std::string meaning(const Board& board, int x, int y, bool swapOwners) {
    int code = board.tileAt(x, y);
    int owner = -1;
    if (code == RedVillage || code == RedBarracks || code == RedCastle) owner = 0;
    if (code == BlueVillage || code == BlueBarracks || code == BlueCastle) owner = 1;
    if (swapOwners && owner >= 0) owner = 1 - owner;
    return std::string(board.terrainName(x, y)) + std::to_string(owner);
}

// Fair: the map turned half round, or mirrored left to right or top to bottom, with the players
// swapped, is the same map, apart from the buildings a map moves off their symmetric places on
// purpose (the moved cells, with their partners, are not compared). MicroZem moves the neutral
// village nearest red's castle into the far corner, because on a map that small moving first is
// worth more than a village (assets/maps/make_maps.py).
bool isFair(const Board& board, const std::vector<std::pair<int, int>>& moved = {}) {
    int w = board.width(), h = board.height();
    auto isMoved = [&](int x, int y) {
        return std::find(moved.begin(), moved.end(), std::pair{x, y}) != moved.end();
    };
    auto matches = [&](auto partner) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto [px, py] = partner(x, y);
                if (isMoved(x, y) || isMoved(px, py)) continue;
                if (meaning(board, x, y, true) != meaning(board, px, py, false)) return false;
            }
        return true;
    };
    return matches([&](int x, int y) {
               return std::pair{w - 1 - x, h - 1 - y};
           }) ||
           matches([&](int x, int y) {
               return std::pair{w - 1 - x, y};
           }) ||
           matches([&](int x, int y) {
               return std::pair{x, h - 1 - y};
           });
}

TEST(ShippedMaps, TheSetRunsFromOneScreenToTheLargestMap) {
    std::vector<std::string> maps = shippedMaps();
    EXPECT_GE(maps.size(), 6u);
    ASSERT_TRUE(fs::exists("maps/MicroZem.zem")) << "the file selector opens on it";
    BoardView micro("maps/MicroZem.zem");
    EXPECT_EQ(micro.width(), 20);
    EXPECT_EQ(micro.height(), 11);
    bool largest = false;
    for (const std::string& path : maps) {
        ASSERT_TRUE(fs::exists(path)); // a missing map would end the whole run
        BoardView board(path);
        largest = largest || (board.width() == 127 && board.height() == 127);
    }
    EXPECT_TRUE(largest) << "one map uses the largest size the format holds";
}

TEST(ShippedMaps, EachMapIsPlayableAndFair) {
    const std::vector<std::string> maps = shippedMaps();
    ASSERT_GE(maps.size(), 6u);
    for (const std::string& path : maps) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::exists(path));
        BoardView board(path);
        EXPECT_EQ(static_cast<long>(fs::file_size(path)), 2L + board.cellCount()) << "one letter per cell";
        for (int index = 0; index < board.cellCount(); ++index)
            ASSERT_TRUE(*board.cellAt(index) >= 0 && *board.cellAt(index) < tileCodeCount)
                << "cell " << index;
        const bool micro = fs::path(path).stem() == "MicroZem";
        EXPECT_TRUE(isFair(board, micro ? std::vector<std::pair<int, int>>{{4, 7}, {4, 10}}
                                        : std::vector<std::pair<int, int>>{}));
        if (micro) {
            EXPECT_FALSE(isFair(board)) << "the village moved away from red stands off the symmetry";
        }

        std::vector<Cell> castles[2] = {cellsWith(board, RedCastle), cellsWith(board, BlueCastle)};
        ASSERT_EQ(castles[0].size(), 1u);
        ASSERT_EQ(castles[1].size(), 1u);
        EXPECT_FALSE(cellsWith(board, NeutralVillage).empty());
        EXPECT_FALSE(cellsWith(board, NeutralBarracks).empty());

        for (int player = 0; player < 2; ++player) {
            Cell castle = castles[player][0], enemy = castles[1 - player][0];
            // A player buys only at its own barracks: one must stand within a few steps of home.
            bool barracksNear = false;
            for (Cell b : cellsWith(board, RedBarracks + player))
                barracksNear = barracksNear || std::abs(b.x - castle.x) + std::abs(b.y - castle.y) <= 6;
            EXPECT_TRUE(barracksNear) << "player " << player;
            for (UnitClass unitClass : unitClasses) {
                std::vector<bool> seen = reachable(board, castle, unitClass);
                EXPECT_TRUE(seen[enemy.x + enemy.y * board.width()])
                    << "class " << static_cast<int>(unitClass) << " of player " << player << " cannot reach the enemy castle";
            }
        }
    }
}

} // namespace
