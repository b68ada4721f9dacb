// Combat: range, the attack permission and entry, target picking, the damage arithmetic, the
// strike's timing and statistics, and the counter-strike.
#include "war_fixture.h"

namespace {
// Screen point in the middle of a tile, for a view at (0, 0).
int screenX(int tileX) {
    return tileX * 40 + 20;
}
int screenY(int tileY) {
    return tileY * 40 + 20;
}
} // namespace

using Combat = WarTest;

TEST(CombatRange, EachKindReachesItsDistances) {
    struct Case {
        int kind, dx, dy;
        bool inRange;
    };
    const Case cases[] = {
        {Militia, 1, 0, true},    {Warrior, 0, -1, true},    {Knight, 1, 1, false},
        {Scout, 2, 0, false},     {Cataphract, 0, 0, false}, {Catapult, 1, 0, false},
        {Catapult, 2, 0, true},   {Catapult, 1, 2, true},    {Catapult, 2, 2, false},
        {Trebuchet, 2, 0, false}, {Trebuchet, 0, 3, true},   {Trebuchet, -3, 2, true},
        {Trebuchet, 3, 3, false}, {Trebuchet, -5, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inRange(c.kind, 10, 10, 10 + c.dx, 10 + c.dy), c.inRange)
            << unitKinds[c.kind].name << " at " << c.dx << "," << c.dy;
    EXPECT_FALSE(inRange(-1, 0, 0, 1, 0)); // an empty slot reaches nothing
}

TEST_F(Combat, PermissionNeedsALivingUnitOfThePlayerToMoveThatHasNotActed) {
    start();
    place(0, 0, Warrior, 5, 5);
    place(1, 0, Militia, 6, 6); // diagonal: out of reach
    select(0, 0);
    EXPECT_EQ(m.canAttack, 0);

    place(1, 1, Militia, 5, 6);
    select(0, 0);
    EXPECT_EQ(m.canAttack, 1);

    m.war.units[0][0].movePoints = 0; // moved all it could: may still attack
    recomputeAttack(m);
    EXPECT_EQ(m.canAttack, 1);

    m.war.units[0][0].markActed();
    recomputeAttack(m);
    EXPECT_EQ(m.canAttack, 0);

    select(1, 1); // the enemy's unit, next to red's Warrior, in red's turn
    EXPECT_EQ(m.canAttack, 0);

    m.war.selSlot = emptySlot;
    recomputeAttack(m);
    EXPECT_EQ(m.canAttack, 0);
}

TEST_F(Combat, SiegeUnitsKeepTheirDistanceAndCannotFireAfterMoving) {
    start();
    place(0, 0, Catapult, 2, 2);
    place(1, 0, Knight, 3, 2); // adjacent: too close
    select(0, 0);
    EXPECT_EQ(m.canAttack, 0);

    place(1, 1, Knight, 4, 2); // two tiles away in a straight line
    select(0, 0);
    EXPECT_EQ(m.canAttack, 1);

    m.war.units[0][0].markActed(); // a catapult that moved is marked acted
    recomputeAttack(m);
    EXPECT_EQ(m.canAttack, 0);

    place(0, 1, Trebuchet, 15, 5);
    place(1, 2, Knight, 15, 7); // distance 2 reaches a Catapult but not a Trebuchet
    select(0, 1);
    EXPECT_EQ(m.canAttack, 0);
}

TEST_F(Combat, AKeyEntersPickTargetOncePerPressInBrowseAndMove) {
    start();
    place(0, 0, Knight, 5, 5);
    place(1, 0, Militia, 6, 5);
    select(0, 0);

    press(KEY_A);
    attackEntry(m);
    EXPECT_EQ(m.state, MatchState::PickTarget);
    EXPECT_EQ(m.latch.attack, 1);

    m.state = MatchState::Move; // still held: the shared latch keeps it from firing again
    attackEntry(m);
    EXPECT_EQ(m.state, MatchState::Move);

    press(KEY_A, false);
    attackEntry(m);
    EXPECT_EQ(m.latch.attack, 0);
    press(KEY_A);
    attackEntry(m);
    EXPECT_EQ(m.state, MatchState::PickTarget);

    // Without the permission A does nothing and leaves its latch alone.
    releaseAll();
    attackEntry(m);
    m.state = MatchState::Browse;
    m.canAttack = 0;
    press(KEY_A);
    attackEntry(m);
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.latch.attack, 0);
}

