// Terrain rules: movement cost per unit class, defence and name of every tile code (and of codes
// and positions the map does not hold), and the income of a player's buildings.
#include "rules/board.h"
#include "rules/terrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A board whose cells hold the given codes, row after row, width 5.
void fillCodes(Board& board, const std::vector<int>& codes, int width = 5) {
    int height = (static_cast<int>(codes.size()) + width - 1) / width;
    board.allocateTiles(width, height);
    for (int index = 0; index < width * height; ++index)
        *board.cellAt(index) =
            static_cast<int8_t>(index < static_cast<int>(codes.size()) ? codes[index] : 14);
}

struct Terrain {
    int code;
    int foot, mounted, siege;
    int defence;
    const char* name;
};

const Terrain terrains[] = {
    {0, 1, 1, 1, 0, "Street"},
    {1, 1, 1, 1, 0, "Street"},
    {2, 1, 1, 1, 0, "Street"},
    {3, 1, 1, 1, 0, "Street"},
    {4, 1, 1, 1, 0, "Street"},
    {5, 1, 1, 1, 0, "Street"},
    {6, 1, 1, 1, 0, "Bridge"},
    {7, 1, 1, 1, 0, "Bridge"},
    {8, 2, 0, 0, 0, "River"},
    {9, 2, 0, 0, 0, "River"},
    {10, 2, 0, 0, 0, "River"},
    {11, 2, 0, 0, 0, "River"},
    {12, 2, 0, 0, 0, "River"},
    {13, 2, 0, 0, 0, "River"},
    {14, 1, 1, 2, 1, "Grassland"},
    {15, 1, 2, 3, 2, "Forest"},
    {16, 1, 1, 1, 3, "Village"},
    {17, 1, 1, 1, 3, "Village"},
    {18, 1, 1, 1, 3, "Village"},
    {19, 1, 1, 1, 3, "Barracks"},
    {20, 1, 1, 1, 3, "Barracks"},
    {21, 1, 1, 1, 3, "Barracks"},
    {22, 2, 0, 0, 4, "Mountain"},
    {23, 1, 1, 1, 5, "Castle"},
    {24, 1, 1, 1, 5, "Castle"},
    // Codes no map letter makes, possible only through a hand-made file.
    {25, 1, 1, 1, 5, "UNKNOWN"},
    {30, 1, 1, 1, 5, "UNKNOWN"},
    {127, 1, 1, 1, 5, "UNKNOWN"},
    {-2, 1, 1, 1, 0, "Street"},
    {-128, 1, 1, 1, 0, "Street"},
};

TEST(Terrain, EveryCodeHasItsCostsDefenceAndName) {
    std::vector<int> codes;
    for (const Terrain& t : terrains)
        codes.push_back(t.code);
    Board board;
    fillCodes(board, codes);
    for (size_t i = 0; i < codes.size(); ++i) {
        const Terrain& t = terrains[i];
        int x = static_cast<int>(i) % 5, y = static_cast<int>(i) / 5;
        SCOPED_TRACE(::testing::Message() << "code " << t.code);
        EXPECT_EQ(board.moveCost(x, y, UnitClass::Foot), t.foot);
        EXPECT_EQ(board.moveCost(x, y, UnitClass::Mounted), t.mounted);
        EXPECT_EQ(board.moveCost(x, y, UnitClass::Siege), t.siege);
        EXPECT_EQ(board.defenceAt(x, y), t.defence);
        EXPECT_STREQ(board.terrainName(x, y), t.name);
    }
}

TEST(Terrain, PositionsOutsideTheMap) {
    Board board;
    fillCodes(board, std::vector<int>(20, 22)); // 5 x 4 of mountains
    // moveCost checks the coordinates: 0 even where the index would land on a cell.
    for (auto [x, y] : {std::pair{-1, 0}, {-1, 1}, {5, 0}, {5, 2}, {0, -1}, {0, 4}, {100, 100}})
        for (UnitClass unitClass : unitClasses)
            EXPECT_EQ(board.moveCost(x, y, unitClass), 0) << x << "," << y;
    // defenceAt and terrainName go through the index alone: outside it is code -1.
    EXPECT_EQ(board.defenceAt(-1, 0), 0);
    EXPECT_EQ(board.defenceAt(0, 4), 0);
    EXPECT_STREQ(board.terrainName(-1, 0), "Street");
    EXPECT_STREQ(board.terrainName(0, 4), "Street");
    // ... and a column off the row's end reads the next row.
    EXPECT_EQ(board.defenceAt(5, 0), 4);
    EXPECT_STREQ(board.terrainName(5, 0), "Mountain");
}

int incomeOf(const Board& board, int player, int amount, int start = 0) {
    int total = start;
    board.addIncome(total, player, amount);
    return total;
}

TEST(Terrain, IncomeCountsTheOwnVillagesBarracksAndCastles) {
    Board board;
    // Red: castle, barracks, two villages. Blue: castle and one village. Neutral buildings and a
    // code outside the alphabet pay nobody.
    fillCodes(board, {23, 20, 17, 17, 14, 24, 18, 16, 19, 30, 15, 22, 0, 6, 8});
    EXPECT_EQ(incomeOf(board, 0, 100), 400);
    EXPECT_EQ(incomeOf(board, 1, 250), 500);
    EXPECT_EQ(incomeOf(board, 0, 100, 1234), 1634) << "income is added to what the player has";
}

TEST(Terrain, IncomeOfAPlayerWithoutBuildingsAndOfTwoCastles) {
    Board board;
    fillCodes(board, {16, 19, 16, 14, 23, 23, 15, 14, 14, 14});
    EXPECT_EQ(incomeOf(board, 1, 500, 700), 700);
    EXPECT_EQ(incomeOf(board, 0, 500), 1000) << "every castle pays";
}

} // namespace
