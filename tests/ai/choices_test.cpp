// The computer player's choices in small wars, the baselines' and the driver's honesty, and the
// start of a war without a screen.
#include "ai/headless.h"
#include "ai/plan.h"
#include "ai/players.h"
#include "rules/fight.h"
#include "rules/reach.h"
#include "small_war.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

// The small war with money to spare (there is no barracks to spend it at).
class ChoicesTest : public SmallWarTest {
  protected:
    void SetUp() override {
        beginSmallWar(2000);
        // A new war, a new computer: nothing it worked out for another war (the enemy's reach, the
        // strikes it found, the tiles it claimed) carries over, though the day is the same.
        computer = ComputerPlayer();
    }
    // A unit that has had its go this turn: it stands where it is, in the way or filling a row.
    Unit& placeStill(int player, int slot, int kind, int x, int y) {
        Unit& unit = place(player, slot, kind, x, y);
        unit.clearMovePoints();
        unit.markActed();
        return unit;
    }
    // Two knights that have had their go make red clearly the stronger: its army worth more than a
    // quarter above the enemy's.
    void makeRedClearlyStronger() {
        for (int slot : {10, 11})
            placeStill(0, slot, Knight, slot, 10);
    }
    // The computer plays red's turn; every command it gives must pass the checks.
    TurnReport computerTurn() { return turn(computer); }
    ComputerPlayer computer;
};

TEST_F(ChoicesTest, TakesTheKillOverAStrikeOnAHealthyUnit) {
    place(0, 0, Warrior, 5, 5);
    place(1, 0, Militia, 8, 5, 100);
    place(1, 1, Militia, 5, 8, 30);
    computerTurn();
    EXPECT_EQ(war.units[1][1].alive, 0) << "the wounded militia in reach is killed";
    EXPECT_EQ(war.units[1][0].life, 100) << "the healthy one is left alone";
    EXPECT_EQ(war.unitsKilled[0], 1);
}

TEST_F(ChoicesTest, KeepsAMilitiaOutOfAKnightsReachWhenNothingIsGainedThere) {
    war.board->setTile(0, 5, RedCastle);
    war.board->setTile(19, 5, BlueCastle);
    const Unit& militia = place(0, 0, Militia, 2, 5);
    const Unit& knight = place(1, 0, Knight, 12, 5);
    computerTurn();
    EXPECT_GT(militia.x, 2) << "it still walks toward the enemy castle";
    // All grassland: the knight walks its move points next turn and strikes one tile further.
    const int distance = std::abs(militia.x - knight.x) + std::abs(militia.y - knight.y);
    EXPECT_GT(distance, unitKinds[Knight].movePoints + unitKinds[Knight].maxRange);
}

TEST_F(ChoicesTest, WalksOntoAVillageInReachAndTakesItNextTurn) {
    war.board->setTile(7, 4, NeutralVillage);
    war.board->setTile(19, 10, BlueCastle);
    const Unit& militia = place(0, 0, Militia, 4, 5);
    computerTurn();
    EXPECT_EQ(militia.x, 7);
    EXPECT_EQ(militia.y, 4);
    IdlePlayer idle;
    playTurn(war, idle);
    computerTurn();
    EXPECT_EQ(war.board->tileAt(7, 4), RedVillage);
}

// A barracks sells a unit every turn: a foot soldier heads for one more than twice as far as a
// village.
TEST_F(ChoicesTest, HeadsForABarracksToTakeBeforeANearerVillage) {
    war.board->setTile(0, 5, NeutralBarracks);
    war.board->setTile(17, 5, NeutralVillage);
    const Unit& militia = place(0, 0, Militia, 12, 5);
    computerTurn();
    EXPECT_EQ(militia.x, 12 - unitKinds[Militia].movePoints) << "it walks toward the barracks";
    EXPECT_EQ(militia.y, 5);
}

