// Unit kinds and the unit record: the tables and the record's life cycle.
#include "rules/units.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace {

// An empty slot as the tests expect it, written out field by field: no life, -1 move points,
// already acted, and -1 for position, kind and owner. A default Unit, a unit brought to 0 life,
// and an empty slot after newTurn must all equal it.
const Unit emptyUnit = [] {
    Unit u;
    u.alive = 0, u.life = 0, u.movePoints = -1, u.acted = 1, u.x = -1, u.y = -1, u.kind = -1, u.owner = -1;
    return u;
}();

// Every number and text of the seven kinds, written out here rather than read back from the game's
// tables, so that a changed entry anywhere shows.
TEST(UnitKinds, EveryKindsNumbersNamesAndLabels) {
    // One kind's expected values; nearest and farthest are the attack range, and the range label
    // must read nearest-farthest ("2-3" for the catapult, "1" where both are 1).
    struct Row {
        const char* name;
        UnitClass unitClass;
        int movePoints, price, repair, nearest, farthest;
        const char *rangeLabel, *damageLabel, *picture;
    };
    // Each repair price is a fifth of the price: 16000 for a knight gives 3200.
    const Row rows[unitKindCount] = {
        {"Militia", UnitClass::Foot, 4, 1000, 200, 1, 1, "1", "Low", "militia"},
        {"Warrior", UnitClass::Foot, 3, 3000, 600, 1, 1, "1", "Medium", "warrior"},
        {"Scout", UnitClass::Mounted, 8, 3000, 600, 1, 1, "1", "Low", "scout"},
        {"Cataphract", UnitClass::Mounted, 6, 7000, 1400, 1, 1, "1", "Medium", "cataphract"},
        {"Knight", UnitClass::Mounted, 5, 16000, 3200, 1, 1, "1", "High", "knight"},
        {"Catapult", UnitClass::Siege, 6, 6000, 1200, 2, 3, "2-3", "Medium", "catapult"},
        {"Trebuchet", UnitClass::Siege, 5, 15000, 3000, 3, 5, "3-5", "High", "trebuchet"},
    };
    for (int kind = 0; kind < unitKindCount; ++kind) {
        const Row& want = rows[kind];
        // Failures inside the loop name the kind being checked.
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(unitKinds[kind].name, want.name);
        EXPECT_EQ(classOfKind(kind), want.unitClass);
        EXPECT_EQ(unitKinds[kind].movePoints, want.movePoints);
        EXPECT_EQ(unitKinds[kind].price, want.price);
        EXPECT_EQ(unitKinds[kind].repairPrice, want.repair);
        EXPECT_EQ(unitKinds[kind].minRange, want.nearest);
        EXPECT_EQ(unitKinds[kind].maxRange, want.farthest);
        EXPECT_STREQ(unitKinds[kind].rangeLabel, want.rangeLabel);
        EXPECT_STREQ(unitKinds[kind].damageLabel, want.damageLabel);
        EXPECT_STREQ(unitKinds[kind].pictureStem, want.picture);
    }
}

TEST(UnitKinds, EveryBaseDamageValue) {
    // The table's elements must be float; the whole numbers below are compared after a cast to
    // float, which holds each of them exactly.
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
                << unitKinds[striker].name << " striking " << unitKinds[struck].name;
}

// 8 fields of 4 bytes make 32 bytes, with each field at four times its place in save order.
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
    EXPECT_EQ(Unit(), emptyUnit);
}

TEST(UnitRecord, SpawnedUnitWaitsForItsOwnersNextTurn) {
    Unit u;
    // A new unit has 100 life but no move points and counts as acted, so canAct is 0 until its
    // owner's next turn.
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

    // A cataphract refills to its kind's 6 move points; spending 2 leaves 4.
    u.newTurn();
    EXPECT_EQ(u.movePoints, 6);
    EXPECT_EQ(u.canAct(), 1);
    u.spendMovePoints(2);
    EXPECT_EQ(u.movePoints, 4);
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

// newTurn refills each kind's move points from the kind table and clears acted.
TEST(UnitRecord, NewTurnRefillsEachKindsMovePoints) {
    for (int kind = 0; kind < unitKindCount; ++kind) {
        Unit u;
        u.spawn(0, 0, kind, 0);
        u.newTurn();
        EXPECT_EQ(u.movePoints, unitKinds[kind].movePoints) << unitKinds[kind].name;
        EXPECT_EQ(u.acted, 0);
    }
    // An empty slot keeps its -1 move points and its acted mark through newTurn.
    Unit empty;
    empty.newTurn();
    EXPECT_EQ(empty, emptyUnit) << "an empty slot stays empty";
}

TEST(UnitRecord, DamageRepairAndDeath) {
    Unit u;
    u.spawn(4, 4, Warrior, 0);
    // A negative amount repairs: 70 - (-20) = 90, then 90 - (-10) = 100.
    u.takeDamage(30);
    EXPECT_EQ(u.life, 70);
    u.takeDamage(-20); // a repair
    EXPECT_EQ(u.life, 90);
    EXPECT_EQ(u.alive, 1);
    u.takeDamage(90 - 100); // the last repair tops up to 100
    EXPECT_EQ(u.life, 100);
    // 100 - 70 - 30 reaches 0, and the slot is emptied entirely rather than kept with 0 life.
    u.takeDamage(70);
    u.takeDamage(30);
    EXPECT_EQ(u, emptyUnit) << "a unit brought to 0 is an empty slot again";

    Unit v;
    v.spawn(4, 4, Militia, 1);
    // Damage beyond the life left empties the slot just the same; kill empties it without damage.
    v.takeDamage(250);
    EXPECT_EQ(v, emptyUnit);
    v.spawn(4, 4, Militia, 1);
    v.kill();
    EXPECT_EQ(v, emptyUnit);
}

TEST(UnitRecord, ClassOfEachKind) {
    const UnitClass classes[] = {UnitClass::Foot,    UnitClass::Foot,  UnitClass::Mounted, UnitClass::Mounted,
                                 UnitClass::Mounted, UnitClass::Siege, UnitClass::Siege};
    for (int kind = 0; kind < unitKindCount; ++kind) {
        Unit u;
        u.spawn(0, 0, kind, 0);
        EXPECT_EQ(u.unitClass(), classes[kind]) << unitKinds[kind].name;
    }
    // unitClass on an empty slot, kind -1, still answers and gives Foot.
    EXPECT_EQ(Unit().unitClass(), UnitClass::Foot) << "an empty slot (kind -1) counts as foot";
}

} // namespace
