// The cheaper ways the match frame is composed draw exactly what the plain way draws: packed unit
// sprites against masked_blit, and a frame without the backdrop copy against one with it.
#include "battlefield/units.h"
#include "match/match.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

namespace {
// A pattern no picture of the game has, so that every pixel a drawing leaves alone shows.
void fillPattern(BITMAP* bitmap, int seed) {
    for (int y = 0; y < bitmap->h; ++y)
        for (int x = 0; x < bitmap->w; ++x)
            putpixel(bitmap, x, y, makecol((x * 7 + seed) & 255, (y * 13 + seed) & 255, (x ^ y) & 255));
}

bool sameFrame(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
    return true;
}

TEST(FrameCost, PackedUnitSpritesDrawLikeMaskedBlit) {
    loadUnitSprites();
    BITMAP* expected = create_bitmap(screenWidth, screenHeight);
    for (int owner = 0; owner < 2; ++owner)
        for (int kind = 0; kind < unitKindCount; ++kind) {
            Unit unit;
            unit.spawn(3 + kind, 2 + owner, kind, owner);
            fillPattern(backBuffer, kind);
            fillPattern(expected, kind);
            masked_blit(unitSprites[owner][kind], expected, 0, 0, (3 + kind - 1) * 40, (2 + owner) * 40, 40,
                        40);
            unit.drawUnit(1, 0, 40, 40);
            EXPECT_TRUE(sameFrame(backBuffer, expected)) << unitNames[kind] << " of player " << owner;
        }
    destroy_bitmap(expected);
}

// The frame composed over a back buffer that held the backdrop (the plain way of composing) or a
// pattern (anything but the backdrop).
BITMAP* composeOver(Match& m, bool overBackdrop, int seed = 0) {
    if (overBackdrop)
        blitScreen(background, backBuffer);
    else
        fillPattern(backBuffer, seed);
    composeMatchFrame(m);
    BITMAP* frame = create_bitmap(screenWidth, screenHeight);
    blit(backBuffer, frame, 0, 0, 0, 0, screenWidth, screenHeight);
    return frame;
}

TEST(FrameCost, AFrameOfAWholeViewIsTheFrameOverTheBackdrop) {
    TestMap map(30, 20, Forest);
    map.set(5, 5, RedCastle);
    map.set(7, 3, Mountain);
    TestMatch t(map);
    t.place(0, 0, Knight, 5, 5);
    t.place(1, 0, Catapult, 6, 5).life = 40;
    t.select(0, 0);
    t.m.canAttack = 1;
    for (MatchState state : {Browse, PickTarget}) {
        t.m.state = state;
        BITMAP* plain = composeOver(t.m, true);
        for (int seed : {1, 77}) {
            BITMAP* frame = composeOver(t.m, false, seed);
            EXPECT_TRUE(sameFrame(frame, plain)) << "state " << state << ", pattern " << seed;
            destroy_bitmap(frame);
        }
        destroy_bitmap(plain);
    }
}

TEST(FrameCost, ACellWithoutATilePictureShowsTheBackdrop) {
    TestMap map(30, 20, Grassland);
    map.set(2, 2, 30);
    map.set(4, 1, -3);
    TestMatch t(map);
    BITMAP* plain = composeOver(t.m, true);
    BITMAP* frame = composeOver(t.m, false, 5);
    EXPECT_TRUE(sameFrame(frame, plain));
    EXPECT_EQ(pixelAt(frame, 2 * 40 + 9, 2 * 40 + 9), pixelAt(background, 2 * 40 + 9, 2 * 40 + 9));
    EXPECT_EQ(pixelAt(frame, 4 * 40 + 30, 1 * 40 + 3), pixelAt(background, 4 * 40 + 30, 1 * 40 + 3));
    destroy_bitmap(frame);
    destroy_bitmap(plain);
}
} // namespace