// A knight between two enemies on red's buildings: a cataphract on a village, worth the most to
// strike by damage alone but a rider, who cannot take the village, and a militia, who could take
// the village or the castle it stands on: the militia is struck first.
TEST_F(ChoicesTest, StrikesFirstAnEnemyFootSoldierOnItsCastleOrBuilding) {
    for (int tile : {RedVillage, RedCastle}) {
        SCOPED_TRACE(tile);
        SetUp();
        war.board->setTile(4, 5, RedVillage);
        war.board->setTile(5, 6, tile);
        place(0, 0, Knight, 5, 5);
        const Unit& cataphract = place(1, 0, Cataphract, 4, 5);
        const Unit& militia = place(1, 1, Militia, 5, 6);
        place(1, 2, Knight, 19, 10); // far away: red is not clearly the stronger
        computerTurn();
        EXPECT_LT(militia.life, 100);
        EXPECT_EQ(cataphract.life, 100);
    }
}

// A warrior's blow on a sound militia is worth a little more than the militia's answer, less than
// what the enemy knight could take off the warrior where it would stand; unless the militia is
// within a few days' march of red's castle: then it is struck.
TEST_F(ChoicesTest, StrikesAFootSoldierOnItsWayToTheCastle) {
    for (int castleX : {0, 19}) {
        SCOPED_TRACE(castleX);
        SetUp();
        war.board->setTile(castleX, 5, RedCastle);
        place(0, 0, Warrior, 2, 4);
        const Unit& militia = place(1, 0, Militia, 3, 5);
        place(1, 1, Knight, 8, 5);
        computerTurn();
        EXPECT_EQ(militia.life < 100, castleX == 0);
    }
}

// Foot soldiers at the door of a barracks make it sell a warrior, who fights there and can go on to
// take buildings; riders at the door make it sell what trades best against them.
TEST_F(ChoicesTest, BesiegedByFootSoldiersItBuysWarriors) {
    for (int enemyKind : {Militia, Knight}) {
        SCOPED_TRACE(enemyKind);
        SetUp();
        war.board->setTile(0, 5, RedCastle);
        war.board->setTile(1, 5, RedBarracks);
        war.board->setTile(19, 0, BlueCastle);
        war.board->setTile(10, 10, NeutralVillage);
        war.money[0] = 100000;
        place(0, 0, Knight, 0, 0);
        place(1, 0, enemyKind, 6, 5);
        computerTurn();
        int player, slot;
        ASSERT_TRUE(findUnitAt(war, 1, 5, player, slot));
        EXPECT_EQ(war.units[player][slot].kind == Warrior, enemyKind == Militia);
    }
}

// Clearly the stronger (its army worth more than a quarter above the enemy's), the computer counts
// only half the answer of a strike, and a fifth instead of three fifths of what a walk risks.
TEST_F(ChoicesTest, ClearlyTheStrongerItStrikesAtALoss) {
    for (bool stronger : {false, true}) {
        SCOPED_TRACE(stronger);
        SetUp();
        if (stronger) makeRedClearlyStronger();
        place(0, 0, Warrior, 5, 5);
        // The warrior's blow is worth less than the knight's answer, but more than half of it.
        const Unit& knight = place(1, 0, Knight, 6, 5);
        computerTurn();
        EXPECT_EQ(knight.life < 100, stronger);
    }
}

// With no building to take, the militia's way leads to the knight; no tile out of the knight's
// reach (six tiles along rows and columns) is nearer it than where the militia stands.
TEST_F(ChoicesTest, ClearlyTheStrongerItWalksIntoReachForTheWay) {
    for (bool stronger : {false, true}) {
        SCOPED_TRACE(stronger);
        SetUp();
        if (stronger) makeRedClearlyStronger();
        const Unit& militia = place(0, 0, Militia, 2, 5);
        place(1, 0, Knight, 9, 5);
        computerTurn();
        const int fromKnight = std::abs(militia.x - 9) + std::abs(militia.y - 5);
        const int reach = unitKinds[Knight].movePoints + unitKinds[Knight].maxRange;
        EXPECT_EQ(fromKnight <= reach, stronger) << militia.x << "," << militia.y;
        if (stronger) {
            EXPECT_EQ(militia.x, 2 + unitKinds[Militia].movePoints) << "its four steps of way";
        }
    }
}

