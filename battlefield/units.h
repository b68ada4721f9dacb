// The seven unit kinds with their fixed numbers, and the unit record with its operations.
#pragma once

#include "battlefield/board.h"

#include <allegro.h>

#include <cstdint>

enum UnitKind : int { Militia = 0, Warrior, Scout, Cataphract, Knight, Catapult, Trebuchet };
constexpr int unitKindCount = 7;

constexpr int32_t movePointsByKind[unitKindCount] = {4, 3, 8, 6, 5, 6, 5};
constexpr int32_t unitPrices[unitKindCount] = {1000, 3000, 3000, 7000, 16000, 6000, 15000};
constexpr int32_t repairPrices[unitKindCount] = {200, 600, 600, 1400, 3200, 1200, 3000};
constexpr int minRange[unitKindCount] = {1, 1, 1, 1, 1, 2, 3};
constexpr int maxRange[unitKindCount] = {1, 1, 1, 1, 1, 3, 5};
constexpr const char* unitNames[unitKindCount] = {"Militia", "Warrior",  "Scout",    "Cataphract",
                                                  "Knight",  "Catapult", "Trebuchet"};
constexpr const char* rangeLabels[unitKindCount] = {"1", "1", "1", "1", "1", "2-3", "3-5"};
constexpr const char* damageLabels[unitKindCount] = {"Low",  "Medium", "Low", "Medium",
                                                     "High", "Medium", "High"};
// Picture names without the owner digit: "militia" + "1.tga" is red, + "2.tga" blue.
constexpr const char* unitPictureStems[unitKindCount] = {"militia", "warrior",  "scout",    "cataphract",
                                                         "knight",  "catapult", "trebuchet"};

// Base damage: row = the kind that strikes, column = the kind that is struck.
// clang-format off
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

constexpr int classOfKind(int kind) {
    return kind < 2 ? Foot : kind < 5 ? Mounted : Siege;
}

// Unit pictures, [owner][kind]; loaded once by the setup screen, freed at shutdown.
extern BITMAP* unitSprites[2][unitKindCount];
void loadUnitSprites();
void freeUnitSprites();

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
    int unitClass() const { return classOfKind(kind); }

    void drawUnit(int scrollX, int scrollY, int cellHeight, int cellWidth) const;
    void drawLifeBar(int scrollX, int scrollY, int cellHeight, int cellWidth, BITMAP* barImage) const;

    bool operator==(const Unit&) const = default;
};
static_assert(sizeof(Unit) == 32);