TEST_F(Combat, AttackButtonClickEntersPickTarget) {
    start();
    place(0, 0, Knight, 5, 5);
    place(1, 0, Militia, 6, 5);
    select(0, 0);
    clickAt(400, 520);
    pollMouse();
    attackEntry(m);
    EXPECT_EQ(m.state, MatchState::PickTarget);
}

TEST_F(Combat, PermissionIsAskedAgainWhenTheAttackEntryFires) {
    // The Knight in slot 0 may attack when the tick begins; a click, U or a step in the same tick
    // changes the unit before A is looked at. A starts a fight only for a unit that may attack now.
    enum How { Click, NextUnit, Step };
    struct Case {
        const char* name;
        How how;
        int kind;   // the unit the selection moves to (slot 1, at 10, 5), or the walking unit
        bool acted; // that unit has acted already this turn
        MatchState after;
    };
    const Case cases[] = {
        {"click on a unit that has attacked", Click, Knight, true, MatchState::Browse},
        {"click on an empty tile", Click, -1, false, MatchState::Browse},
        {"next unit is a catapult that moved", NextUnit, Catapult, true, MatchState::Browse},
        {"next unit is a trebuchet that moved", NextUnit, Trebuchet, true, MatchState::Browse},
        {"catapult's first step", Step, Catapult, false, MatchState::Move},
        {"click on a unit that may attack", Click, Knight, false, MatchState::PickTarget},
        {"next unit may attack", NextUnit, Catapult, false, MatchState::PickTarget},
        {"knight's step", Step, Knight, false, MatchState::PickTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarTest::TearDown();
        WarTest::SetUp();
        start();
        place(0, 0, Knight, 5, 5);
        place(1, 0, Militia, 5, 6); // next to the Knight
        // In reach of slot 1 whatever its kind, before and after its step right.
        place(1, 1, Militia, 10, 6);
        place(1, 2, Militia, 12, 5);
        if (c.kind >= 0) {
            Unit& other = place(0, 1, c.kind, 10, 5);
            if (c.acted) other.markActed();
        }
        select(0, 0);
        ASSERT_EQ(m.canAttack, 1);
        if (c.how == Step) {
            select(0, 1);
            ASSERT_EQ(m.canAttack, 1);
            m.state = MatchState::Move;
            press(KEY_RIGHT);
        } else if (c.how == Click) {
            clickAt(10 * 40 + 20, 5 * 40 + 20);
        } else {
            m.war.nextUnitIndex = 1;
            press(KEY_U);
        }
        press(KEY_A);
        tick();
        releaseAll();
        EXPECT_EQ(m.state, c.after);
        EXPECT_EQ(m.latch.attack, c.after == MatchState::PickTarget ? 1 : 0);
        if (c.how == Step) {
            EXPECT_EQ(m.war.units[0][1].x, 11);
        }
    }
}

TEST_F(Combat, PickTargetFollowsTheAttackerAndCancels) {
    start({}, 1000, 127, 40, 30);
    place(0, 0, Warrior, 30, 20);
    place(1, 0, Militia, 31, 20);
    select(0, 0);
    m.state = MatchState::PickTarget;
    enterLatch = 0;
    press(KEY_ENTER);
    pickTargetTick(m);
    EXPECT_EQ(m.scrollX, 20);
    EXPECT_EQ(m.scrollY, 15);
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(enterLatch, 1);
    EXPECT_EQ(m.war.units[0][0].movePoints, 3);
    EXPECT_EQ(m.war.units[0][0].acted, 0);

    // The cancel button does the same.
    releaseAll();
    m.state = MatchState::PickTarget;
    pickTargetTick(m);
    EXPECT_EQ(enterLatch, 0);
    clickAt(400, 470);
    pollMouse();
    pickTargetTick(m);
    EXPECT_EQ(m.state, MatchState::Browse);
}

TEST_F(Combat, PickTargetTakesOnlyEnemiesInRange) {
    start();
    place(0, 0, Catapult, 5, 5);
    place(0, 1, Militia, 7, 5); // own unit at distance 2
    place(1, 0, Knight, 6, 5);  // enemy too close
    place(1, 1, Knight, 5, 8);  // enemy at distance 3
    select(0, 0);
    m.state = MatchState::PickTarget;

    for (auto [x, y] : {std::pair{7, 5}, std::pair{9, 9}}) { // own unit, empty tile: nothing happens
        clickAt(screenX(x), screenY(y));
        pollMouse();
        pickTargetTick(m);
        EXPECT_EQ(m.state, MatchState::PickTarget);
    }
    EXPECT_TRUE(boxes.messages.empty());

    clickAt(screenX(6), screenY(5));
    pollMouse();
    pickTargetTick(m);
    EXPECT_EQ(m.state, MatchState::PickTarget);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "You can't attack this unit.");

    clickAt(screenX(5), screenY(8));
    pollMouse();
    pickTargetTick(m);
    EXPECT_EQ(m.state, MatchState::Strike);
    EXPECT_EQ(m.attackAsked, Command::attack(5, 8)) << "the Attack waits for its question";
    EXPECT_EQ(strikeTarget(m).kind, Knight);
    EXPECT_EQ(m.war.targetSlot, emptySlot) << "the war is not changed before the answer";
}