// A knight beside a castle with a militia on it, and another militia on the grassland. The one on
// the castle takes less of the blow, but on red's castle it would take it the next turn, and on
// blue's it stands in the way of red's foot soldiers who come to take it: it is struck first, at
// Easy too, who makes each unit's own best strike.
TEST_F(ChoicesTest, StrikesAnEnemyStandingOnACastleFirst) {
    for (int castle : {RedCastle, BlueCastle})
        for (PlayerKind kind : {PlayerKind::Computer, PlayerKind::Easy}) {
            SCOPED_TRACE(std::string(castle == RedCastle ? "red" : "blue") + "'s castle, " + playerKindName(kind));
            SetUp();
            war.board->setTile(11, 5, castle);
            place(0, 0, Knight, 10, 5);
            const Unit& onGrass = place(1, 0, Militia, 10, 6);
            const Unit& onCastle = place(1, 1, Militia, 11, 5);
            auto player = makePlayer(kind, 1);
            turn(*player);
            EXPECT_LT(onCastle.life, 100);
            EXPECT_EQ(onGrass.life, 100);
        }
}

// Easy's handicaps, each in a war where Normal chooses otherwise: no focused strikes (a kill
// counts for no more than its damage), no retreat to be patched up, no caution about the enemy's
// reach, and nothing dearer than a warrior bought.
TEST_F(ChoicesTest, EasyLeavesOutWhatNormalSees) {
    struct Case {
        const char* handicap;
        std::function<void()> setUp;
        // Whether the turn came out as Normal plays it.
        std::function<bool(const War&)> normalsChoice;
    };
    const Case cases[] = {
        {"no focused strikes",
         [this] {
             // Without the kill's worth the blow on the militia at 70 is the better one.
             place(0, 0, Warrior, 5, 5);
             place(1, 0, Militia, 6, 5, 70);
             place(1, 1, Militia, 5, 6, 30);
         },
         [](const War& war) { return war.units[1][1].alive == 0 && war.units[1][0].life == 70; }},
        {"no retreat",
         [this] {
             war.board->setTile(5, 5, RedVillage);
             place(0, 0, Warrior, 8, 5, 20);
             place(1, 0, Warrior, 10, 5);
         },
         [](const War& war) { return war.units[0][0].x == 5 && war.units[0][0].y == 5; }},
        {"no caution in strikes",
         [this] {
             // The blow is worth a little more than the answer, less than what the knight could
             // take off the warrior where it would stand.
             place(0, 0, Warrior, 2, 4);
             place(1, 0, Militia, 3, 5);
             place(1, 1, Knight, 8, 5);
         },
         [](const War& war) { return war.units[1][0].life == 100; }},
        {"no caution in walks",
         [this] {
             war.board->setTile(0, 5, RedCastle);
             war.board->setTile(19, 5, BlueCastle);
             place(0, 0, Militia, 2, 5);
             place(1, 0, Knight, 11, 6);
         },
         [](const War& war) {
             const Unit &militia = war.units[0][0], &knight = war.units[1][0];
             return std::abs(militia.x - knight.x) + std::abs(militia.y - knight.y) >
                    unitKinds[Knight].movePoints + unitKinds[Knight].maxRange;
         }},
        {"cheap kinds only",
         [this] {
             war.board->setTile(0, 5, RedCastle);
             war.board->setTile(1, 5, RedBarracks);
             war.board->setTile(19, 0, BlueCastle);
             war.money[0] = 100000;
             place(0, 0, Knight, 0, 0);
             place(1, 0, Knight, 6, 5);
         },
         [](const War& war) {
             int player, slot;
             return findUnitAt(war, 1, 5, player, slot) &&
                    unitKinds[war.units[player][slot].kind].price > unitKinds[Warrior].price;
         }},
    };
    for (const Case& c : cases)
        for (PlayerKind kind : {PlayerKind::Computer, PlayerKind::Easy}) {
            SCOPED_TRACE(std::string(c.handicap) + ", " + playerKindName(kind));
            SetUp();
            c.setUp();
            auto player = makePlayer(kind, 1);
            turn(*player);
            EXPECT_EQ(c.normalsChoice(war), kind == PlayerKind::Computer);
        }
}

