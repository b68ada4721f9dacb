// The commands' one door: each check against the war as it stands, the refusals with the game's
// texts, and what a permitted command changes.
#include "rules/commands.h"
#include "rules/counts.h"
#include "rules/fight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A 20 x 11 war of grassland with a river column at x = 5 and a neutral village at (2, 2); red's
// unit in slot 0 is selected at (3, 3), with the cursor on it.
class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        war.board = std::make_unique<Board>();
        war.board->allocateTiles(20, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 20; ++x)
                war.board->setTile(x, y, x == 5 ? RiverFirst : Grassland);
        war.board->setTile(2, 2, NeutralVillage);
        for (int k = 0; k < unitKindCount; ++k) {
            war.unitCost[k] = unitKinds[k].price;
            war.repairPrice[k] = unitKinds[k].repairPrice;
        }
        place(0, 0, Militia, 3, 3);
        war.selPlayer = 0, war.selSlot = 0, war.cursorX = 3, war.cursorY = 3;
    }
    Unit& place(int player, int slot, int kind, int x, int y) {
        Unit& u = war.units[player][slot];
        u.spawn(x, y, kind, player);
        u.newTurn();
        return u;
    }
    std::string refusal(const Command& c) {
        Verdict v = checkCommand(war, c);
        EXPECT_FALSE(v);
        return v.refusal ? v.refusal : "";
    }

    War war;
};

TEST_F(CommandsTest, StepsPayTheTerrainAndMoveTheCursorAlong) {
    Unit& militia = war.units[0][0];
    ASSERT_TRUE(checkCommand(war, Command::step(1, 0)));
    applyCommand(war, Command::step(1, 0));
    EXPECT_EQ(militia.x, 4);
    EXPECT_EQ(war.cursorX, 4);
    EXPECT_EQ(militia.movePoints, 3);
    EXPECT_EQ(war.fieldsMoved[0], 1);
    applyCommand(war, Command::step(1, 0)); // foot soldiers wade at 2
    EXPECT_EQ(militia.movePoints, 1);
    EXPECT_TRUE(checkCommand(war, Command::step(1, 0))) << "one point buys a step onto the grass";
    EXPECT_EQ(refusal(Command::step(0, 1)), "") << "but not one along the river";
}

