// Unit kinds and the unit record: the tables, the record's life cycle and its drawing on the view.
#include "battlefield/units.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

// The state every empty slot is expected to hold: not alive, life 0, move points -1, acted 1, and
// position, kind and owner all -1. Default construction, newTurn on an empty slot, death by damage
// and kill are each checked against it with Unit's ==.
const Unit emptyUnit = [] {
    Unit u;
    u.alive = 0, u.life = 0, u.movePoints = -1, u.acted = 1, u.x = -1, u.y = -1, u.kind = -1, u.owner = -1;
    return u;
}();

// Every number and text of the seven kinds, written out here rather than read back from the game's
// tables, so that a changed entry anywhere shows.
TEST(UnitKinds, EveryKindsNumbersNamesAndLabels) {
    struct Row {
        const char* name;
        int unitClass, movePoints, price, repair, nearest, farthest;
        const char *rangeLabel, *damageLabel, *picture;
    };
    // The array has unitKindCount rows, so a kind count below seven fails to compile. Above seven,
    // the extra rows are zero-filled and their null names fail the STREQ checks. Each repair price
    // here is one fifth of the price, for example 16000 to 3200.
    const Row rows[unitKindCount] = {
        {"Militia", Foot, 4, 1000, 200, 1, 1, "1", "Low", "militia"},
        {"Warrior", Foot, 3, 3000, 600, 1, 1, "1", "Medium", "warrior"},
        {"Scout", Mounted, 8, 3000, 600, 1, 1, "1", "Low", "scout"},
        {"Cataphract", Mounted, 6, 7000, 1400, 1, 1, "1", "Medium", "cataphract"},
        {"Knight", Mounted, 5, 16000, 3200, 1, 1, "1", "High", "knight"},
        {"Catapult", Siege, 6, 6000, 1200, 2, 3, "2-3", "Medium", "catapult"},
        {"Trebuchet", Siege, 5, 15000, 3000, 3, 5, "3-5", "High", "trebuchet"},
    };
    // Rows are listed in kind index order, Militia (0) to Trebuchet (6), so a reordered kind list
    // shows up as a mismatch on every field.
    for (int kind = 0; kind < unitKindCount; ++kind) {
        const Row& want = rows[kind];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(unitNames[kind], want.name);
        EXPECT_EQ(classOfKind(kind), want.unitClass);
        EXPECT_EQ(movePointsByKind[kind], want.movePoints);
        EXPECT_EQ(unitPrices[kind], want.price);
        EXPECT_EQ(repairPrices[kind], want.repair);
        // The nearest and farthest range must agree with the range label: 1 to 1 is shown as "1",
        // and the catapult's 2 to 3 as "2-3".
        EXPECT_EQ(minRange[kind], want.nearest);
        EXPECT_EQ(maxRange[kind], want.farthest);
        EXPECT_STREQ(rangeLabels[kind], want.rangeLabel);
        EXPECT_STREQ(damageLabels[kind], want.damageLabel);
        EXPECT_STREQ(unitPictureStems[kind], want.picture);
    }
}

TEST(UnitKinds, EveryBaseDamageValue) {
    // Fails the build unless each element of baseDamage is a float. That is what lets the exact
    // EXPECT_EQ below compare against whole numbers cast to float.
    static_assert(std::is_same_v<std::remove_cv_t<std::remove_all_extents_t<decltype(baseDamage)>>, float>);
    // Rows strike, columns are struck.
    // clang-format off
    const int want[unitKindCount][unitKindCount] = {
        //  Mil  War  Sco  Cat  Kni  Cpt  Tre
        {   55,  45,  12,   5,   1,  15,  25},  // Militia
        {   65,  55,  85,  55,  15,  70,  85},  // Warrior
        {   70,  65,  35,   6,   1,  45,  55},  // Scout
        {   75,  70,  85,  55,  15,  70,  85},  // Cataphract
        {  105,  95, 105,  85,  55, 105, 105},  // Knight
        {   90,  85,  80,  70,  45,  75,  80},  // Catapult
        {   95,  90,  90,  80,  55,  80,  85},  // Trebuchet
    };
    // clang-format on
    for (int striker = 0; striker < unitKindCount; ++striker)
        for (int struck = 0; struck < unitKindCount; ++struck)
            EXPECT_EQ(baseDamage[striker][struck], static_cast<float>(want[striker][struck]))
                << unitNames[striker] << " striking " << unitNames[struck];
}

