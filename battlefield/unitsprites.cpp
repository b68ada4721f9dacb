// The unit pictures, loaded once and packed for fast drawing, and drawing units and their life bars.
#include "battlefield/unitsprites.h"

#include "shell/shell.h"

#include <string>

BITMAP* unitSprites[2][unitKindCount] = {};

namespace {
// The map draws up to a hundred units a frame, and testing every pixel for the mask colour as
// masked_blit does made them half the cost of a frame. A run-length copy of each sprite skips the
// see-through pixels in runs and copies the rest. Each copy remembers the sprite it was made from
// and serves only while that sprite is in the table; any other picture there is drawn as it is.
struct PackedSprite {
    BITMAP* source = nullptr;
    RLE_SPRITE* packed = nullptr;
};
PackedSprite packedSprites[2][unitKindCount];

void packSprite(PackedSprite& slot, BITMAP* sprite) {
    // The map draws the top-left 40 x 40 pixels of a sprite, whatever its size.
    BITMAP* cell =
        create_sub_bitmap(sprite, 0, 0, sprite->w < 40 ? sprite->w : 40, sprite->h < 40 ? sprite->h : 40);
    slot.packed = cell ? get_rle_sprite(cell) : nullptr;
    slot.source = slot.packed ? sprite : nullptr;
    if (cell) destroy_bitmap(cell);
}
} // namespace

void loadUnitSprites() {
    for (int owner = 0; owner < 2; ++owner)
        for (int kind = 0; kind < unitKindCount; ++kind)
            if (!unitSprites[owner][kind]) {
                unitSprites[owner][kind] =
                    loadImage(std::string(unitKinds[kind].pictureStem) + (owner == 0 ? "1.tga" : "2.tga"));
                packSprite(packedSprites[owner][kind], unitSprites[owner][kind]);
            }
}

void freeUnitSprites() {
    for (auto& row : packedSprites)
        for (PackedSprite& slot : row) {
            if (slot.packed) destroy_rle_sprite(slot.packed);
            slot = PackedSprite();
        }
    for (auto& row : unitSprites)
        for (BITMAP*& sprite : row)
            if (sprite) {
                destroy_bitmap(sprite);
                sprite = nullptr;
            }
}

namespace {
int spriteHolds = 0;
} // namespace

UnitSpritesHold::UnitSpritesHold() {
    if (spriteHolds++ == 0) loadUnitSprites();
}

UnitSpritesHold::~UnitSpritesHold() {
    if (--spriteHolds == 0) freeUnitSprites();
}

namespace {
bool inView(int x, int y, int scrollX, int scrollY) {
    return scrollX <= x && x <= scrollX + viewColumns - 1 && scrollY <= y && y <= scrollY + viewRowCount - 1;
}
} // namespace

void drawUnit(const Unit& unit, int scrollX, int scrollY, int cellHeight, int cellWidth) {
    const int alive = unit.alive, x = unit.x, y = unit.y, kind = unit.kind, owner = unit.owner;
    if (alive != 1 || !inView(x, y, scrollX, scrollY)) return;
    BITMAP* sprite = unitSprites[owner][kind];
    const PackedSprite& packed = packedSprites[owner][kind];
    int left = (x - scrollX) * cellWidth, top = (y - scrollY) * cellHeight;
    if (packed.packed && packed.source == sprite &&
        bitmap_color_depth(backBuffer) == packed.packed->color_depth)
        draw_rle_sprite(backBuffer, packed.packed, left, top);
    else
        masked_blit(sprite, backBuffer, 0, 0, left, top, 40, 40);
}

void drawLifeBar(const Unit& unit, int scrollX, int scrollY, int cellHeight, int cellWidth,
                 BITMAP* barImage) {
    const int alive = unit.alive, life = unit.life, x = unit.x, y = unit.y;
    if (alive != 1 || !inView(x, y, scrollX, scrollY)) return;
    // life x 0.4 in double, rounded to float, truncated: 100 -> 40, 99 -> 39, 2 -> 0.
    int width = static_cast<int>(static_cast<float>(life * 0.4));
    if (width <= 0) return;
    masked_blit(barImage, backBuffer, 0, 0, (x - scrollX) * cellWidth, (y - scrollY) * cellHeight + 36, width,
                4);
}
