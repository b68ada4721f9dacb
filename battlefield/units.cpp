// The unit record's operations and the unit pictures.
#include "battlefield/units.h"

#include "shell/shell.h"

#include <string>

BITMAP* unitSprites[2][unitKindCount] = {};

// Loads only the slots still empty, so a second call keeps the pictures already there; owner 0
// takes the stem plus "1.tga", owner 1 plus "2.tga".
void loadUnitSprites() {
    for (int owner = 0; owner < 2; ++owner)
        for (int kind = 0; kind < unitKindCount; ++kind)
            if (!unitSprites[owner][kind])
                unitSprites[owner][kind] =
                    loadImage(std::string(unitPictureStems[kind]) + (owner == 0 ? "1.tga" : "2.tga"));
}

// Each slot is set back to null after freeing, so a later loadUnitSprites loads it again.
void freeUnitSprites() {
    for (auto& row : unitSprites)
        for (BITMAP*& sprite : row)
            if (sprite) {
                destroy_bitmap(sprite);
                sprite = nullptr;
            }
}

// A spawned unit starts with acted 1 and no move points: it can do nothing until its next newTurn.
void Unit::spawn(int newX, int newY, int newKind, int newOwner) {
    x = newX;
    y = newY;
    kind = newKind;
    owner = newOwner;
    acted = 1;
    movePoints = 0;
    alive = 1;
    life = 100;
}

void Unit::takeDamage(int amount) {
    life -= amount;
    // kill resets the whole record to its defaults, so the slot reads as empty (alive 0).
    if (life <= 0) kill();
}

void Unit::newTurn() {
    // Dead slots are left untouched; a living unit gets its kind's full move points back.
    if (alive) {
        movePoints = movePointsByKind[kind];
        acted = 0;
    }
}

namespace {
// Inclusive on both ends: with scrollX 10 the columns 10 to 10 + viewColumns - 1 are in view.
bool inView(int x, int y, int scrollX, int scrollY) {
    return scrollX <= x && x <= scrollX + viewColumns - 1 && scrollY <= y && y <= scrollY + viewRowCount - 1;
}
} // namespace

void Unit::drawUnit(int scrollX, int scrollY, int cellHeight, int cellWidth) const {
    if (alive != 1 || !inView(x, y, scrollX, scrollY)) return;
    masked_blit(unitSprites[owner][kind], backBuffer, 0, 0, (x - scrollX) * cellWidth, (y - scrollY) * cellHeight,
                40, 40);
}

void Unit::drawLifeBar(int scrollX, int scrollY, int cellHeight, int cellWidth, BITMAP* barImage) const {
    if (alive != 1 || !inView(x, y, scrollX, scrollY)) return;
    // life x 0.4 in double, rounded to float, truncated: 100 -> 40, 99 -> 39, 2 -> 0.
    int width = static_cast<int>(static_cast<float>(life * 0.4));
    if (width <= 0) return;
    // The bar lies in the cell's bottom four pixel rows, 36 below its top.
    masked_blit(barImage, backBuffer, 0, 0, (x - scrollX) * cellWidth, (y - scrollY) * cellHeight + 36, width, 4);
}
