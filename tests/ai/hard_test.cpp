// The choices that make the Hard computer differ from Normal, each in a small war where the
// enemy's answer decides: Hard plays its turn out against that answer, Normal only weighs the
// enemy's reach.
#include "ai/headless.h"
#include "ai/players.h"
#include "rules/fight.h"
#include "small_war.h"

#include <gtest/gtest.h>

namespace {

// The small war without money: only the units on the map act.
class HardTest : public SmallWarTest {
  protected:
    void SetUp() override { beginSmallWar(0); }
};

// A knight's blow on a cataphract is worth more than the cataphract's answer and a quarter of what the
// blue trebuchet could take off it on any tile it can strike from: Normal strikes. The trebuchet's
// shot, played out, takes more than the blow gained: Hard keeps its knight out of range instead.
TEST_F(HardTest, AvoidsAStrikeWhoseAnswerCostsMoreThanItGains) {
    for (PlayerKind kind : {PlayerKind::Computer, PlayerKind::Hard}) {
        SCOPED_TRACE(playerKindName(kind));
        SetUp();
        const Unit& knight = place(0, 0, Knight, 3, 5);
        const Unit& cataphract = place(1, 0, Cataphract, 8, 5);
        place(1, 1, Trebuchet, 12, 5);
        auto red = makePlayer(kind, 1);
        ComputerPlayer blue(2);
        turn(*red);
        EXPECT_EQ(cataphract.life < 100, kind == PlayerKind::Computer);
        turn(blue);
        EXPECT_EQ(knight.life < 100, kind == PlayerKind::Computer) << "the trebuchet's answer";
    }
}

// The militia can walk onto blue's castle this turn, inside the blue knight's reach. Normal keeps
// it out of reach; Hard sees that the knight's blow leaves it alive on the castle, pays most of its
// life for it, and takes the castle the next turn.
TEST_F(HardTest, PaysAUnitsLifeNowToTakeTheCastleNextTurn) {
    for (PlayerKind kind : {PlayerKind::Computer, PlayerKind::Hard}) {
        SCOPED_TRACE(playerKindName(kind));
        SetUp();
        war.board->setTile(0, 5, RedCastle);
        war.board->setTile(9, 5, BlueCastle);
        place(0, 0, Militia, 5, 5);
        place(1, 0, Knight, 14, 5);
        auto red = makePlayer(kind, 1);
        ComputerPlayer blue(2);
        turn(*red);
        turn(blue);
        turn(*red);
        EXPECT_EQ(war.winner, kind == PlayerKind::Hard ? 0 : -1);
    }
}

// A blue warrior three tiles from red's castle, and a red militia that can strike it from the tile
// on the warrior's way or from two beside it; the blue catapult can shoot at the one on the way
// and one of the others. Normal strikes from the third, out of the catapult's range, and the
// warrior walks onto the castle; Hard pays for the catapult's shot to stand in its way. (A red
// trebuchet that has had its go keeps the armies even enough for the warrior to walk, not strike.)
TEST_F(HardTest, StandsInTheWayOfAFootSoldierBoundForItsCastle) {
    for (PlayerKind kind : {PlayerKind::Computer, PlayerKind::Hard}) {
        SCOPED_TRACE(playerKindName(kind));
        SetUp();
        war.board->setTile(0, 5, RedCastle);
        place(0, 0, Militia, 1, 5);
        Unit& trebuchet = place(0, 1, Trebuchet, 19, 0);
        trebuchet.clearMovePoints();
        trebuchet.markActed();
        const Unit& warrior = place(1, 0, Warrior, 3, 5);
        place(1, 1, Catapult, 1, 7, 40);
        auto red = makePlayer(kind, 1);
        ComputerPlayer blue(2);
        turn(*red);
        EXPECT_LT(warrior.life, 100) << "both strike the warrior";
        turn(blue);
        EXPECT_EQ(warrior.x == 0 && warrior.y == 5, kind == PlayerKind::Computer)
            << "the blue warrior on red's castle, to take it the next turn";
    }
}

// The weighing keeps to its budget of processor time: with none, only the first set of weights,
// Normal's with the castle guard, is played; with plenty, every one allowed.
TEST_F(HardTest, WeighsAsManyTurnsAsItsBudgetAllows) {
    place(0, 0, Knight, 3, 5);
    place(1, 0, Warrior, 7, 5);
    HardPlayer hurried(1, 0.0, 6), patient(1, 10.0, 6);
    War copy;
    copyWar(war, copy);
    hurried.next(war);
    patient.next(copy);
    EXPECT_EQ(hurried.weighed(), 1);
    ComputerStyle normals;
    normals.guardsCastle = true;
    EXPECT_TRUE(hurried.chosenStyle() == normals);
    EXPECT_EQ(patient.weighed(), 6);
}
} // namespace

