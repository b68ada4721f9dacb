// Ending a turn: the hand-over in its order, income, fresh move points, repairs and the day limit.
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

namespace {
// 60 x 40 with red's castle near the top-left and blue's near the bottom-right, one village each.
TestMap twoCastles() {
    TestMap map(60, 40);
    map.set(3, 3, RedCastle);
    map.set(55, 35, BlueCastle);
    map.set(4, 3, RedVillage);
    map.set(54, 35, BlueVillage);
    map.set(53, 35, BlueBarracks);
    return map;
}

void endTurn(TestMatch& t) {
    t.tapKey(KEY_R); // enters EndRound; the hand-over runs in the next tick
}

// At the start red holds 2000 and blue 0; the hand-over pays blue 3000 for its castle, village and
// barracks, and red's next turn brings red another 2000.
TEST(EndRound, FirstHandOverGivesBlueItsCastleViewAndItsIncome) {
    TestMatch t{twoCastles()};
    EXPECT_EQ(t.m.war.money[0], 2000);
    EXPECT_EQ(t.m.war.money[1], 0);
    EXPECT_EQ(t.m.scrollX, 0);
    EXPECT_EQ(t.m.otherScrollX, 40);
    EXPECT_EQ(t.m.otherScrollY, 29);
    // Moving red's view here lets the test see that the hand-over keeps red's view and gives it
    // back when red's turn comes again.
    t.m.scrollX = 7; // red looks elsewhere before it ends its turn

    press(KEY_R);
    t.tick();
    EXPECT_EQ(t.m.state, MatchState::EndRound);
    // Clearing both flags first means the 1s checked after the hand-over can only have been set by
    // the hand-over itself.
    t.m.recheckAttack = t.m.recheckCapture = 0;
    t.tick(); // R still held: the hand-over runs, the entry does not fire again
    EXPECT_EQ(t.m.state, MatchState::Browse);
    EXPECT_EQ(t.m.war.currentPlayer, 1);
    EXPECT_EQ(t.m.war.day, 1);
    EXPECT_EQ(t.m.scrollX, 40);
    EXPECT_EQ(t.m.scrollY, 29);
    // The views are swapped: blue now looks at its own castle view, and red's scroll of 7 is kept
    // for red.
    EXPECT_EQ(t.m.otherScrollX, 7);
    EXPECT_EQ(t.m.war.money[1], 3000);
    EXPECT_EQ(t.m.war.money[0], 2000);
    EXPECT_EQ(t.m.recheckAttack, 1);
    EXPECT_EQ(t.m.recheckCapture, 1);
    t.tick();
    EXPECT_EQ(t.m.state, MatchState::Browse) << "R held since the last hand-over does not end blue's turn";

    // The release and one tick clear the latch on R, so the key can end a turn again.
    press(KEY_R, false);
    t.tick();
    endTurn(t);
    EXPECT_EQ(t.m.war.currentPlayer, 0);
    EXPECT_EQ(t.m.war.day, 2);
    EXPECT_EQ(t.m.scrollX, 7);
    EXPECT_EQ(t.m.war.money[0], 4000);
}

TEST(EndRound, TheButtonEndsTheTurnWhateverIsSelected) {
    TestMatch t{twoCastles()};
    t.place(0, 0, Militia, 5, 5);
    t.select(0, 0);
    // The end-turn button ends the turn even with red's Knight selected, and its click alone is
    // enough to enter EndRound.
    t.click(700, 470);
    EXPECT_EQ(t.m.state, MatchState::EndRound);
    t.tick();
    EXPECT_EQ(t.m.war.currentPlayer, 1);
    EXPECT_EQ(t.m.war.selPlayer, 0) << "the selection survives the hand-over";
    EXPECT_EQ(t.m.war.selSlot, 0);
    EXPECT_EQ(t.m.war.cursorX, 5);
}

// Only blue's units are refilled here, including a Catapult bought last turn that had no points
// and had acted; red's Knight keeps its spent state.
TEST(EndRound, OnlyTheNewPlayersUnitsGetTheirPointsBack) {
    TestMatch t{twoCastles()};
    Unit& redKnight = t.place(0, 0, Knight, 5, 5);
    Unit& blueScout = t.place(1, 0, Scout, 50, 30);
    Unit& bought = t.m.war.units[1][1];
    // Spawned straight into slot 1 rather than placed, to stand for a unit bought during the turn.
    bought.spawn(51, 30, Catapult, 1); // bought last turn: no points, acted
    redKnight.movePoints = 1;
    redKnight.acted = 1;
    blueScout.movePoints = 2;
    endTurn(t);
    EXPECT_EQ(blueScout.movePoints, 8);
    EXPECT_EQ(bought.movePoints, 6);
    EXPECT_EQ(bought.acted, 0);
    EXPECT_EQ(redKnight.movePoints, 1);
    EXPECT_EQ(redKnight.acted, 1);
    // Slot 2 was never spawned, and the hand-over leaves its -1 alone.
    EXPECT_EQ(t.m.war.units[1][2].movePoints, -1) << "empty slots stay empty";
}

struct RepairCase {
    const char* name;
    int player; // whose turn begins
    int kind;
    int life;
    int tile;
    int money;
    int lifeAfter;
    int moneyAfter;
};

// With this, gtest prints a failing parameter by its case name rather than as raw bytes.
void PrintTo(const RepairCase& c, std::ostream* os) {
    *os << c.name;
}

// A repair adds up to 20 life, and the unit must have the kind's whole 20-point price on hand
// before any of it is done; it then pays only for the points it heals. Militia 81 to 100 heals 19
// of 20 points of 200, so it pays 190. Knight 95 to 100 pays 5/20 of 3200, which is 800, while
// 3199 buys nothing. Trebuchet 99 to 100 pays 150 of its 3000 with exactly 3000 on hand.
const RepairCase repairCases[] = {
    {"MilitiaSixtyOnVillage", 0, Militia, 60, RedVillage, 1000, 80, 800},
    {"MilitiaEightyGetsTwenty", 0, Militia, 80, RedVillage, 1000, 100, 800},
    {"MilitiaEightyOneOnBarracks", 0, Militia, 81, RedBarracks, 1000, 100, 810},
    {"KnightShortOfTheFullPrice", 1, Knight, 95, BlueCastle, 3199, 95, 3199},
    {"KnightWithTheFullPrice", 1, Knight, 95, BlueCastle, 3200, 100, 2400},
    {"CatapultFortyOnCastle", 0, Catapult, 40, RedCastle, 5000, 60, 3800},
    {"TrebuchetNinetyNine", 1, Trebuchet, 99, BlueVillage, 3000, 100, 2850},
    {"NeutralVillage", 0, Militia, 50, NeutralVillage, 1000, 50, 1000},
    {"EnemyCastle", 0, Militia, 50, BlueCastle, 1000, 50, 1000},
    {"EnemyBarracks", 1, Warrior, 50, RedBarracks, 1000, 50, 1000},
    {"PlainGrass", 0, Militia, 50, Grassland, 1000, 50, 1000},
    {"FullLifeIsNeverCharged", 0, Knight, 100, RedCastle, 9000, 100, 9000},
};

class Repair : public testing::TestWithParam<RepairCase> {};

TEST_P(Repair, PatchesUpUnitsOnOwnBuildingsAtTheExactPrice) {
    const RepairCase& c = GetParam();
    TestMap map;
    map.set(5, 5, c.tile);
    // The second argument is the income. With 0, only repairs change the money.
    TestMatch t(map, 0); // no income, so only repairs change the money
    Unit& unit = t.place(c.player, 3, c.kind, 5, 5);
    unit.life = c.life;
    // The other side is made current, so the single hand-over tick begins c.player's turn, and
    // that is when repairs are paid.
    t.m.war.currentPlayer = c.player ^ 1;
    t.m.war.money[c.player] = c.money;
    t.m.state = MatchState::EndRound;
    t.tick();
    EXPECT_EQ(t.m.war.currentPlayer, c.player);
    EXPECT_EQ(unit.life, c.lifeAfter);
    EXPECT_EQ(t.m.war.money[c.player], c.moneyAfter);
    EXPECT_EQ(t.m.war.moneySpent[c.player], c.money - c.moneyAfter);
    // The match keeps its own copy of the per-kind repair prices, and it must equal the kind
    // table.
    EXPECT_EQ(t.m.war.repairPrice[c.kind], unitKinds[c.kind].repairPrice);
}

// The case names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EndRound, Repair, testing::ValuesIn(repairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Slots are paid in ascending order: 900 covers the Warrior's 600 and the Militia's 200, leaving
// 100. That 100 is short of the Scout's 600 and of the last Militia's full 200, so both are
// skipped.
TEST(Repair, LowerSlotsArePaidFirstAndUnaffordableOnesAreSkipped) {
    TestMap map;
    for (int x = 0; x < 4; ++x)
        map.set(x, 0, RedVillage);
    TestMatch t(map, 0);
    Unit& warrior = t.place(0, 1, Warrior, 0, 0); // 600
    Unit& militia = t.place(0, 3, Militia, 1, 0); // 200
    Unit& scout = t.place(0, 7, Scout, 2, 0);     // 600
    Unit& lastOne = t.place(0, 9, Militia, 3, 0); // 200, only 5 points missing
    warrior.life = militia.life = scout.life = 50;
    lastOne.life = 95;
    t.m.war.currentPlayer = 1;
    t.m.war.money[0] = 900;
    t.m.state = MatchState::EndRound;
    t.tick();
    EXPECT_EQ(warrior.life, 70);
    EXPECT_EQ(militia.life, 70);
    EXPECT_EQ(scout.life, 50) << "100 left is not enough for 600";
    EXPECT_EQ(lastOne.life, 95) << "the full 200 is required even though 50 would do";
    EXPECT_EQ(t.m.war.money[0], 100);
    EXPECT_EQ(t.m.war.moneySpent[0], 800);
}

TEST(Repair, TwoTurnsOnAVillageHealAMilitiaFromSixty) {
    TestMap map;
    map.set(5, 5, RedVillage);
    TestMatch t(map, 0);
    Unit& unit = t.place(0, 0, Militia, 5, 5);
    unit.life = 60;
    t.m.war.money[0] = 1000;
    // Of the four hand-overs, the two that begin red's turn each repair 20 for 200: 60 to 80 to
    // 100, 400 in all.
    for (int turn = 0; turn < 4; ++turn) {
        t.m.state = MatchState::EndRound;
        t.tick();
    }
    EXPECT_EQ(unit.life, 100);
    EXPECT_EQ(t.m.war.money[0], 600);
    EXPECT_EQ(t.m.war.moneySpent[0], 400);
}

TEST(Repair, IncomeOfTheTurnPaysForIt) {
    // Red holds nothing but the village: income 1000 comes in before the repairs are paid.
    TestMap map;
    map.set(5, 5, RedVillage);
    // Red starts with 0, receives 1000 income for the village and then pays 200 for the repair,
    // which leaves 800.
    TestMatch t(map, 1000);
    Unit& unit = t.place(0, 0, Militia, 5, 5);
    unit.life = 60;
    t.m.war.money[0] = 0;
    t.m.war.currentPlayer = 1;
    t.m.state = MatchState::EndRound;
    t.tick();
    EXPECT_EQ(unit.life, 80);
    EXPECT_EQ(t.m.war.money[0], 800);
    EXPECT_EQ(t.m.war.moneySpent[0], 200);
}

TEST(DayLimit, BlueEndingTheLastDayEndsTheWarAfterAFullHandOver) {
    BoxLog log;
    TestMap map;
    map.set(5, 5, RedVillage);
    // The last argument sets the day limit at 30, as this test's name says.
    TestMatch t(map, 1000, 127, 30);
    scriptBoxes(log);
    Unit& unit = t.place(0, 0, Militia, 5, 5);
    unit.life = 50;
    // Zeroing the points lets the 4 checked after the final hand-over prove that it also refilled
    // them.
    unit.movePoints = 0;
    t.m.war.day = 30;
    t.m.state = MatchState::EndRound;
    t.tick(); // red ends day 30
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(t.m.war.warEnd, WarEnd::GoingOn);
    EXPECT_EQ(t.m.war.currentPlayer, 1);

    // Taken after red's own hand-over, so the difference counts only the final hand-over's income
    // and repair.
    int redMoney = t.m.war.money[0];
    t.m.state = MatchState::EndRound;
    t.tick(); // blue ends day 30
    EXPECT_EQ(log.messages, std::vector<std::string>{"There was no winner in this war."});
    EXPECT_EQ(t.m.war.warEnd, WarEnd::Over);
    EXPECT_EQ(t.m.war.winner, -1);
    EXPECT_EQ(t.m.war.day, 31);
    EXPECT_EQ(t.m.war.currentPlayer, 0);
    EXPECT_EQ(t.m.state, MatchState::Browse);
    EXPECT_EQ(t.m.war.money[0], redMoney + 1000 - 200) << "paid and repaired in that last hand-over";
    EXPECT_EQ(t.m.war.moneySpent[0], 200);
    EXPECT_EQ(unit.life, 70);
    EXPECT_EQ(unit.movePoints, 4);
}

// A default TestMatch has no day limit: day 500 passes to 501 and the war goes on.
TEST(DayLimit, NoLimitNeverEnds) {
    TestMatch t{TestMap{}};
    t.m.war.day = 500;
    t.m.war.currentPlayer = 1;
    t.m.state = MatchState::EndRound;
    t.tick();
    EXPECT_EQ(t.m.war.day, 501);
    EXPECT_EQ(t.m.war.warEnd, WarEnd::GoingOn);
}
} // namespace
