// Where a unit can go and what it can hit: the reach of a walk by terrain and occupied tiles, the
// same tiles the arrow keys can walk to, the range of a blow, and the marks drawn for both.
#include "rules/reach.h"

#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tiles = std::set<std::pair<int, int>>;

// A picture of the map's top-left corner: a tile letter per tile ('-' grassland, 'G' forest,
// 'r' river, 's' street, 'm' mountain), '@' the walking unit and 'o' other units, both on
// grassland. The expected picture marks with '+' each tile the walk can reach.
struct ReachCase {
    const char* name;
    int kind;
    int movePoints;
    std::vector<std::string> map;
    std::vector<std::string> reach;
};

// clang-format off
const ReachCase reachCases[] = {
    {"FootOnGrassReachesADiamond", Militia, 2,
     {"-----", "-----", "--@--", "-----", "-----"},
     {"..+..", ".+++.", "++.++", ".+++.", "..+.."}},
    {"FootWadesARiverAtTwo", Militia, 2,
     {"-----", "--@r-", "---r-", "-----"},
     {".+++.", "++.+.", ".++..", "..+.."}},
    {"MountedCannotEnterRiverOrMountainAndPaysTwoInForest", Scout, 3,
     {"--r---", "-G@---", "--m---", "------"},
     {".+.++.", "++.+++", ".+.++.", "...+.."}},
    {"SiegePaysTwoOnGrassAndOneOnStreet", Catapult, 3,
     {"sssss", "-s@s-", "-----"},
     {"+++++", "++.++", ".+++."}},
    {"UnitsBlockTheWayAndTheirTiles", Warrior, 3,
     {"-----", "-o@o-", "--o--", "-----"},
     {"+++++", ".....", ".....", "....."}},
    {"TheMapEdgeEndsTheWalk", Militia, 2,
     {"@---", "----", "----"},
     {".++.", "++..", "+..."}},
    {"NoPointsNoReach", Knight, 0,
     {"---", "-@-", "---"},
     {"...", "...", "..."}},
};
// clang-format on

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

int tileCode(char letter) {
    switch (letter) {
    case 'G':
        return Forest;
    case 'r':
        return RiverFirst;
    case 's':
        return StreetFirst;
    case 'm':
        return Mountain;
    default:
        return Grassland;
    }
}

// Lays the picture on a grassland map, places the units, and selects the walker (red slot 0).
void lay(TestMatch& t, const ReachCase& c) {
    int other = 1;
    for (int y = 0; y < static_cast<int>(c.map.size()); ++y)
        for (int x = 0; x < static_cast<int>(c.map[y].size()); ++x) {
            char letter = c.map[y][x];
            t.m.war.board->setTile(x, y, tileCode(letter));
            if (letter == '@') t.place(0, 0, c.kind, x, y).movePoints = c.movePoints;
            if (letter == 'o') t.place(other % 2, other, Militia, x, y), ++other;
        }
    t.select(0, 0);
}

Tiles expected(const ReachCase& c) {
    Tiles tiles;
    for (int y = 0; y < static_cast<int>(c.reach.size()); ++y)
        for (int x = 0; x < static_cast<int>(c.reach[y].size()); ++x)
            if (c.reach[y][x] == '+') tiles.insert({x, y});
    return tiles;
}

Tiles reached(const Match& m, const Unit& unit) {
    TileSet reach = reachableTiles(m.war, unit);
    Tiles tiles;
    for (int y = 0; y < m.war.board->height(); ++y)
        for (int x = 0; x < m.war.board->width(); ++x)
            if (reach.contains(x, y)) tiles.insert({x, y});
    EXPECT_EQ(reach.size(), static_cast<int>(tiles.size()));
    return tiles;
}

// Every tile the arrow keys can walk the unit to in Move, trying every order of up to `presses`
// presses from the same start.
Tiles walked(TestMatch& t, int presses) {
    const Unit start = t.m.war.units[0][0];
    const int keys[4] = {KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_UP};
    Tiles tiles;
    int sequences = 1;
    for (int i = 0; i < presses; ++i)
        sequences *= 4;
    for (int sequence = 0; sequence < sequences; ++sequence) {
        t.m.war.units[0][0] = start;
        int code = sequence;
        for (int press = 0; press < presses; ++press, code /= 4) {
            t.m.state = MatchState::Move;
            t.tapKey(keys[code % 4]);
            const Unit& unit = t.m.war.units[0][0];
            if (unit.x != start.x || unit.y != start.y) tiles.insert({unit.x, unit.y});
        }
    }
    t.m.war.units[0][0] = start;
    return tiles;
}