// Pins the record to 32 bytes: eight 4-byte fields with no padding, in the order alive, life,
// movePoints, acted, x, y, kind, owner. Reordering or widening any field fails here.
TEST(UnitRecord, EightFieldsOf32BitsInSaveOrder) {
    EXPECT_EQ(sizeof(Unit), 32u);
    EXPECT_EQ(offsetof(Unit, alive), 0u);
    EXPECT_EQ(offsetof(Unit, life), 4u);
    EXPECT_EQ(offsetof(Unit, movePoints), 8u);
    EXPECT_EQ(offsetof(Unit, acted), 12u);
    EXPECT_EQ(offsetof(Unit, x), 16u);
    EXPECT_EQ(offsetof(Unit, y), 20u);
    EXPECT_EQ(offsetof(Unit, kind), 24u);
    EXPECT_EQ(offsetof(Unit, owner), 28u);
    // A default-constructed Unit must already be an empty slot.
    EXPECT_EQ(Unit(), emptyUnit);
}

TEST(UnitRecord, SpawnedUnitWaitsForItsOwnersNextTurn) {
    Unit u;
    // A new unit is alive at full life 100, but it has 0 move points and acted 1, so canAct stays
    // 0 until newTurn.
    u.spawn(7, 3, Cataphract, 1);
    EXPECT_EQ(u.alive, 1);
    EXPECT_EQ(u.life, 100);
    EXPECT_EQ(u.movePoints, 0);
    EXPECT_EQ(u.acted, 1);
    EXPECT_EQ(u.canAct(), 0);
    EXPECT_EQ(u.kind, Cataphract);
    EXPECT_EQ(u.owner, 1);
    int x = 0, y = 0;
    u.position(x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 3);

    // newTurn refills the kind's move points from the table, 6 for a Cataphract, and clears acted.
    u.newTurn();
    EXPECT_EQ(u.movePoints, 6);
    EXPECT_EQ(u.canAct(), 1);
    // spendMovePoints subtracts: 6 - 2 = 4.
    u.spendMovePoints(2);
    EXPECT_EQ(u.movePoints, 4);
    // Marking a unit as acted stops it even though 4 move points remain.
    u.markActed();
    EXPECT_EQ(u.canAct(), 0);
    u.clearMovePoints();
    EXPECT_EQ(u.movePoints, 0);
    u.setPosition(9, 10);
    EXPECT_EQ(u.x, 9);
    EXPECT_EQ(u.y, 10);

    // Spawning again (a slot reused) never hands out move points.
    u.spawn(1, 1, Knight, 0);
    EXPECT_EQ(u.movePoints, 0);
    EXPECT_EQ(u.acted, 1);
}

TEST(UnitRecord, NewTurnRefillsEachKindsMovePoints) {
    for (int kind = 0; kind < unitKindCount; ++kind) {
        Unit u;
        u.spawn(0, 0, kind, 0);
        u.newTurn();
        EXPECT_EQ(u.movePoints, movePointsByKind[kind]) << unitNames[kind];
        EXPECT_EQ(u.acted, 0);
    }
    // newTurn leaves a slot that was never spawned alone: movePoints stays -1 and acted stays 1.
    Unit empty;
    empty.newTurn();
    EXPECT_EQ(empty, emptyUnit) << "an empty slot stays empty";
}