TEST_F(ChoicesTest, PullsAUnitAt20LifeBackToItsVillageForRepair) {
    war.board->setTile(5, 5, RedVillage);
    const Unit& warrior = place(0, 0, Warrior, 8, 5, 20);
    place(1, 0, Warrior, 10, 5);
    computerTurn();
    EXPECT_EQ(warrior.x, 5);
    EXPECT_EQ(warrior.y, 5);
    EXPECT_EQ(warrior.life, 20) << "it did not fight on the way";
    IdlePlayer idle;
    playTurn(war, idle);
    EXPECT_EQ(warrior.life, 40) << "its owner's next turn patches it up";
}

// A river down column 10 that only a bridge at the top of the map crosses.
void riverWithABridgeAtTheTop(War& war) {
    for (int y = 0; y < 11; ++y)
        war.board->setTile(10, y, y == 0 ? BridgeFirst : RiverFirst);
}

TEST_F(ChoicesTest, AHurtUnitWithNoWayHomeFightsOnInsteadOfBlockingTheBridge) {
    riverWithABridgeAtTheTop(war);
    war.board->setTile(5, 0, RedVillage);
    Unit& knight = place(0, 0, Knight, 10, 0, 20);
    placeStill(0, 1, Warrior, 9, 0); // stands in the way home
    place(1, 0, Militia, 18, 8);
    computerTurn();
    EXPECT_GT(knight.x, 10) << "it leaves the bridge for the far bank";
}

// The hurt knight on the bridge cannot get nearer its village this turn; the other hurt knight,
// on the home bank a day's ride and more from it, heads there to be patched up, away from the
// enemy.
TEST_F(ChoicesTest, AHurtUnitWithNoWayHomeLeavesItsHomeTileToAnother) {
    riverWithABridgeAtTheTop(war);
    war.board->setTile(2, 6, RedVillage); // red's only building
    const Unit& blocked = place(0, 0, Knight, 10, 0, 20);
    placeStill(0, 1, Warrior, 9, 0); // stands in the way home
    const Unit& other = place(0, 2, Knight, 7, 8, 20);
    place(1, 0, Militia, 18, 8);
    computerTurn();
    EXPECT_GT(blocked.x, 10) << "the blocked one fights on";
    EXPECT_EQ(std::abs(other.x - 2) + std::abs(other.y - 6), 7 - unitKinds[Knight].movePoints)
        << "the other rides its whole way home";
}

// A militia boxed in at the top edge by its own units, which have had their go: the one tile it
// can walk to is further from the village than where it stands. It lets go of the village, and
// the other militia heads there instead of for the far enemy.
TEST_F(ChoicesTest, AFootSoldierThatCannotGetNearerLeavesTheBuildingToAnother) {
    war.board->setTile(5, 0, NeutralVillage); // the only building to take
    const Unit& boxedIn = place(0, 0, Militia, 11, 0);
    int slot = 1;
    for (auto [x, y] : {std::pair{10, 0}, {11, 1}, {12, 1}, {13, 0}})
        placeStill(0, slot++, Warrior, x, y);
    const Unit& other = place(0, slot, Militia, 5, 8);
    place(1, 0, Militia, 19, 10);
    computerTurn();
    EXPECT_EQ(boxedIn.x, 11) << "it stays where it is nearest";
    EXPECT_EQ(boxedIn.y, 0);
    EXPECT_EQ(other.x, 5) << "it walks straight up to the village";
    EXPECT_EQ(other.y, 8 - unitKinds[Militia].movePoints);
}

TEST_F(ChoicesTest, ASiegeEngineTakesATileItCanShootFromAcrossTheRiver) {
    riverWithABridgeAtTheTop(war);
    const Unit& catapult = place(0, 0, Catapult, 6, 5);
    const Unit& knight = place(1, 0, Knight, 12, 5); // cannot cross, nor reach the bridge in a turn
    computerTurn();
    EXPECT_EQ(catapult.x, 9) << "it does not go round by the bridge";
    EXPECT_EQ(catapult.y, 5);
    IdlePlayer idle;
    playTurn(war, idle);
    computerTurn();
    EXPECT_LT(knight.life, 100) << "it shoots across the next turn";
}