class Reach : public testing::TestWithParam<ReachCase> {};

TEST_P(Reach, CountsTerrainCostsAndOccupiedTilesAsTheArrowKeysDo) {
    const ReachCase& c = GetParam();
    TestMatch t(TestMap(20, 11));
    lay(t, c);
    const Tiles want = expected(c);
    EXPECT_EQ(reached(t.m, t.m.war.units[0][0]), want);
    // Each step costs a point at least, so every walk is at most movePoints presses long.
    EXPECT_EQ(walked(t, c.movePoints), want) << "the step in Move follows the same rule";
}

INSTANTIATE_TEST_SUITE_P(Reach, Reach, testing::ValuesIn(reachCases),
                         [](const testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

TEST(Reach, ADeadUnitReachesNothingAndAStepCountsUnitsOnlyWhenAsked) {
    TestMatch t(TestMap(20, 11));
    Unit& walker = t.place(0, 0, Scout, 5, 5);
    t.place(1, 0, Militia, 6, 5);
    t.m.war.board->setTile(4, 5, Forest);
    EXPECT_EQ(stepCost(t.m.war, walker, 6, 5), 0) << "another unit stands there";
    EXPECT_EQ(stepCost(t.m.war, walker, 6, 5, Occupants::Ignore), 1);
    EXPECT_EQ(stepCost(t.m.war, walker, 4, 5), 2);
    EXPECT_EQ(stepCost(t.m.war, walker, 5, -1), 0) << "off the map";
    walker.kill();
    EXPECT_EQ(reachableTiles(t.m.war, walker).size(), 0);
}

// The lowest rows: the map's last row is walked onto, and a unit on the row just below the map (the
// hidden unit chords can put one there) walks up onto it with the points it has.
TEST(Reach, TheLowestRowsAndTheRowBelowTheMap) {
    for (int row : {8, 9, 10, 11}) {
        TestMatch t(TestMap(20, 11));
        t.place(0, 0, Militia, 5, row).movePoints = 2;
        t.select(0, 0);
        Tiles want;
        for (int y = row - 2; y < 11; ++y)
            for (int x = 3; x <= 7; ++x) {
                const int distance = std::abs(x - 5) + std::abs(y - row);
                if (distance > 0 && distance <= 2) want.insert({x, y});
            }
        EXPECT_EQ(reached(t.m, t.m.war.units[0][0]), want) << "row " << row;
        EXPECT_EQ(walked(t, 2), want) << "row " << row << ": the step in Move follows the same rule";
    }
}

// --- Range -----------------------------------------------------------------------------------

struct RangeCase {
    int kind;
    int dx, dy;
    bool hits;
};

class Range : public testing::TestWithParam<RangeCase> {};

TEST_P(Range, ReachesTheDistancesOfItsKindAlongRowsAndColumns) {
    const RangeCase& c = GetParam();
    Unit attacker, target;
    attacker.spawn(10, 10, c.kind, 0);
    target.spawn(10 + c.dx, 10 + c.dy, Militia, 1);
    EXPECT_EQ(canStrike(attacker, 10, 10, target), c.hits);
    EXPECT_EQ(inRange(c.kind, 10, 10, 10 + c.dx, 10 + c.dy), c.hits);
    target.kill();
    EXPECT_FALSE(canStrike(attacker, 10, 10, target)) << "a dead unit is struck by nobody";
}

INSTANTIATE_TEST_SUITE_P(Range, Range,
                         testing::Values(RangeCase{Warrior, 1, 0, true}, RangeCase{Warrior, 0, -1, true},
                                         RangeCase{Warrior, 1, 1, false}, RangeCase{Knight, 2, 0, false},
                                         RangeCase{Catapult, 1, 0, false}, RangeCase{Catapult, 2, 0, true},
                                         RangeCase{Catapult, -2, 1, true}, RangeCase{Catapult, 0, 4, false},
                                         RangeCase{Trebuchet, 2, 0, false}, RangeCase{Trebuchet, 3, 0, true},
                                         RangeCase{Trebuchet, -3, -2, true},
                                         RangeCase{Trebuchet, 0, 6, false}));

// --- The marks on the map ----------------------------------------------------------------------

bool sameTile(BITMAP* a, BITMAP* b, int column, int row) {
    for (int y = row * 40; y < row * 40 + 40; ++y)
        for (int x = column * 40; x < column * 40 + 40; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
    return true;
}

BITMAP* composed(TestMatch& t, MatchState state) {
    t.m.state = state;
    composeMatchFrame(t.m);
    BITMAP* copy = create_bitmap(screenWidth, screenHeight);
    blit(backBuffer, copy, 0, 0, 0, 0, screenWidth, screenHeight);
    return copy;
}

TEST(Marks, MoveShadesExactlyTheReachableTiles) {
    TestMatch t(TestMap(20, 11));
    t.m.war.board->setTile(7, 5, RiverFirst);
    t.place(0, 0, Scout, 5, 5).movePoints = 3;
    t.place(1, 0, Militia, 5, 4);
    t.select(0, 0);
    BITMAP* plain = composed(t, MatchState::Browse);
    BITMAP* moving = composed(t, MatchState::Move);
    const TileSet reach = reachableTiles(t.m.war, t.m.war.units[0][0]);
    int shaded = 0;
    for (int row = 0; row < viewRowCount; ++row)
        for (int column = 0; column < viewColumns; ++column) {
            if (row == 5 && column == 5) continue; // the selection frame of Browse
            bool differs = !sameTile(plain, moving, column, row);
            EXPECT_EQ(differs, reach.contains(column, row)) << column << "/" << row;
            shaded += differs;
        }
    EXPECT_EQ(shaded, reach.size());
    EXPECT_GT(shaded, 8);
    destroy_bitmap(plain);
    destroy_bitmap(moving);
}

TEST(Marks, PickTargetOutlinesTheRangeAndMarksOnlyEnemiesThatCanBeStruck) {
    TestMatch t(TestMap(20, 11));
    t.place(0, 0, Catapult, 8, 5);
    t.place(1, 0, Militia, 10, 5); // distance 2: in range
    t.place(1, 1, Militia, 8, 6);  // distance 1: too close
    t.place(1, 2, Militia, 8, 9);  // distance 4: too far
    t.place(0, 1, Militia, 6, 5);  // own unit in range: no mark
    t.select(0, 0);
    BITMAP* plain = composed(t, MatchState::Browse);
    BITMAP* picking = composed(t, MatchState::PickTarget);
    const int red = makecol(255, 40, 20);
    auto bracketAt = [&](int x, int y) { return getpixel(picking, x * 40 + 2, y * 40 + 2) == red; };
    EXPECT_TRUE(bracketAt(10, 5));
    EXPECT_FALSE(bracketAt(8, 6));
    EXPECT_FALSE(bracketAt(8, 9));
    EXPECT_FALSE(bracketAt(6, 5));
    // The outline runs inside the ring's tiles along its border: the outer edge at distance 3 and
    // the inner edge against the tiles at distance 1; tiles off the ring are untouched.
    EXPECT_FALSE(sameTile(plain, picking, 11, 5)) << "distance 3, the ring's outer tile";
    EXPECT_TRUE(sameTile(plain, picking, 7, 5)) << "distance 1, the hole inside the ring";
    EXPECT_NE(getpixel(picking, 8 * 40 + 20, 3 * 40 + 39), getpixel(plain, 8 * 40 + 20, 3 * 40 + 39))
        << "the inner edge of the tile at distance 2 above";
    EXPECT_TRUE(sameTile(plain, picking, 13, 5)) << "distance 5";
    EXPECT_TRUE(sameTile(plain, picking, 3, 1));
    EXPECT_EQ(getpixel(picking, 12 * 40, 5 * 40 + 20), getpixel(plain, 12 * 40, 5 * 40 + 20));
    EXPECT_NE(getpixel(picking, 11 * 40 + 39, 5 * 40 + 20), getpixel(plain, 11 * 40 + 39, 5 * 40 + 20))
        << "the outer edge of the tile at distance 3";
    destroy_bitmap(plain);
    destroy_bitmap(picking);
}

} // namespace