TEST_F(Combat, DamageUsesSinglePrecisionFactors) {
    struct Case {
        int attackerKind, attackerLife, targetKind, targetLife, targetTile;
        float pending;
        int shown;
    };
    const Case cases[] = {
        {Warrior, 100, Militia, 100, Forest, 52.0f, 52},  // 0.8f makes 52.0000008 in double
        {Militia, 32, Militia, 75, RedCastle, 11.0f, 11}, // 10.99999975 in double
        {Knight, 100, Militia, 1, StreetFirst, 105.0f, 105},
        {Militia, 100, Knight, 100, StreetFirst, 1.0f, 1},
        {Militia, 100, Knight, 100, Grassland, 0.9f, 0},
        {Warrior, 50, Knight, 40, NeutralVillage, 6.6f, 6}, // 15 x 0.5 x 0.88, truncated
        // Rounding each factor and the product to float decides these: all in double they come
        // out 62 (90 x 0.7) and 63 (75 x 0.84).
        {Catapult, 100, Militia, 100, NeutralVillage, 63.0f, 63},
        {Cataphract, 100, Militia, 80, Forest, 62.9999962f, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(unitKinds[c.attackerKind].name) + " vs " + unitKinds[c.targetKind].name);
        WarTest::TearDown();
        WarTest::SetUp();
        start({{{6, 5}, c.targetTile}});
        // A catapult strikes from two tiles away; the attacker's own tile plays no part in the blow.
        place(0, 0, c.attackerKind, c.attackerKind == Catapult ? 4 : 5, 5, c.attackerLife);
        place(1, 3, c.targetKind, 6, 5, c.targetLife);
        select(0, 0);
        aimAt(3);
        boxes.answers = {false};
        strikeTick(m);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0], "You will do " + std::to_string(c.shown) + " damage. Attack?");
        EXPECT_EQ(m.state, MatchState::PickTarget); // answered no: nothing changes
        EXPECT_EQ(m.pendingDamage, 0.0f);
        EXPECT_EQ(m.war.units[1][3].life, c.targetLife);
        EXPECT_EQ(m.war.units[0][0].acted, 0);

        // Answered yes, the figure kept is the single-precision one.
        boxes.answers = {true};
        aimAt(3);
        strikeTick(m);
        if (c.shown > 0) {
            EXPECT_EQ(m.pendingDamage, c.pending);
        }
    }
}