TEST(UnitRecord, DamageRepairAndDeath) {
    Unit u;
    u.spawn(4, 4, Warrior, 0);
    // takeDamage subtracts its argument, so a negative value repairs: 100 - 30 = 70, then 70 + 20
    // = 90.
    u.takeDamage(30);
    EXPECT_EQ(u.life, 70);
    u.takeDamage(-20); // a repair
    EXPECT_EQ(u.life, 90);
    EXPECT_EQ(u.alive, 1);
    // The argument is -10, which takes 90 to exactly 100.
    u.takeDamage(90 - 100); // the last repair tops up to 100
    EXPECT_EQ(u.life, 100);
    // 100 - 70 - 30 reaches 0, and at that point the whole record resets.
    u.takeDamage(70);
    u.takeDamage(30);
    EXPECT_EQ(u, emptyUnit) << "a unit brought to 0 is an empty slot again";

    Unit v;
    v.spawn(4, 4, Militia, 1);
    // 250 on a life of 100 overshoots below zero and still resets the slot.
    v.takeDamage(250);
    EXPECT_EQ(v, emptyUnit);
    v.spawn(4, 4, Militia, 1);
    v.kill();
    EXPECT_EQ(v, emptyUnit);
}

TEST(UnitRecord, ClassOfEachKind) {
    const int classes[] = {Foot, Foot, Mounted, Mounted, Mounted, Siege, Siege};
    for (int kind = 0; kind < unitKindCount; ++kind) {
        Unit u;
        u.spawn(0, 0, kind, 0);
        EXPECT_EQ(u.unitClass(), classes[kind]) << unitNames[kind];
    }
    // Unit() has kind -1, which is outside the class table, yet it still reports Foot.
    EXPECT_EQ(Unit().unitClass(), Foot) << "an empty slot (kind -1) counts as foot";
}

// Drawing uses the game's sprite table: the tests put plain pictures there and take them out again.
class UnitDrawing : public ::testing::Test {
  protected:
    // Each owner and kind gets a 40 x 40 solid sprite, red for owner 0 and blue for owner 1, so a
    // drawn pixel tells who owns it. The pointer it replaces is kept in saved.
    void SetUp() override {
        for (int owner = 0; owner < 2; ++owner)
            for (int kind = 0; kind < unitKindCount; ++kind) {
                saved[owner][kind] = unitSprites[owner][kind];
                BITMAP* sprite = create_bitmap(40, 40);
                clear_to_color(sprite, owner == 0 ? makecol(200, 0, 0) : makecol(0, 0, 200));
                putpixel(sprite, 0, 0, makecol(255, 0, 255)); // the mask colour stays see-through
                unitSprites[owner][kind] = sprite;
            }
        bar = create_bitmap(40, 4);
        clear_to_color(bar, makecol(0, 220, 0));
        // The odd background (1, 2, 3) matches none, so any pixel drawn over it is detectable.
        clear_to_color(backBuffer, makecol(1, 2, 3));
    }
    void TearDown() override {
        for (int owner = 0; owner < 2; ++owner)
            for (int kind = 0; kind < unitKindCount; ++kind) {
                // Each test sprite is destroyed before its saved pointer is put back; swapping the
                // two steps would destroy the game's own sprite.
                destroy_bitmap(unitSprites[owner][kind]);
                unitSprites[owner][kind] = saved[owner][kind];
            }
        destroy_bitmap(bar);
        clear_to_color(backBuffer, 0);
    }
    void draw(const Unit& u, int scrollX, int scrollY) {
        u.drawUnit(scrollX, scrollY, 40, 40);
        u.drawLifeBar(scrollX, scrollY, 40, 40, bar);
    }
    // Samples every fourth pixel of the 800 x 600 buffer. A 40-pixel sprite and a 4-row bar each
    // cover at least one sample, so nothing drawn anywhere can slip between them.
    bool untouched() {
        for (int y = 0; y < 600; y += 4)
            for (int x = 0; x < 800; x += 4)
                if (!(pixelAt(backBuffer, x, y) == Rgb{1, 2, 3})) return false;
        return true;
    }

    BITMAP* saved[2][unitKindCount];
    BITMAP* bar = nullptr;
    const Rgb none{1, 2, 3};
    const Rgb red{200, 0, 0};
    const Rgb blue{0, 0, 200};
    const Rgb green{0, 220, 0};
};

