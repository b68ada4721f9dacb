// The seven unit kinds, one table row each with their fixed numbers, the base damage between them,
// and the unit record with its operations.
#pragma once

#include "rules/terrain.h"

#include <cstdint>

enum UnitKind : int { Militia = 0, Warrior, Scout, Cataphract, Knight, Catapult, Trebuchet };
constexpr int unitKindCount = 7;

struct UnitKindInfo {
    const char* name;
    // The picture's name without the owner digit: "militia" + "1.tga" is red, + "2.tga" blue.
    const char* pictureStem;
    UnitClass unitClass;
    int32_t price;
    int32_t repairPrice; // per 20 life points: a fifth of the price
    int32_t movePoints;
    int minRange, maxRange;
    const char* rangeLabel;  // as the buy dialog and the help pages show the range
    const char* damageLabel; // the strength the buy dialog and the help pages name
};

// clang-format off
constexpr UnitKindInfo unitKinds[unitKindCount] = {
    // name         picture       class               price  repair move range  labels
    {"Militia",    "militia",    UnitClass::Foot,    1000,  200,  4,   1, 1, "1",   "Low"},
    {"Warrior",    "warrior",    UnitClass::Foot,    3000,  600,  3,   1, 1, "1",   "Medium"},
    {"Scout",      "scout",      UnitClass::Mounted, 3000,  600,  8,   1, 1, "1",   "Low"},
    {"Cataphract", "cataphract", UnitClass::Mounted, 7000,  1400, 6,   1, 1, "1",   "Medium"},
    {"Knight",     "knight",     UnitClass::Mounted, 16000, 3200, 5,   1, 1, "1",   "High"},
    {"Catapult",   "catapult",   UnitClass::Siege,   6000,  1200, 6,   2, 3, "2-3", "Medium"},
    {"Trebuchet",  "trebuchet",  UnitClass::Siege,   15000, 3000, 5,   3, 5, "3-5", "High"},
};

// Base damage: row = the kind that strikes, column = the kind that is struck.
constexpr float baseDamage[unitKindCount][unitKindCount] = {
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

// An empty slot (kind -1) counts as foot, a kind past the table as siege.
constexpr UnitClass classOfKind(int kind) {
    if (kind < 0) return UnitClass::Foot;
    return kind < unitKindCount ? unitKinds[kind].unitClass : UnitClass::Siege;
}

// Each player has 50 unit slots; slot 50 of a row is never filled: it stands for "nothing selected".
constexpr int slotsPerPlayer = 50;
constexpr int emptySlot = 50;
constexpr int slotsPerRow = slotsPerPlayer + 1;

// One unit slot: eight 32-bit fields in the order the saved-game format stores them.
struct Unit {
    int32_t alive = 0;
    int32_t life = 0;
    int32_t movePoints = -1;
    int32_t acted = 1;
    int32_t x = -1;
    int32_t y = -1;
    int32_t kind = -1;
    int32_t owner = -1;

    void spawn(int x, int y, int kind, int owner);
    void kill() { *this = Unit(); }
    void takeDamage(int amount);
    void newTurn();
    void spendMovePoints(int amount) { movePoints -= amount; }
    void clearMovePoints() { movePoints = 0; }
    void markActed() { acted = 1; }
    int canAct() const { return acted ^ 1; }
    void position(int& outX, int& outY) const {
        outX = x;
        outY = y;
    }
    void setPosition(int newX, int newY) {
        x = newX;
        y = newY;
    }
    UnitClass unitClass() const { return classOfKind(kind); }

    bool operator==(const Unit&) const = default;
};
static_assert(sizeof(Unit) == 32);
