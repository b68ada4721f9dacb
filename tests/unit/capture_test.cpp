// Capture: who may take which building, what a capture changes, and the castle that wins the war.
#include "war_fixture.h"

using Capture = WarTest;

TEST_F(Capture, EachBuildingForEachPlayer) {
    struct Case {
        int player, code;
        int after; // the cell after C; -1 when the capture is not allowed
    };
    const Case cases[] = {
        {0, NeutralVillage, RedVillage},
        {1, NeutralVillage, BlueVillage},
        {0, RedVillage, -1},
        {1, RedVillage, BlueVillage},
        {0, BlueVillage, RedVillage},
        {1, BlueVillage, -1},
        {0, NeutralBarracks, RedBarracks},
        {1, NeutralBarracks, BlueBarracks},
        {0, RedBarracks, -1},
        {1, RedBarracks, BlueBarracks},
        {0, BlueBarracks, RedBarracks},
        {1, BlueBarracks, -1},
        {0, RedCastle, -1},
        {1, BlueCastle, -1},
        {0, Grassland, -1},
        {1, Mountain, -1},
        {0, StreetFirst, -1},
        {1, Forest, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + " on code " + std::to_string(c.code));
        WarTest::TearDown();
        WarTest::SetUp();
        start({{{4, 3}, c.code}});
        m.war.currentPlayer = c.player;
        place(c.player, 2, c.player == 0 ? Warrior : Militia, 4, 3);
        select(c.player, 2);
        EXPECT_EQ(m.canCapture, c.after >= 0 ? 1 : 0);

        press(KEY_C);
        tick();
        releaseAll();
        const Unit& unit = m.war.units[c.player][2];
        if (c.after >= 0) {
            EXPECT_EQ(m.war.board->tileAt(4, 3), c.after);
            EXPECT_EQ(unit.movePoints, 0);
            EXPECT_EQ(unit.acted, 1);
            EXPECT_EQ(m.latch.capture, 1);
            EXPECT_EQ(m.recheckCapture, 1);
            EXPECT_EQ(m.recheckAttack, 1);
        } else {
            EXPECT_EQ(m.war.board->tileAt(4, 3), c.code);
            EXPECT_EQ(unit.movePoints, unitKinds[unit.kind].movePoints);
            EXPECT_EQ(unit.acted, 0);
            EXPECT_EQ(m.latch.capture, 0); // C without the permission sets no latch
        }
        EXPECT_EQ(m.war.warEnd, WarEnd::GoingOn);
        EXPECT_EQ(m.state, MatchState::Browse);
        // Once taken, the same unit cannot take anything more this turn.
        tick();
        EXPECT_EQ(m.canCapture, 0);
    }
}

TEST_F(Capture, OnlyAFootUnitWithItsFullMovePoints) {
    start({{{4, 3}, NeutralVillage}});
    place(0, 0, Knight, 4, 3);
    select(0, 0);
    EXPECT_EQ(m.canCapture, 0); // mounted

    place(0, 0, Militia, 4, 3).movePoints = 3; // has taken a step
    select(0, 0);
    EXPECT_EQ(m.canCapture, 0);

    m.war.units[0][0].spawn(4, 3, Militia, 0); // bought this turn
    select(0, 0);
    EXPECT_EQ(m.canCapture, 0);

    m.war.units[0][0].newTurn();
    select(0, 0);
    EXPECT_EQ(m.canCapture, 1);

    m.war.currentPlayer = 1; // not the player to move
    recomputeCapture(m);
    EXPECT_EQ(m.canCapture, 0);
}

TEST_F(Capture, CaptureButtonAndLatch) {
    start({{{4, 3}, NeutralBarracks}, {{6, 3}, NeutralVillage}});
    place(0, 0, Warrior, 4, 3);
    place(0, 1, Warrior, 6, 3);
    select(0, 0);
    clickAt(400, 570);
    pollMouse();
    captureAction(m);
    EXPECT_EQ(m.war.board->tileAt(4, 3), RedBarracks);

    // C held from an earlier press does not fire for the next unit until it is released.
    m.latch.capture = 1;
    press(KEY_C);
    select(0, 1);
    m.cursorTile = m.war.board->tileAt(6, 3);
    pollMouse();
    captureAction(m);
    EXPECT_EQ(m.war.board->tileAt(6, 3), NeutralVillage);
    press(KEY_C, false);
    captureAction(m);
    EXPECT_EQ(m.latch.capture, 0);
    press(KEY_C);
    captureAction(m);
    EXPECT_EQ(m.war.board->tileAt(6, 3), RedVillage);
}