// Three knights face three across the river: they ride for the bridge, but keep off the bank
// within 6 tiles of the enemy, which the enemy cannot get at: it is for the siege engines to shoot
// from.
TEST_F(ChoicesTest, RidersHeldOffAcrossTheRiverLeaveTheBankToTheEngines) {
    riverWithABridgeAtTheTop(war);
    for (int y = 4; y <= 6; ++y) {
        place(0, y, Knight, 7, y);
        place(1, y, Knight, 11, y);
    }
    computerTurn();
    for (int y = 4; y <= 6; ++y) {
        const Unit& rider = war.units[0][y];
        SCOPED_TRACE(std::to_string(rider.x) + "," + std::to_string(rider.y));
        EXPECT_LT(rider.y, 4) << "it rides toward the bridge";
        int nearest = 100;
        for (int enemy = 4; enemy <= 6; ++enemy)
            nearest = std::min(nearest, std::abs(war.units[1][enemy].x - rider.x) +
                                            std::abs(war.units[1][enemy].y - rider.y));
        EXPECT_GE(nearest, 6);
    }
}

TEST_F(ChoicesTest, RidersHeldOffAcrossTheRiverCallForTrebuchets) {
    riverWithABridgeAtTheTop(war);
    war.board->setTile(0, 10, RedBarracks);
    war.money[0] = 100000;
    for (int y = 4; y <= 6; ++y) {
        place(0, y, Knight, 8, y);
        place(1, y, Knight, 11, y);
    }
    // A grown army, standing still: foot soldiers enough, so the purchase is a fighter's.
    for (int slot = 10; slot < 32; ++slot)
        placeStill(0, slot, Militia, slot % 5, (slot - 10) / 5);
    computerTurn();
    int player, slot;
    ASSERT_TRUE(findUnitAt(war, 0, 10, player, slot));
    EXPECT_EQ(war.units[player][slot].kind, Trebuchet);
}

// Forty-nine red militia that stand still, one row short of the two kept free; red's castle and
// home barracks at the left end, a barracks at the right end, by the enemy castle. What fills the
// kept rows is a defender, bought at the barracks nearest the castle: one bought at the far end
// let a lone militia walk down an empty road into the castle.
TEST_F(ChoicesTest, KeepsTwoRowsFreeForDefendersAndBuysThemWhereTheyAreNeeded) {
    struct Case {
        int enemyX; // an enemy militia on row 5
        bool buys;
        int atX; // where the purchase stands
    };
    const Case cases[] = {
        {18, false, -1}, // far away: the last rows stay free
        {9, true, 1},    // a foot soldier nine tiles off: a defender, bought at home where it comes
        {5, true, 1},    // at the gate: bought at the home barracks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemyX);
        SetUp(); // a war and a computer of its own: each case begins the computer's turn
        war.board->setTile(0, 5, RedCastle);
        war.board->setTile(1, 5, RedBarracks);
        war.board->setTile(19, 10, RedBarracks);
        war.board->setTile(19, 0, BlueCastle);
        war.money[0] = 100000;
        for (int slot = 0; slot < 49; ++slot)
            placeStill(0, slot, Militia, 2 + slot % 16, slot / 16);
        place(1, 0, Militia, c.enemyX, 5);
        computerTurn();
        int player, slot;
        EXPECT_EQ(findUnitAt(war, 1, 5, player, slot), c.atX == 1);
        EXPECT_EQ(findUnitAt(war, 19, 10, player, slot), c.atX == 19);
        int units = 0;
        for (const Unit& unit : war.units[0])
            units += unit.alive == 1;
        EXPECT_EQ(units, c.buys ? 50 : 49);
    }
}

TEST_F(ChoicesTest, BuysOnlyThroughTheBarracksDoor) {
    war.board->setTile(3, 3, RedBarracks);
    war.money[0] = 3000;
    war.cursorX = 6, war.cursorY = 6;
    EXPECT_FALSE(checkCommand(war, Command::buy(Militia))) << "the cursor is not on a barracks";
    ASSERT_TRUE(playCommand(war, Command::select(3, 3)));
    ASSERT_TRUE(playCommand(war, Command::buy(Militia)));
    EXPECT_FALSE(checkCommand(war, Command::buy(Militia))) << "a unit stands on the barracks now";
}