TEST_F(UnitDrawing, LastVisibleColumnAndRow) {
    Unit u;
    // The scroll is (35, 20), so the offset is (19, 10) and the tile lands at screen (760, 400).
    // It is the last of the 20 columns, and its right edge 799 is the last pixel of the view.
    u.spawn(35 + 19, 20 + 10, Knight, 1);
    draw(u, 35, 20);
    EXPECT_EQ(pixelAt(backBuffer, 760, 400), none) << "masked corner";
    EXPECT_EQ(pixelAt(backBuffer, 761, 400), blue);
    EXPECT_EQ(pixelAt(backBuffer, 799, 435), blue);
    // Rows 436 to 439, the tile's last 4 rows, hold the bar over the sprite, so blue ends at row
    // 435.
    EXPECT_EQ(pixelAt(backBuffer, 760, 436), green);
    EXPECT_EQ(pixelAt(backBuffer, 799, 439), green);
    EXPECT_EQ(pixelAt(backBuffer, 760, 440), none);
    EXPECT_EQ(pixelAt(backBuffer, 759, 420), none);
}

TEST_F(UnitDrawing, FirstVisibleTileIsTheTopLeftCorner) {
    Unit u;
    u.spawn(3, 4, Militia, 0);
    // With the scroll equal to the position, the tile is at (0, 0). (0, 0) itself is the masked
    // pixel, so red is checked at (1, 0).
    draw(u, 3, 4);
    EXPECT_EQ(pixelAt(backBuffer, 1, 0), red);
    EXPECT_EQ(pixelAt(backBuffer, 39, 35), red);
    EXPECT_EQ(pixelAt(backBuffer, 0, 36), green);
    EXPECT_EQ(pixelAt(backBuffer, 40, 10), none);
}

TEST_F(UnitDrawing, UnitsOutsideTheViewOrDeadAreNotDrawn) {
    struct Placement {
        int x, y;
    };
    // Each placement is one tile past an edge of the 20 x 11 view: column 20 (55), column -1 (34),
    // row 11 (31) and row -1 (19).
    for (Placement p : {Placement{35 + 20, 25}, {34, 25}, {40, 20 + 11}, {40, 19}}) {
        Unit u;
        u.spawn(p.x, p.y, Scout, 0);
        draw(u, 35, 20);
        EXPECT_TRUE(untouched()) << p.x << "," << p.y;
    }
    Unit dead;
    dead.spawn(40, 25, Scout, 0);
    dead.kill();
    // kill sets x and y to -1, so the position is restored by hand. This leaves alive = 0 as the
    // only reason nothing is drawn.
    dead.x = 40, dead.y = 25; // even where a dead slot kept a position
    draw(dead, 35, 20);
    EXPECT_TRUE(untouched());
}

TEST_F(UnitDrawing, BarWidthIsTwoFifthsOfLifeRoundedDown) {
    struct Bar {
        int life, width;
    };
    // Width is life * 40 / 100 in integer division: 99 gives 39.6, so 39; 3 gives 1.2, so 1; 2
    // gives 0.8, so 0.
    for (Bar b : {Bar{100, 40}, {99, 39}, {50, 20}, {3, 1}, {2, 0}, {1, 0}}) {
        // Cleared on each pass, because an earlier and wider bar would otherwise still show past
        // the new bar's end.
        clear_to_color(backBuffer, makecol(1, 2, 3));
        Unit u;
        u.spawn(2, 1, Catapult, 0);
        u.takeDamage(100 - b.life);
        u.drawLifeBar(0, 0, 40, 40, bar);
        SCOPED_TRACE(::testing::Message() << "life " << b.life);
        if (b.width > 0) {
            // Unit (2, 1) at scroll 0 puts the tile at (80, 40), and the bar row checked is 40 +
            // 36 = 76. This pixel is the last filled one.
            EXPECT_EQ(pixelAt(backBuffer, 80 + b.width - 1, 40 + 36), green);
        }
        EXPECT_EQ(pixelAt(backBuffer, 80 + b.width, 40 + 36), none);
        // Only drawLifeBar runs, so row 75, just above the bar, stays the background.
        EXPECT_EQ(pixelAt(backBuffer, 80, 40 + 35), none);
    }
}

} // namespace
