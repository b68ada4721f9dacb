// Scrolling, map clicks, the next-unit search and walking units step by step.
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

namespace {
// --- Scrolling -------------------------------------------------------------------------------

struct ScrollCase {
    const char* name;
    int mapWidth, mapHeight;
    int startX, startY;
    int scancode; // -1: the pointer does the pushing
    int mouseX, mouseY;
    int dx, dy; // direction of the expected movement, 0, 0 when nothing may move
    int limit;  // where the movement stops
};

// Each row is one direction, by a key or by the pointer in an edge band. The limits follow from
// the map size: 40 columns stop at 20 and 30 rows stop at 19. The pointer bands end between x 793
// and 794 on the right and between 5 and 6 on the left. On a 20 by 11 map, even a held key moves
// nothing. The limit of a row with dx and dy both 0 is never read.
const ScrollCase scrollCases[] = {
    {"RightKey", 40, 11, 0, 0, KEY_RIGHT, 400, 300, 1, 0, 20},
    {"RightEdge", 40, 11, 0, 0, -1, 794, 300, 1, 0, 20},
    {"JustInsideRightEdge", 40, 11, 0, 0, -1, 793, 300, 0, 0, 0},
    {"LeftKey", 40, 11, 20, 0, KEY_LEFT, 400, 300, -1, 0, 0},
    {"LeftEdge", 40, 11, 20, 0, -1, 5, 300, -1, 0, 0},
    {"JustInsideLeftEdge", 40, 11, 20, 0, -1, 6, 300, 0, 0, 20},
    {"DownKey", 20, 30, 0, 0, KEY_DOWN, 400, 300, 0, 1, 19},
    {"BottomEdgeInPanel", 20, 30, 0, 0, -1, 400, 594, 0, 1, 19},
    {"UpKey", 20, 30, 0, 19, KEY_UP, 400, 300, 0, -1, 0},
    {"TopEdge", 20, 30, 0, 19, -1, 400, 0, 0, -1, 0},
    {"SmallMapDoesNotScroll", 20, 11, 0, 0, KEY_RIGHT, 400, 300, 0, 0, 0},
};

// GoogleTest calls this to print a failing parameter, so failures name the case instead of dumping
// the struct's bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class Scrolling : public testing::TestWithParam<ScrollCase> {};

TEST_P(Scrolling, MovesOneTileEverySecondTickUpToTheEdge) {
    const ScrollCase& c = GetParam();
    TestMatch t(TestMap(c.mapWidth, c.mapHeight));
    t.m.scrollX = c.startX;
    t.m.scrollY = c.startY;
    // Every case starts from its own pointer position. Key cases keep it at 400, 300, away from
    // every edge band, so only the key pressed next can push.
    releaseAll(c.mouseX, c.mouseY);
    if (c.scancode >= 0) press(c.scancode);
    // Sixty ticks cover the slowest case, 20 moves, which ends on tick 39. The rest of the ticks
    // then check that the view holds at the limit.
    for (int tick = 1; tick <= 60; ++tick) {
        t.tick();
        int moves = (tick + 1) / 2; // ticks 1, 3, 5, ... move
        int expectX = c.startX, expectY = c.startY;
        // The clamp depends on direction. LeftKey from 20 at tick 5 gives moves 3, so 17. From
        // tick 39 on, max keeps it at 0.
        if (c.dx != 0)
            expectX = c.dx > 0 ? std::min(c.startX + moves, c.limit) : std::max(c.startX - moves, c.limit);
        if (c.dy != 0)
            expectY = c.dy > 0 ? std::min(c.startY + moves, c.limit) : std::max(c.startY - moves, c.limit);
        // ASSERT stops at the first wrong tick, so one fault is not reported sixty times.
        ASSERT_EQ(t.m.scrollX, expectX) << "tick " << tick;
        ASSERT_EQ(t.m.scrollY, expectY) << "tick " << tick;
    }
}

// Instances are named after the case, as Browse/Scrolling.RightEdge. The names hold only letters,
// as test names need.
INSTANTIATE_TEST_SUITE_P(Browse, Scrolling, testing::ValuesIn(scrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Thirty-eight ticks give (38 + 1) / 2 = 19 moves, and the thirty-ninth gives the twentieth, which
// is the limit on a 40-wide map.
TEST(Scrolling, RightReachesTwentyOnTheThirtyNinthTick) {
    TestMatch t(TestMap(40, 11));
    press(KEY_RIGHT);
    for (int tick = 1; tick <= 38; ++tick)
        t.tick();
    EXPECT_EQ(t.m.scrollX, 19);
    t.tick();
    EXPECT_EQ(t.m.scrollX, 20);
}

// Five ticks scroll three tiles (ticks 1, 3 and 5), while the cursor stays on the unit at 3 and
// slot 0 stays selected.
TEST(Scrolling, CursorAndSelectionStayPut) {
    TestMatch t(TestMap(40, 11));
    t.place(0, 0, Militia, 3, 3);
    t.select(0, 0);
    press(KEY_RIGHT);
    for (int i = 0; i < 5; ++i)
        t.tick();
    EXPECT_EQ(t.m.scrollX, 3);
    EXPECT_EQ(t.m.war.cursorX, 3);
    EXPECT_EQ(t.m.war.selSlot, 0);
}

// --- Map clicks ------------------------------------------------------------------------------

TEST(MapClick, EmptyTileMovesTheCursorAndSelectsNothing) {
    TestMatch t(TestMap(40, 30));
    t.place(0, 4, Knight, 2, 2);
    t.select(0, 4);
    t.m.scrollX = 5;
    t.m.scrollY = 7;
    t.m.recheckAttack = t.m.recheckCapture = 0;
    // With 40-pixel tiles, 130 / 40 = 3 and 95 / 40 = 2. Adding the scroll 5, 7 puts the cursor on
    // map tile 8, 9.
    t.click(130, 95); // tile 3, 2 of the view
    EXPECT_EQ(t.m.war.cursorX, 8);
    EXPECT_EQ(t.m.war.cursorY, 9);
    EXPECT_EQ(t.m.war.selPlayer, 0);
    EXPECT_EQ(t.m.war.selSlot, emptySlot);
    EXPECT_EQ(t.m.cursorTile, Grassland);
}

TEST(MapClick, SelectsAUnitOfEitherPlayerButOnlyOwnUnitsMove) {
    TestMatch t{TestMap{}};
    t.place(1, 6, Scout, 4, 2);
    // A point inside tile 4, 2 selects player 1's unit, and the selection raises both recheck
    // flags.
    t.click(4 * 40 + 10, 2 * 40 + 10);
    EXPECT_EQ(t.m.war.selPlayer, 1);
    EXPECT_EQ(t.m.war.selSlot, 6);
    EXPECT_EQ(t.m.recheckAttack, 1);
    EXPECT_EQ(t.m.recheckCapture, 1);
    // ENTER on the other player's unit leaves the match in Browse.
    t.tapKey(KEY_ENTER);
    EXPECT_EQ(t.m.state, MatchState::Browse);

    t.place(0, 2, Scout, 5, 2);
    // Pixel 39 is the last one of tile 5, so the click still lands on tile 5, 2.
    t.click(5 * 40 + 39, 2 * 40 + 39);
    EXPECT_EQ(t.m.war.selPlayer, 0);
    EXPECT_EQ(t.m.war.selSlot, 2);
    t.tapKey(KEY_ENTER);
    EXPECT_EQ(t.m.state, MatchState::Move);
}

// --- The next unit ---------------------------------------------------------------------------

TEST(NextUnit, SearchesFromTheSharedIndexAndWraps) {
    TestMatch t(TestMap(60, 40));
    t.place(0, 3, Militia, 50, 30);
    t.place(0, 7, Scout, 2, 2);
    t.place(1, 5, Scout, 9, 9); // the other player's units are never chosen
    t.m.war.nextUnitIndex = 5;
    // The search starts at the shared index 5 and finds slot 7. The index becomes 8, one past the
    // found slot.
    t.tapKey(KEY_U);
    EXPECT_EQ(t.m.war.selSlot, 7);
    EXPECT_EQ(t.m.war.nextUnitIndex, 8);
    EXPECT_EQ(t.m.war.cursorX, 2);
    EXPECT_EQ(t.m.scrollX, 0);
    // From 8 the search passes the end, wraps to slot 3 and leaves the index at 4. Player 1's slot
    // 5 is skipped.
    t.tapKey(KEY_U);
    EXPECT_EQ(t.m.war.selPlayer, 0);
    EXPECT_EQ(t.m.war.selSlot, 3);
    EXPECT_EQ(t.m.war.nextUnitIndex, 4);
    EXPECT_EQ(t.m.war.cursorX, 50);
    EXPECT_EQ(t.m.war.cursorY, 30);
    // For the unit at 50, 30, the view starts 10 columns and 5 rows before it: 40, 25. The unit at
    // 2, 2 left the scroll at 0.
    EXPECT_EQ(t.m.scrollX, 40); // centred on the unit
    EXPECT_EQ(t.m.scrollY, 25);
}

TEST(NextUnit, NoUnitLeftShowsTheNoticeAfterOneRound) {
    BoxLog log;
    TestMatch t{TestMap{}};
    scriptBoxes(log);
    t.place(0, 49, Warrior, 6, 6);
    // After slot 49 the index wraps to 0. A found unit raises no notice.
    t.tapKey(KEY_U);
    EXPECT_EQ(t.m.war.selSlot, 49);
    EXPECT_EQ(t.m.war.nextUnitIndex, 0);
    EXPECT_TRUE(log.messages.empty());

    t.m.war.units[0][49].clearMovePoints();
    t.m.war.cursorX = 1;
    // With no points left, the search goes round once without a match. It shows the notice and
    // changes neither the index, the selection nor the cursor.
    t.tapKey(KEY_U);
    EXPECT_EQ(log.messages, std::vector<std::string>{"No unit availible."});
    EXPECT_EQ(t.m.war.nextUnitIndex, 0);
    EXPECT_EQ(t.m.war.selSlot, 49) << "selection and cursor stay";
    EXPECT_EQ(t.m.war.cursorX, 1);
}

TEST(NextUnit, HeldKeySearchesOnce) {
    TestMatch t{TestMap{}};
    t.place(0, 1, Militia, 1, 1);
    t.place(0, 2, Militia, 2, 1);
    // Four ticks with U held select only once. A release and a fresh press are needed to move on
    // to slot 2.
    press(KEY_U);
    for (int i = 0; i < 4; ++i)
        t.tick();
    EXPECT_EQ(t.m.war.selSlot, 1);
    press(KEY_U, false);
    t.tick();
    press(KEY_U);
    t.tick();
    EXPECT_EQ(t.m.war.selSlot, 2);
}

TEST(NextUnit, PanelClickOnlyWorksWithNothingSelected) {
    TestMatch t{TestMap{}};
    t.place(0, 0, Militia, 1, 1);
    t.place(0, 1, Militia, 2, 1);
    // The panel click selects the first own unit but does not set the U key's latch.
    t.click(180, 500);
    EXPECT_EQ(t.m.war.selSlot, 0);
    EXPECT_EQ(t.m.latch.nextUnit, 0) << "a click leaves the key's latch alone";
    // With a unit already selected, the click does nothing. A U press, whose search continues past
    // slot 0, still reaches slot 1.
    t.click(180, 500);
    EXPECT_EQ(t.m.war.selSlot, 0) << "a living unit is selected";
    t.tapKey(KEY_U);
    EXPECT_EQ(t.m.war.selSlot, 1);
}

// --- Walking ---------------------------------------------------------------------------------

// Puts the unit in Move through ENTER.
void enterMove(TestMatch& t, int player, int slot) {
    t.select(player, slot);
    t.tapKey(KEY_ENTER);
    // A failing ASSERT only returns from this helper, and the calling test then goes on.
    ASSERT_EQ(t.m.state, MatchState::Move);
}

struct StepCase {
    const char* name;
    int kind;
    int terrain;
    int cost; // 0: the step is refused
};

const StepCase stepCases[] = {
    {"MilitiaStreet", Militia, StreetFirst, 1},     {"MilitiaRiver", Militia, RiverFirst + 3, 2},
    {"WarriorMountain", Warrior, Mountain, 2},      {"WarriorForest", Warrior, Forest, 1},
    {"ScoutBridge", Scout, BridgeFirst, 1},         {"KnightForest", Knight, Forest, 2},
    {"KnightRiver", Knight, RiverFirst, 0},         {"CataphractMountain", Cataphract, Mountain, 0},
    {"CatapultForest", Catapult, Forest, 3},        {"CatapultGrass", Catapult, Grassland, 2},
    {"TrebuchetVillage", Trebuchet, RedVillage, 1}, {"TrebuchetRiver", Trebuchet, RiverFirst, 0},
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class Step : public testing::TestWithParam<StepCase> {};

TEST_P(Step, PaysTheTerrainCostOfTheClass) {
    const StepCase& c = GetParam();
    TestMap map;
    // Only the tile east of the unit is changed. One tick with RIGHT held tries exactly one step
    // onto it. CatapultForest, for example, spends 3 points there.
    map.set(6, 5, c.terrain);
    TestMatch t(map);
    Unit& unit = t.place(0, 0, c.kind, 5, 5);
    enterMove(t, 0, 0);
    press(KEY_RIGHT);
    t.tick();
    int full = unitKinds[c.kind].movePoints;
    if (c.cost > 0) {
        EXPECT_EQ(unit.x, 6);
        EXPECT_EQ(unit.movePoints, full - c.cost);
        EXPECT_EQ(t.m.war.cursorX, 6);
        EXPECT_EQ(t.m.cursorTile, c.terrain);
        EXPECT_EQ(t.m.war.fieldsMoved[0], 1);
        // Siege units are marked as acted after a step, and other classes are not.
        EXPECT_EQ(unit.acted, classOfKind(c.kind) == UnitClass::Siege ? 1 : 0) << "only siege units are spent by moving";
    } else {
        EXPECT_EQ(unit.x, 5);
        EXPECT_EQ(unit.movePoints, full);
        EXPECT_EQ(t.m.war.fieldsMoved[0], 0);
    }
    // A refused step still latches RIGHT and raises both recheck flags, just as a taken step does.
    EXPECT_EQ(t.m.latch.right, 1);
    EXPECT_EQ(t.m.recheckAttack, 1);
    EXPECT_EQ(t.m.recheckCapture, 1);
}

INSTANTIATE_TEST_SUITE_P(Move, Step, testing::ValuesIn(stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Walking, TooFewPointsForTheTileRefuseTheStep) {
    // A Militia with 1 point beside a river (cost 2); the grass behind it keeps it from being spent.
    TestMap map;
    map.set(6, 5, RiverFirst);
    TestMatch t(map);
    Unit& unit = t.place(0, 0, Militia, 5, 5);
    unit.movePoints = 1;
    enterMove(t, 0, 0);
    // A river costs 2 against 1 point left, so the step is refused and Move stays open.
    t.tapKey(KEY_RIGHT);
    EXPECT_EQ(unit.x, 5);
    EXPECT_EQ(unit.movePoints, 1);
    EXPECT_EQ(t.m.war.fieldsMoved[0], 0);
    EXPECT_EQ(t.m.state, MatchState::Move);
    t.tapKey(KEY_LEFT);
    EXPECT_EQ(unit.x, 4) << "grass costs what it has left";
    EXPECT_EQ(unit.movePoints, 0);
}

TEST(Walking, OneStepPerPressHoweverLongTheKeyIsHeld) {
    TestMatch t{TestMap{}};
    Unit& unit = t.place(0, 0, Scout, 2, 5);
    enterMove(t, 0, 0);
    press(KEY_RIGHT);
    for (int i = 0; i < 6; ++i)
        t.tick();
    EXPECT_EQ(unit.x, 3);
    press(KEY_RIGHT, false);
    t.tick();
    press(KEY_RIGHT);
    t.tick();
    EXPECT_EQ(unit.x, 4);
    // Two grass steps take the Scout from 8 to 6 points. Holding the key for six ticks counted as
    // one press.
    EXPECT_EQ(unit.movePoints, 6);
    EXPECT_EQ(t.m.war.fieldsMoved[0], 2);
}

TEST(Walking, OccupiedTilesAndTheMapEdgeRefuseTheStepForFree) {
    TestMatch t{TestMap{}};
    Unit& unit = t.place(0, 0, Knight, 0, 5);
    t.place(0, 1, Militia, 1, 5); // own unit to the right
    t.place(1, 0, Militia, 0, 6); // enemy below
    enterMove(t, 0, 0);
    // Right is the own unit, down is the enemy and left is the map edge. None of the three taps
    // costs a point, so the Knight keeps 5.
    for (int scancode : {KEY_RIGHT, KEY_DOWN, KEY_LEFT})
        t.tapKey(scancode);
    EXPECT_EQ(unit.x, 0);
    EXPECT_EQ(unit.y, 5);
    EXPECT_EQ(unit.movePoints, 5);
    EXPECT_EQ(t.m.state, MatchState::Move);
    t.tapKey(KEY_UP);
    EXPECT_EQ(unit.y, 4);
}

TEST(Walking, TwoKeysStepRightBeforeDown) {
    TestMatch t{TestMap{}};
    Unit& unit = t.place(0, 0, Scout, 5, 5);
    t.place(1, 0, Militia, 6, 6); // blocks the second step whichever comes first
    enterMove(t, 0, 0);
    press(KEY_RIGHT);
    press(KEY_DOWN);
    // Right is tried before down within a tick. After the step to 6, 5, the enemy at 6, 6 blocks
    // the down step.
    t.tick();
    EXPECT_EQ(unit.x, 6);
    EXPECT_EQ(unit.y, 5);
    t.place(1, 0, Militia, 0, 0); // out of the way
    press(KEY_RIGHT, false);
    press(KEY_DOWN, false);
    t.tick();
    press(KEY_RIGHT);
    press(KEY_DOWN);
    // With the enemy moved away, both keys step in one tick: right to 7, 5, then down to 7, 6.
    // Together with the first step, that makes 3 fields.
    t.tick();
    EXPECT_EQ(unit.x, 7);
    EXPECT_EQ(unit.y, 6);
    EXPECT_EQ(t.m.war.cursorX, 7);
    EXPECT_EQ(t.m.war.cursorY, 6);
    EXPECT_EQ(t.m.war.fieldsMoved[0], 3);
}

TEST(Walking, ParkingKeepsThePointsAndTheViewFollows) {
    TestMatch t(TestMap(60, 40));
    Unit& unit = t.place(0, 0, Scout, 30, 20);
    enterMove(t, 0, 0);
    t.tapKey(KEY_RIGHT);
    // The view follows the unit at 31, 20 and starts 10 columns and 5 rows before it.
    EXPECT_EQ(t.m.scrollX, 21);
    EXPECT_EQ(t.m.scrollY, 15);
    // ENTER parks the unit back in Browse with the 7 points it has left. A second ENTER resumes
    // walking.
    t.tapKey(KEY_ENTER);
    EXPECT_EQ(t.m.state, MatchState::Browse);
    EXPECT_EQ(unit.movePoints, 7);
    t.tapKey(KEY_ENTER);
    EXPECT_EQ(t.m.state, MatchState::Move) << "a parked unit may walk on";
}

TEST(Walking, HeldEnterDoesNotParkAtOnce) {
    TestMatch t{TestMap{}};
    t.place(0, 0, Scout, 5, 5);
    t.select(0, 0);
    press(KEY_ENTER);
    // The first tick enters Move. ENTER is still held on the next two ticks, and it does not park.
    for (int i = 0; i < 3; ++i)
        t.tick();
    EXPECT_EQ(t.m.state, MatchState::Move);
}

struct ExhaustionCase {
    const char* name;
    int kind;
    int points;
    int east, west, south, north; // terrain of the neighbours (-1: leave grassland)
    bool keepsPoints;
};

// Siege costs from the step table decide the last two rows. With 1 point, grass (cost 2) and
// forest (cost 3) are all too dear. With 2 points, the grass to the north is affordable.
const ExhaustionCase exhaustionCases[] = {
    {"MountedAmongRiversAndMountains", Scout, 8, RiverFirst, Mountain, RiverFirst + 1, Mountain, false},
    {"FootWithOnePointBetweenRivers", Militia, 1, RiverFirst, RiverFirst, RiverFirst, RiverFirst, false},
    {"FootWithOnePointAndAStreet", Militia, 1, RiverFirst, RiverFirst, StreetFirst, RiverFirst, true},
    {"SiegeWithOnePointOnGrass", Catapult, 1, Grassland, Grassland, Grassland, Forest, false},
    {"SiegeWithTwoPointsOnGrass", Catapult, 2, Forest, Forest, Forest, Grassland, true},
};

void PrintTo(const ExhaustionCase& c, std::ostream* os) {
    *os << c.name;
}

class Exhaustion : public testing::TestWithParam<ExhaustionCase> {};

TEST_P(Exhaustion, NoAffordableNeighbourEndsTheWalkInTheSameTick) {
    const ExhaustionCase& c = GetParam();
    TestMap map;
    map.set(6, 5, c.east);
    map.set(4, 5, c.west);
    map.set(5, 6, c.south);
    map.set(5, 4, c.north);
    TestMatch t(map);
    Unit& unit = t.place(0, 0, c.kind, 5, 5);
    unit.movePoints = c.points;
    t.select(0, 0);
    press(KEY_ENTER);
    // The walk ends on the first Move tick itself. The points are zeroed and Browse returns when
    // no neighbour is affordable.
    t.tick(); // Browse: enter Move
    t.tick(); // Move: the first tick
    EXPECT_EQ(unit.movePoints, c.keepsPoints ? c.points : 0);
    EXPECT_EQ(t.m.state, c.keepsPoints ? MatchState::Move : MatchState::Browse);
}

INSTANTIATE_TEST_SUITE_P(Move, Exhaustion, testing::ValuesIn(exhaustionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Walking, UnitsOnAffordableNeighboursDoNotExhaust) {
    TestMatch t{TestMap{}};
    Unit& unit = t.place(0, 0, Militia, 5, 5);
    t.place(1, 0, Militia, 6, 5);
    t.place(1, 1, Militia, 4, 5);
    t.place(1, 2, Militia, 5, 6);
    t.place(1, 3, Militia, 5, 4);
    enterMove(t, 0, 0);
    t.tick();
    // Units on all four grass neighbours block the steps, but the Militia keeps its 4 points and
    // stays in Move.
    EXPECT_EQ(unit.movePoints, 4);
    EXPECT_EQ(t.m.state, MatchState::Move);
}

TEST(Walking, SpendingTheLastPointReturnsToBrowse) {
    TestMatch t{TestMap{}};
    Unit& unit = t.place(0, 0, Warrior, 5, 5);
    enterMove(t, 0, 0);
    t.tapKey(KEY_LEFT);
    t.tapKey(KEY_LEFT);
    EXPECT_EQ(t.m.state, MatchState::Move);
    press(KEY_LEFT);
    // The Warrior spends its third and last point on this step, which sends it straight back to
    // Browse.
    t.tick();
    EXPECT_EQ(unit.movePoints, 0);
    EXPECT_EQ(t.m.state, MatchState::Browse);
    press(KEY_LEFT, false);
    // With 0 points, ENTER no longer opens Move.
    t.tapKey(KEY_ENTER);
    EXPECT_EQ(t.m.state, MatchState::Browse) << "no points, no Move";
}

TEST(Walking, NoUnitNoMove) {
    TestMatch t{TestMap{}};
    t.tapKey(KEY_ENTER);
    EXPECT_EQ(t.m.state, MatchState::Browse);
    // Without a selected unit, ENTER is not even latched.
    EXPECT_EQ(enterLatch, 0);
}
} // namespace
