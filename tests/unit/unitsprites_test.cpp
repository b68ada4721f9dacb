// Drawing a unit and its life bar on the view, from the game's sprite table.
#include "battlefield/unitsprites.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace {

// Drawing uses the game's sprite table: the tests put plain pictures there and take them out again.
class UnitDrawing : public ::testing::Test {
  protected:
    // Each owner and kind gets a solid 40 x 40 sprite, red for owner 0 and blue for owner 1. The
    // replaced pointer is kept in saved so TearDown can put it back.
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
        clear_to_color(backBuffer, makecol(1, 2, 3));
    }
    void TearDown() override {
        for (int owner = 0; owner < 2; ++owner)
            for (int kind = 0; kind < unitKindCount; ++kind) {
                // Each test sprite is destroyed before the saved pointer is restored; swapping the
                // two steps would destroy the game's own sprite.
                destroy_bitmap(unitSprites[owner][kind]);
                unitSprites[owner][kind] = saved[owner][kind];
            }
        destroy_bitmap(bar);
        clear_to_color(backBuffer, 0);
    }
    void draw(const Unit& u, int scrollX, int scrollY) {
        drawUnit(u, scrollX, scrollY, 40, 40);
        drawLifeBar(u, scrollX, scrollY, 40, 40, bar);
    }
    // Every fourth pixel is enough, since any 40-pixel sprite or 4-row bar covers at least one
    // sample.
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
    // The offset from scroll (35, 20) is (19, 10), so the tile is at (760, 400). The bar covers
    // rows 436 to 439, over the sprite's last rows.
    u.spawn(35 + 19, 20 + 10, Knight, 1);
    draw(u, 35, 20);
    EXPECT_EQ(pixelAt(backBuffer, 760, 400), none) << "masked corner";
    EXPECT_EQ(pixelAt(backBuffer, 761, 400), blue);
    EXPECT_EQ(pixelAt(backBuffer, 799, 435), blue);
    EXPECT_EQ(pixelAt(backBuffer, 760, 436), green);
    EXPECT_EQ(pixelAt(backBuffer, 799, 439), green);
    EXPECT_EQ(pixelAt(backBuffer, 760, 440), none);
    EXPECT_EQ(pixelAt(backBuffer, 759, 420), none);
}

TEST_F(UnitDrawing, FirstVisibleTileIsTheTopLeftCorner) {
    Unit u;
    u.spawn(3, 4, Militia, 0);
    // The tile is at (0, 0), and (0, 0) is masked, so red is checked at (1, 0).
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
    // Each placement sits one tile outside the 20 x 11 view, on one of its four edges.
    for (Placement p : {Placement{35 + 20, 25}, {34, 25}, {40, 20 + 11}, {40, 19}}) {
        Unit u;
        u.spawn(p.x, p.y, Scout, 0);
        draw(u, 35, 20);
        EXPECT_TRUE(untouched()) << p.x << "," << p.y;
    }
    Unit dead;
    dead.spawn(40, 25, Scout, 0);
    dead.kill();
    // kill sets x and y to -1, so only alive = 0 keeps this unit from being drawn.
    dead.x = 40, dead.y = 25; // even where a dead slot kept a position
    draw(dead, 35, 20);
    EXPECT_TRUE(untouched());
}

TEST_F(UnitDrawing, BarWidthIsTwoFifthsOfLifeRoundedDown) {
    struct Bar {
        int life, width;
    };
    // Width is life * 40 / 100 in integer division: 99 gives 39, 3 gives 1, 2 gives 0.
    for (Bar b : {Bar{100, 40}, {99, 39}, {50, 20}, {3, 1}, {2, 0}, {1, 0}}) {
        clear_to_color(backBuffer, makecol(1, 2, 3));
        Unit u;
        u.spawn(2, 1, Catapult, 0);
        u.takeDamage(100 - b.life);
        // The tile is at (80, 40) and the bar row is 76. Row 75 above the bar stays the
        // background.
        drawLifeBar(u, 0, 0, 40, 40, bar);
        SCOPED_TRACE(::testing::Message() << "life " << b.life);
        if (b.width > 0) {
            EXPECT_EQ(pixelAt(backBuffer, 80 + b.width - 1, 40 + 36), green);
        }
        EXPECT_EQ(pixelAt(backBuffer, 80 + b.width, 40 + 36), none);
        EXPECT_EQ(pixelAt(backBuffer, 80, 40 + 35), none);
    }
}

} // namespace