TEST_F(Combat, WarriorAgainstMilitiaInAForestThroughTheMatchLoop) {
    start({{{6, 5}, Forest}, {{5, 5}, StreetFirst}});
    place(0, 0, Warrior, 5, 5);
    place(1, 0, Militia, 6, 5);
    select(0, 0);

    press(KEY_A);
    tick();
    EXPECT_EQ(m.state, MatchState::PickTarget);
    releaseAll();
    clickAt(screenX(6), screenY(5));
    tick();
    ASSERT_EQ(m.state, MatchState::Strike);

    int strikeTicks = 0;
    while (m.state == MatchState::Strike && strikeTicks < 500) {
        tick();
        ++strikeTicks;
        if (strikeTicks == 1) {
            EXPECT_EQ(m.strikeStep, 1);
            EXPECT_EQ(m.war.units[1][0].life, 100); // the question tick takes no life yet
        }
    }
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "You will do 52 damage. Attack?");
    EXPECT_EQ(strikeTicks, 2 * 52 + 1);
    EXPECT_EQ(m.war.units[1][0].life, 48);
    EXPECT_EQ(m.state, MatchState::CounterStrike);
    EXPECT_EQ(m.war.units[0][0].acted, 1);
    EXPECT_EQ(m.war.units[0][0].movePoints, 0);
    EXPECT_EQ(m.war.attacks[0], 1);
    EXPECT_EQ(m.war.damageCaused[0], 520);
    EXPECT_EQ(m.pendingDamage, 0.0f);
    EXPECT_EQ(m.strikeStep, 0);

    int answerTicks = 0;
    while (m.state == MatchState::CounterStrike && answerTicks < 500) {
        tick();
        ++answerTicks;
    }
    EXPECT_EQ(answerTicks, 2 * 21 + 1); // no question: the answer starts in its first tick
    EXPECT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.units[0][0].life, 79);
    EXPECT_EQ(m.war.damageCaused[1], 630);
    EXPECT_EQ(m.war.attacks[1], 0);
    EXPECT_EQ(m.war.unitsKilled[0] + m.war.unitsKilled[1], 0);
    // The answering unit keeps its own turn's state.
    EXPECT_EQ(m.war.units[1][0].movePoints, 4);
    EXPECT_EQ(m.war.units[1][0].acted, 0);
    EXPECT_EQ(m.pendingDamage, 0.0f);
    EXPECT_EQ(m.canAttack, 0);
    EXPECT_EQ(m.war.selSlot, 0);
}

TEST_F(Combat, KnightKillsAOneLifeMilitiaAndGetsNoAnswer) {
    start({{{5, 4}, StreetFirst}});
    place(0, 0, Knight, 5, 5);
    place(1, 4, Militia, 5, 4, 1);
    select(0, 0);
    aimAt(4);

    strikeTick(m); // question, step 0
    EXPECT_EQ(boxes.messages.at(0), "You will do 105 damage. Attack?");
    strikeTick(m); // the first life point kills it
    EXPECT_EQ(m.war.units[1][4].alive, 0);
    EXPECT_EQ(m.state, MatchState::Strike);
    strikeTick(m); // the strike ends in the next tick
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.unitsKilled[0], 1);
    EXPECT_EQ(m.war.damageCaused[0], 1050); // the whole blow counts, priced as a Militia
    EXPECT_EQ(m.war.attacks[0], 1);
    EXPECT_EQ(m.recheckAttack, 1);
    EXPECT_EQ(m.recheckCapture, 1);
}