namespace {
// Hard's candidates and its model of the enemy look their walking distances up in one cache on the
// copy of the war: on Highlands after ten days of two computers, a Hard turn walks about as many
// distance fields as one Normal turn and the enemy's answer, which walk the fields the styles
// share; the styles send a few units elsewhere. Six candidates each walking their own would walk
// several times as many.
TEST(HardDistances, TheCandidatesShareTheirWalkingDistances) {
    auto board = std::make_unique<Board>();
    ASSERT_EQ(readMapFile(RUN_DIR "/maps/Highlands.zem", *board), MapRead::Read);
    War war;
    beginWar(war, std::move(board), 2000, 127, 0);
    ComputerPlayer red(1), blue(2);
    while (war.day <= 10)
        playTurn(war, war.currentPlayer == 0 ? static_cast<Player&>(red) : blue);
    ASSERT_EQ(war.warEnd, WarEnd::GoingOn);

    War copy;
    copyWar(war, copy);
    auto shared = std::make_shared<DistanceFields>();
    ComputerPlayer normal(1), answer(2);
    normal.shareDistances(shared);
    answer.shareDistances(shared);
    playTurn(copy, normal);
    playTurn(copy, answer);

    HardPlayer hard(1, 10.0, 6);
    playTurn(war, hard);
    ASSERT_EQ(hard.weighed(), 6);
    EXPECT_LE(hard.distanceFieldsWalked(), 2 * shared->walked())
        << "one Normal turn and its answer walked " << shared->walked();
}
} // namespace

namespace {
// A castle held by four warriors on the tiles beside it, where no rider of Normal's ever strikes
// from, and three catapults behind it, against six knights and three militias near enough to
// outweigh them: Hard weighs the assault, its knights break the guard from beside the castle and a
// militia walks on, on day 7. A Hard without the assault keeps its knights out of the catapults'
// reach and still has not taken the castle on day 30.
TEST_F(HardTest, BreaksTheGuardOfAHeldCastle) {
    constexpr int takenBy = 10;
    war.board->setTile(0, 5, RedCastle);
    war.board->setTile(15, 5, BlueCastle);
    for (int i = 0; i < 6; ++i)
        place(0, i, Knight, 2 + i % 2, 2 + i);
    for (int i = 0; i < 3; ++i)
        place(0, 6 + i, Militia, 1, 4 + i);
    const int beside[4][2] = {{14, 5}, {16, 5}, {15, 4}, {15, 6}};
    for (int i = 0; i < 4; ++i)
        place(1, i, Warrior, beside[i][0], beside[i][1]);
    const int behind[3][2] = {{17, 3}, {17, 7}, {18, 5}};
    for (int i = 0; i < 3; ++i)
        place(1, 4 + i, Catapult, behind[i][0], behind[i][1]);
    HardPlayer red(1);
    ComputerPlayer blue(2);
    while (war.warEnd == WarEnd::GoingOn && war.day <= takenBy)
        turn(war.currentPlayer == 0 ? static_cast<Player&>(red) : blue);
    EXPECT_EQ(war.winner, 0) << "the castle still blue's on day " << war.day;
}
} // namespace

namespace {
// Red's army is away and a blue warrior three tiles from red's castle could walk onto it next turn;
// only a red catapult is near, out of range of the castle, with a road to it. Hard drives the
// catapult onto the castle, where the warrior cannot go, and keeps it there while the warrior
// strikes it: the warrior never stands on the castle. (Without the guard, Hard keeps the catapult
// off the castle.)
TEST_F(HardTest, GuardsItsCastleFromAFootSoldierWhoCouldWalkOntoIt) {
    war.board->setTile(0, 5, RedCastle);
    war.board->setTile(19, 5, BlueCastle);
    for (const auto& [x, y] : {std::pair{0, 6}, {0, 7}, {0, 8}, {1, 8}})
        war.board->setTile(x, y, StreetFirst);
    const Unit& catapult = place(0, 0, Catapult, 1, 8);
    const Unit& warrior = place(1, 0, Warrior, 3, 5);
    HardPlayer red(1);
    ComputerPlayer blue(2);
    for (int turns = 0; turns < 5 && war.warEnd == WarEnd::GoingOn; ++turns) {
        turn(war.currentPlayer == 0 ? static_cast<Player&>(red) : blue);
        EXPECT_TRUE(catapult.x == 0 && catapult.y == 5) << "the catapult off the castle on day " << war.day;
        EXPECT_FALSE(warrior.x == 0 && warrior.y == 5) << "the warrior on red's castle on day " << war.day;
    }
    EXPECT_LT(catapult.life, 100) << "the warrior struck the guard";
    EXPECT_EQ(war.winner, -1);
}
} // namespace