TEST_F(Capture, TakingTheEnemyCastleWinsAndLeavesTheCell) {
    for (int player : {0, 1}) {
        WarTest::TearDown();
        WarTest::SetUp();
        int castle = player == 0 ? BlueCastle : RedCastle;
        start({{{9, 9}, castle}});
        m.war.currentPlayer = player;
        place(player, 0, Militia, 9, 9);
        m.war.damageCaused[player ^ 1] = 5000; // the captor wins whatever the damage
        select(player, 0);
        press(KEY_C);
        tick();
        EXPECT_EQ(m.war.warEnd, WarEnd::Over);
        EXPECT_EQ(m.war.winner, player);
        EXPECT_EQ(m.war.board->tileAt(9, 9), castle);
        EXPECT_EQ(m.war.units[player][0].acted, 1);
        decideWinner(m);
        EXPECT_EQ(m.war.winner, player);
    }
}

TEST_F(Capture, CapturedBuildingPaysItsNewOwner) {
    start({{{4, 3}, NeutralVillage}, {{0, 0}, RedCastle}});
    int before = 0;
    m.war.board->addIncome(before, 0, 100);
    place(0, 0, Warrior, 4, 3);
    select(0, 0);
    press(KEY_C);
    captureAction(m);
    int after = 0;
    m.war.board->addIncome(after, 0, 100);
    EXPECT_EQ(after - before, 100);
}

TEST_F(Capture, SelectionChangedInTheSameTickCapturesOnlyWhatTheNewUnitMayTake) {
    // The Warrior in slot 0 may take its village when the tick begins; U (or a click) then selects
    // another unit before C is looked at. That unit captures only what it could take on its own.
    struct Case {
        const char* name;
        bool byClick;   // a click on the other unit's tile instead of U
        int kind, tile; // the other unit (slot 1, at 9, 5) and what it stands on
        bool fullPoints;
        int after; // the cell under the other unit after the tick
    };
    const Case cases[] = {
        {"own castle", false, Militia, RedCastle, true, RedCastle},
        {"plain ground", false, Militia, Grassland, true, Grassland},
        {"mountain", false, Warrior, Mountain, true, Mountain},
        {"own barracks", false, Militia, RedBarracks, true, RedBarracks},
        {"a step taken", false, Militia, NeutralVillage, false, NeutralVillage},
        {"mounted", false, Scout, NeutralVillage, true, NeutralVillage},
        {"click on plain ground", true, Militia, Grassland, true, Grassland},
        {"may take it", false, Militia, NeutralVillage, true, RedVillage},
        {"clicked and may take it", true, Warrior, BlueBarracks, true, RedBarracks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WarTest::TearDown();
        WarTest::SetUp();
        start({{{4, 3}, NeutralVillage}, {{9, 5}, c.tile}});
        place(0, 0, Warrior, 4, 3);
        Unit& other = place(0, 1, c.kind, 9, 5);
        if (!c.fullPoints) other.movePoints -= 1;
        select(0, 0);
        ASSERT_EQ(m.canCapture, 1);
        m.war.nextUnitIndex = 1;
        if (c.byClick)
            clickAt(9 * 40 + 20, 5 * 40 + 20);
        else
            press(KEY_U);
        press(KEY_C);
        tick();
        releaseAll();
        EXPECT_EQ(m.war.selSlot, 1);
        EXPECT_EQ(m.war.board->tileAt(9, 5), c.after);
        EXPECT_EQ(m.war.board->tileAt(4, 3), NeutralVillage) << "the first unit took nothing";
        EXPECT_EQ(m.war.warEnd, WarEnd::GoingOn);
        bool captured = c.after != c.tile;
        EXPECT_EQ(other.acted, captured ? 1 : 0);
        EXPECT_EQ(m.latch.capture, captured ? 1 : 0);
        EXPECT_EQ(m.war.units[0][0].acted, 0);
    }
}

TEST_F(Capture, ClickOnAnEmptyTileWithCCapturesNothing) {
    start({{{4, 3}, NeutralVillage}});
    place(0, 0, Warrior, 4, 3);
    select(0, 0);
    clickAt(9 * 40 + 20, 9 * 40 + 20);
    press(KEY_C);
    tick();
    EXPECT_FALSE(m.war.hasSelection());
    EXPECT_EQ(m.war.units[0][emptySlot], Unit()) << "the empty selection is not spent";
    EXPECT_EQ(m.war.board->tileAt(4, 3), NeutralVillage);
    EXPECT_EQ(m.war.units[0][0].acted, 0);
}