TEST_F(Combat, ZeroDamageEndsAtOnceAndTheKnightAnswers) {
    start();
    place(0, 0, Militia, 5, 5);
    place(1, 0, Knight, 6, 5); // on grassland
    select(0, 0);
    aimAt(0);
    strikeTick(m);
    EXPECT_EQ(boxes.messages.at(0), "You will do 0 damage. Attack?");
    EXPECT_EQ(m.state, MatchState::CounterStrike);
    EXPECT_EQ(m.war.attacks[0], 1);
    EXPECT_EQ(m.war.damageCaused[0], 0);
    EXPECT_EQ(m.war.units[1][0].life, 100);

    // The Knight answers: 105 x 1 x (1 - 1 x 100 / 1000) = 94.5 -> 94 against the Militia on grassland.
    counterStrikeTick(m);
    EXPECT_FLOAT_EQ(m.pendingDamage, 94.5f);
    int ticks = 1;
    while (m.state == MatchState::CounterStrike && ticks < 500) {
        counterStrikeTick(m);
        ++ticks;
    }
    EXPECT_EQ(ticks, 2 * 94 + 1);
    EXPECT_EQ(m.war.units[0][0].life, 6);
    EXPECT_EQ(m.war.damageCaused[1], 940);
}

TEST_F(Combat, AnswerThatKillsTheAttackerCountsItsKindAndEmptiesTheSelection) {
    start();
    place(0, 2, Militia, 5, 5, 1);
    place(1, 0, Knight, 6, 5);
    select(0, 2);
    m.state = MatchState::CounterStrike; // after a strike of 0 damage
    m.war.targetSlot = 0;
    int ticks = 0;
    while (m.state == MatchState::CounterStrike && ticks < 500) {
        counterStrikeTick(m);
        ++ticks;
    }
    // 105 x 1 x (1 - 1 x 1 / 1000) = 104.895 -> 104; the Militia dies on the first point.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(m.war.units[0][2].alive, 0);
    EXPECT_EQ(m.war.unitsKilled[1], 1);
    EXPECT_EQ(m.war.damageCaused[1], 1040);
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.selSlot, 2);
    EXPECT_FALSE(m.war.hasSelection());
}

TEST_F(Combat, NoAnswerWhenASiegeUnitTakesPart) {
    struct Case {
        int attackerKind, targetKind, distance;
    };
    for (const Case& c :
         {Case{Catapult, Knight, 2}, Case{Warrior, Trebuchet, 1}, Case{Trebuchet, Militia, 4}}) {
        SCOPED_TRACE(std::string(unitKinds[c.attackerKind].name) + " vs " + unitKinds[c.targetKind].name);
        WarTest::TearDown();
        WarTest::SetUp();
        start();
        place(0, 0, c.attackerKind, 2, 5);
        place(1, 0, c.targetKind, 2 + c.distance, 5);
        select(0, 0);
        ASSERT_EQ(m.canAttack, 1);
        aimAt(0);
        int ticks = 0;
        while (m.state == MatchState::Strike && ticks < 500) {
            strikeTick(m);
            ++ticks;
        }
        EXPECT_EQ(m.state, MatchState::Browse);
        EXPECT_EQ(m.war.units[1][0].alive, 1);
        EXPECT_EQ(m.war.units[0][0].life, 100);
        EXPECT_EQ(m.war.unitsKilled[0], 0);
        EXPECT_EQ(m.war.attacks[0], 1);
        EXPECT_GT(m.war.damageCaused[0], 0);
    }
}

TEST_F(Combat, StrikeLeavesAFootUnitUnableToCapture) {
    start({{{5, 5}, NeutralVillage}});
    place(0, 0, Warrior, 5, 5);
    place(1, 0, Militia, 5, 6);
    select(0, 0);
    EXPECT_EQ(m.canCapture, 1);
    aimAt(0);
    while (m.state == MatchState::Strike)
        strikeTick(m);
    recomputeCapture(m);
    recomputeAttack(m);
    EXPECT_EQ(m.canCapture, 0);
    EXPECT_EQ(m.canAttack, 0);
}