TEST_F(CommandsTest, StepRefusalsAreSilent) {
    struct Case {
        const char* name;
        int kind, points, dx, dy;
        bool blocker, otherPlayersTurn;
        bool allowed;
    } cases[] = {
        {"grass", Scout, 8, 1, 0, false, false, true},
        {"no points", Militia, 0, 1, 0, false, false, false},
        {"another unit on the tile", Militia, 4, 0, 1, true, false, false},
        {"not this player's turn", Militia, 4, 1, 0, false, true, false},
        // A step is one tile along a row or a column; a record or the other machine may say more.
        {"two tiles at once", Scout, 8, 2, 0, false, false, false},
        {"diagonal", Scout, 8, 1, 1, false, false, false},
        {"no step", Scout, 8, 0, 0, false, false, false},
        {"far beyond the board", Scout, 8, 2147483647, 0, false, false, false},
        {"far before it", Scout, 8, 0, -2147483647 - 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Unit& u = place(0, 0, c.kind, 3, 3);
        u.movePoints = c.points;
        war.units[1][0] = Unit();
        if (c.blocker) place(1, 0, Militia, 3 + c.dx, 3 + c.dy);
        war.currentPlayer = c.otherPlayersTurn ? 1 : 0;
        Verdict v = checkCommand(war, Command::step(c.dx, c.dy));
        EXPECT_EQ(bool(v), c.allowed);
        EXPECT_EQ(v.refusal, nullptr);
    }
    // Mounted units cannot enter the river at all.
    place(0, 0, Scout, 4, 3);
    EXPECT_EQ(refusal(Command::step(1, 0)), "");
}

TEST_F(CommandsTest, AttackChecksTheTargetAndNamesAnOutOfRangeOne) {
    place(1, 7, Militia, 6, 3); // three tiles away
    place(1, 8, Warrior, 4, 3); // next to the militia
    EXPECT_EQ(refusal(Command::attack(6, 3)), "You can't attack this unit.");
    EXPECT_EQ(refusal(Command::attack(9, 9)), "") << "no enemy there: nothing is said";
    ASSERT_TRUE(checkCommand(war, Command::attack(4, 3)));
    applyCommand(war, Command::attack(4, 3));
    EXPECT_EQ(war.targetSlot, 8);
    war.units[0][0].markActed(); // a spent attacker may no longer start one
    EXPECT_EQ(refusal(Command::attack(4, 3)), "");
}

TEST_F(CommandsTest, CaptureTakesTheBuildingAndIsCheckedWhenItFires) {
    Unit& militia = place(0, 0, Militia, 2, 2);
    war.cursorX = war.cursorY = 2;
    ASSERT_TRUE(mayCapture(war));
    applyCommand(war, Command::capture());
    EXPECT_EQ(war.board->tileAt(2, 2), RedVillage);
    EXPECT_EQ(militia.movePoints, 0);
    EXPECT_EQ(militia.acted, 1);
    // The same unit again, or a knight on a neutral village: refused.
    EXPECT_EQ(refusal(Command::capture()), "");
    war.board->setTile(2, 2, NeutralVillage);
    place(0, 0, Knight, 2, 2);
    EXPECT_EQ(refusal(Command::capture()), "");
}

TEST_F(CommandsTest, NextUnitSaysSoWhenNoneHasPointsLeft) {
    war.units[0][0].clearMovePoints();
    EXPECT_EQ(refusal(Command::selectNext()), "No unit availible.");
    place(0, 4, Scout, 10, 7);
    war.nextUnitIndex = 2;
    ASSERT_TRUE(checkCommand(war, Command::selectNext()));
    applyCommand(war, Command::selectNext());
    EXPECT_EQ(war.selSlot, 4);
    EXPECT_EQ(war.cursorX, 10);
    EXPECT_EQ(war.nextUnitIndex, 5);
}

TEST_F(CommandsTest, BuyPaysAndPlacesOnTheCursorOrSaysWhyNot) {
    war.money[0] = 3500;
    war.allowedUnits = 0x03; // Militia and Warrior
    war.board->setTile(8, 6, RedBarracks);
    war.board->setTile(9, 6, RedBarracks);
    war.board->setTile(10, 6, BlueBarracks);
    war.selSlot = emptySlot;
    war.cursorX = 8, war.cursorY = 6;
    EXPECT_EQ(refusal(Command::buy(Scout)), "") << "a kind the setup forbade";
    EXPECT_EQ(refusal(Command::buy(Knight)), "");
    ASSERT_TRUE(checkCommand(war, Command::buy(Warrior)));
    applyCommand(war, Command::buy(Warrior));
    const Unit& bought = war.units[0][1]; // slot 0 holds the militia
    EXPECT_EQ(bought.kind, Warrior);
    EXPECT_EQ(bought.x, 8);
    EXPECT_EQ(bought.y, 6);
    EXPECT_EQ(bought.acted, 1);
    EXPECT_EQ(war.selSlot, 1);
    EXPECT_EQ(war.money[0], 500);
    EXPECT_EQ(war.moneySpent[0], 3000);
    EXPECT_EQ(war.unitsBuilt[0], 1);
    EXPECT_EQ(refusal(Command::buy(Militia)), "") << "the new unit stands in the door, selected";
    applyCommand(war, Command::select(9, 6)); // the other barracks: nothing there
    EXPECT_EQ(refusal(Command::buy(Militia)), "Not enough money!");

    // Nowhere but at the door of an own barracks, silently.
    war.money[0] = 100000;
    const struct {
        const char* where;
        int x, y;
    } elsewhere[] = {{"grassland", 7, 6}, {"the enemy's barracks", 10, 6}, {"a barracks with a unit", 8, 6}};
    for (const auto& e : elsewhere) {
        applyCommand(war, Command::select(e.x, e.y));
        war.selSlot = emptySlot; // not even with nothing selected
        EXPECT_EQ(refusal(Command::buy(Militia)), "") << e.where;
    }
    applyCommand(war, Command::select(9, 6));
    war.selSlot = 0; // the militia, selected elsewhere
    EXPECT_EQ(refusal(Command::buy(Militia)), "") << "a unit selected";

    war.money[0] = 100000;
    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        place(0, slot, Militia, slot % 20, slot / 20);
    EXPECT_EQ(refusal(Command::buy(Militia)), "You reached the maximum of 50 units per player.");
    EXPECT_EQ(std::string(checkRoomToBuy(war).refusal), "You reached the maximum of 50 units per player.");
}

TEST_F(CommandsTest, EndTurnHandsOverPaysAndEndsAtTheDayLimit) {
    war.board->setTile(9, 9, BlueVillage);
    war.income = 1500;
    war.dayLimit = 3;
    war.day = 3;
    applyCommand(war, Command::endTurn());
    EXPECT_EQ(war.currentPlayer, 1);
    EXPECT_EQ(war.money[1], 1500);
    EXPECT_EQ(war.day, 3);
    Outcome last = applyCommand(war, Command::endTurn());
    EXPECT_EQ(war.day, 4);
    EXPECT_TRUE(last.dayLimitReached);
    EXPECT_EQ(war.warEnd, WarEnd::Over);
    EXPECT_EQ(war.currentPlayer, 0) << "the hand-over still runs to its end";
}

} // namespace