TEST_F(ChoicesTest, WalksAgreeWithTheReachOfTheRulesAndTheirStepsArePermitted) {
    war.board->setTile(6, 4, RiverFirst);
    war.board->setTile(6, 5, Forest);
    war.board->setTile(7, 5, Mountain);
    place(0, 0, Scout, 5, 5);
    place(0, 1, Militia, 4, 5);
    place(1, 0, Warrior, 5, 7);
    for (int slot : {0, 1}) {
        const Unit& unit = war.units[0][slot];
        const Walks walks(war, unit, occupancy(war));
        const TileSet reach = reachableTiles(war, unit);
        EXPECT_EQ(static_cast<int>(walks.tiles().size()), reach.size() + 1);
        for (int tile : walks.tiles()) {
            const int x = tile % 20, y = tile / 20;
            if (tile != walks.tiles().front()) {
                EXPECT_TRUE(reach.contains(x, y)) << x << "," << y;
            }
        }
        // Walking the steps to the farthest tile passes every check.
        const int far = walks.tiles().back();
        const int startX = unit.x, startY = unit.y;
        ASSERT_TRUE(playCommand(war, Command::select(unit.x, unit.y)));
        for (const Command& step : walks.stepsTo(far % 20, far / 20))
            ASSERT_TRUE(playCommand(war, step));
        EXPECT_EQ(unit.x + unit.y * 20, far);
        war.units[0][slot].setPosition(startX, startY);
        war.units[0][slot].newTurn();
    }
}

TEST(BeginWar, SetsTheFirstDayUpAndPaysRedOnly) {
    War war;
    war.units[1][3].spawn(1, 1, Knight, 1);
    war.day = 9;
    war.damageCaused[1] = 5;
    auto board = std::make_unique<Board>();
    board->allocateTiles(20, 11);
    for (int index = 0; index < 220; ++index)
        *board->cellAt(index) = Grassland;
    board->setTile(1, 1, RedCastle);
    board->setTile(2, 1, RedVillage);
    board->setTile(18, 9, BlueCastle);
    beginWar(war, std::move(board), 1500, 0x13, 50);
    EXPECT_EQ(war.income, 1500);
    EXPECT_EQ(war.allowedUnits, 0x13);
    EXPECT_EQ(war.dayLimit, 50);
    EXPECT_EQ(war.money[0], 3000);
    EXPECT_EQ(war.money[1], 0);
    EXPECT_EQ(war.day, 1);
    EXPECT_EQ(war.currentPlayer, 0);
    EXPECT_EQ(war.units[1][3], Unit());
    EXPECT_EQ(war.damageCaused[1], 0);
    EXPECT_EQ(war.selSlot, emptySlot);
    EXPECT_EQ(war.targetSlot, emptySlot);
    EXPECT_EQ(war.winner, -1);
    EXPECT_EQ(war.unitCost[Knight], unitKinds[Knight].price);
}

// Every player, on a shipped map, against each other: no command of the computer or the greedy
// player is refused, and the random player's are checked ones too.
TEST(PlayedWar, NoCommandOfTheComputerIsRefused) {
    const PlayerKind opponents[] = {PlayerKind::Computer, PlayerKind::Greedy, PlayerKind::Random};
    for (PlayerKind opponent : opponents)
        for (int computerSide = 0; computerSide < 2; ++computerSide) {
            SCOPED_TRACE(std::string(playerKindName(opponent)) + (computerSide ? " as red" : " as blue"));
            auto board = std::make_unique<Board>();
            ASSERT_EQ(readMapFile(RUN_DIR "/maps/MicroZem.zem", *board), MapRead::Read);
            auto computer = makePlayer(PlayerKind::Computer, 3);
            auto other = makePlayer(opponent, 4);
            Player& red = computerSide == 0 ? *computer : *other;
            Player& blue = computerSide == 0 ? *other : *computer;
            const WarResult result = playWar(std::move(board), red, blue, 2000, 60);
            EXPECT_EQ(result.refused[computerSide], 0);
            EXPECT_EQ(result.dropped[computerSide], 0) << "it planned a refused command";
            EXPECT_EQ(result.cutShort[computerSide], 0);
            EXPECT_GT(result.commands[computerSide], 60);
            if (opponent == PlayerKind::Greedy) {
                EXPECT_EQ(result.refused[computerSide ^ 1], 0);
            }
            if (opponent == PlayerKind::Random) {
                EXPECT_EQ(result.winner, computerSide);
            }
        }
}

} // namespace