TEST_F(CommandsTest, ParkKeepsThePointsLeftAndNeedsOwnUnit) {
    applyCommand(war, Command::step(1, 0));
    ASSERT_TRUE(checkCommand(war, Command::park()));
    applyCommand(war, Command::park());
    EXPECT_EQ(war.units[0][0].movePoints, 3);
    EXPECT_TRUE(checkCommand(war, Command::step(-1, 0))) << "a parked unit walks on later in the turn";
    war.currentPlayer = 1;
    EXPECT_EQ(refusal(Command::park()), "");
}

// The whole fight at once: the blows, kills and statistics the animated fight settles.
TEST_F(CommandsTest, FightOutStrikesAnswersAndCounts) {
    struct Case {
        const char* what;
        int attacker, defender, attackerLife, defenderLife;
        int attackerAfter, defenderAfter, killsRed, killsBlue, damageRed, damageBlue;
    };
    auto money = [](int damage, int kind) { return damage * unitKinds[kind].price / 100; };
    // Grassland (defence 1) under both. Knight on Militia: 105 * (1 - 0.1) = 94.5 -> 94, and the
    // Militia's answer 1 * 0.06 * 0.9 takes nothing. Warrior on Warrior: 49, the answer
    // 55 * 0.51 * 0.9 = 25.2 -> 25. A Catapult two tiles off draws no answer.
    const Case cases[] = {
        {"knight, militia survives", Knight, Militia, 100, 100, 100, 6, 0, 0, money(94, Militia), 0},
        {"warrior duel", Warrior, Warrior, 100, 100, 75, 51, 0, 0, money(49, Warrior), money(25, Warrior)},
        {"a kill stops the blow", Knight, Militia, 100, 20, 100, 0, 1, 0, money(102, Militia), 0},
        {"the answer kills", Militia, Knight, 10, 100, 0, 100, 0, 1, 0, money(103, Militia)},
        {"a catapult draws no answer", Catapult, Warrior, 100, 100, 100, 24, 0, 0, money(76, Warrior), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        war = War();
        SetUp();
        int bx = c.attacker == Catapult ? 1 : 4;
        Unit& red = place(0, 0, c.attacker, 3, 3);
        Unit& blue = place(1, 4, c.defender, bx, 3);
        red.life = c.attackerLife, blue.life = c.defenderLife;
        ASSERT_TRUE(checkCommand(war, Command::attack(bx, 3)));
        applyCommand(war, Command::attack(bx, 3));
        fightOut(war);
        EXPECT_EQ(red.alive == 1 ? red.life : 0, c.attackerAfter);
        EXPECT_EQ(blue.alive == 1 ? blue.life : 0, c.defenderAfter);
        EXPECT_EQ(war.unitsKilled[0], c.killsRed);
        EXPECT_EQ(war.unitsKilled[1], c.killsBlue);
        EXPECT_EQ(war.damageCaused[0], c.damageRed);
        EXPECT_EQ(war.damageCaused[1], c.damageBlue);
        EXPECT_EQ(war.attacks[0], 1);
        if (red.alive == 1) {
            EXPECT_EQ(red.acted, 1) << "the attacker has spent its turn";
            EXPECT_EQ(red.movePoints, 0);
        }
    }
}

// The hidden chords' commands: money for the player to move, and a free unit on the cursor in the
// highest free slot, selected at once, until the row is full.
TEST_F(CommandsTest, GiftMoneyPaysThePlayerToMove) {
    war.money[0] = 250, war.money[1] = 40;
    ASSERT_TRUE(checkCommand(war, Command::giftMoney()));
    applyCommand(war, Command::giftMoney());
    EXPECT_EQ(war.money[0], 1250);
    war.currentPlayer = 1;
    applyCommand(war, Command::giftMoney());
    EXPECT_EQ(war.money[1], 1040);
    EXPECT_EQ(war.money[0], 1250);
    EXPECT_EQ(war.moneySpent[0] + war.moneySpent[1], 0) << "a gift is no spending";
}

TEST_F(CommandsTest, GiftUnitStandsOnTheCursorInTheHighestFreeSlot) {
    war.currentPlayer = 1;
    war.cursorX = 4, war.cursorY = 7;
    place(1, 49, Militia, 0, 0).kill();
    place(1, 48, Militia, 0, 1);
    ASSERT_TRUE(checkCommand(war, Command::giftUnit(Knight)));
    applyCommand(war, Command::giftUnit(Knight));
    Unit knight;
    knight.spawn(4, 7, Knight, 1);
    EXPECT_EQ(war.units[1][49], knight) << "spawned as a bought unit is, and free";
    EXPECT_EQ(war.selPlayer, 1);
    EXPECT_EQ(war.selSlot, 49);
    applyCommand(war, Command::giftUnit(Trebuchet));
    EXPECT_EQ(war.units[1][47].kind, Trebuchet);
    EXPECT_EQ(war.selSlot, 47);
    EXPECT_EQ(war.money[1], 0);
    EXPECT_EQ(war.unitsBuilt[1], 0) << "a gift is not counted as built";
    EXPECT_EQ(refusal(Command::giftUnit(unitKindCount)), "");

    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        if (war.units[1][slot].alive != 1) place(1, slot, Militia, slot % 20, slot / 20);
    EXPECT_EQ(refusal(Command::giftUnit(Knight)), "You reached the maximum of 50 units per player.");
}

// Halt: a walker that can afford no step onto a tile it could enter loses its points; units in the
// way do not count, the price of the terrain does. Only the walker of the player to move with points
// left halts.
TEST_F(CommandsTest, AStuckWalkerHaltsAndLosesItsPoints) {
    Unit& militia = war.units[0][0];
    militia.setPosition(4, 3);
    war.cursorX = 4;
    militia.spendMovePoints(militia.movePoints - 1); // one point: the grass, not the river at x = 5
    place(1, 0, Militia, 3, 3);
    EXPECT_EQ(refusal(Command::halt()), "") << "a unit in the way does not count";
    EXPECT_EQ(militia.movePoints, 1);
    war.board->setTile(3, 3, RiverFirst);
    war.board->setTile(4, 2, RiverFirst);
    war.board->setTile(4, 4, RiverFirst);
    ASSERT_TRUE(checkCommand(war, Command::halt())) << "wading costs 2";
    war.currentPlayer = 1;
    EXPECT_EQ(refusal(Command::halt()), "") << "not in the other player's turn";
    war.currentPlayer = 0;
    applyCommand(war, Command::halt());
    EXPECT_EQ(militia.movePoints, 0);
    EXPECT_EQ(refusal(Command::halt()), "") << "with no points left there is nothing to lose";
}

// Money, the statistics and the day stop at their limits: no income, gift, purchase, step or blow
// carries one past, and money near the top of its 32-bit field (no war gets there; a crafted saved
// game once loaded with it) takes an income without running out of the field.
TEST_F(CommandsTest, CountsStopAtTheirLimits) {
    war.board->setTile(9, 9, BlueVillage);
    war.board->setTile(10, 9, BlueVillage);
    war.income = 1000;
    war.money[1] = largestCount - 500;
    applyCommand(war, Command::endTurn());
    EXPECT_EQ(war.money[1], largestCount) << "an income of 2000 stops at the limit";
    war.day = latestDay;
    applyCommand(war, Command::endTurn());
    EXPECT_EQ(war.day, latestDay);
    war.money[1] = 2147483348;
    applyCommand(war, Command::endTurn());
    EXPECT_EQ(war.money[1], 2147483348) << "a count past the limit takes nothing more";
    war.money[1] = largestCount - 1;
    applyCommand(war, Command::giftMoney());
    EXPECT_EQ(war.money[1], largestCount);

    // Red's statistics, each at its limit: a step, a purchase and a fight add nothing.
    auto atLimit = [this] {
        for (int* pair : {war.moneySpent, war.unitsBuilt, war.unitsKilled, war.damageCaused, war.fieldsMoved,
                          war.attacks})
            pair[0] = pair[1] = largestCount;
    };
    auto expectAtLimit = [this](const char* after) {
        for (int* pair : {war.moneySpent, war.unitsBuilt, war.unitsKilled, war.damageCaused, war.fieldsMoved,
                          war.attacks})
            EXPECT_TRUE(pair[0] == largestCount && pair[1] == largestCount) << after;
    };
    war.currentPlayer = 0;
    atLimit();
    applyCommand(war, Command::step(1, 0));
    expectAtLimit("a step");
    war.board->setTile(8, 6, RedBarracks);
    applyCommand(war, Command::select(8, 6));
    war.money[0] = 5000;
    applyCommand(war, Command::buy(Militia));
    expectAtLimit("a purchase");
    // A Knight kills a Militia; a Warrior strikes a Warrior, which answers.
    for (auto [attacker, life] : {std::pair{Knight, 20}, std::pair{Warrior, 100}}) {
        SetUp();
        place(0, 0, attacker, 3, 3);
        place(1, 4, attacker == Knight ? Militia : Warrior, 4, 3).life = life;
        atLimit();
        applyCommand(war, Command::attack(4, 3));
        fightOut(war);
        expectAtLimit(unitKinds[attacker].name);
    }
}

// "Back to main menu?" answered yes: the war ends undecided, with no winner named.
TEST_F(CommandsTest, LeaveEndsTheWarUndecided) {
    ASSERT_TRUE(checkCommand(war, Command::leave()));
    applyCommand(war, Command::leave());
    EXPECT_EQ(war.warEnd, WarEnd::Left);
    EXPECT_EQ(war.winner, -1);
    EXPECT_EQ(war.currentPlayer, 0);
}
