// The cheaper ways the match frame is composed draw exactly what the plain way draws: packed unit
// sprites against masked_blit, and a frame without the backdrop copy against one with it; and what
// a frame costs next to composing the same view the plain way.
#include "battlefield/unitsprites.h"
#include "bench/frame_scene.h"
#include "match/match.h"
#include "shell/game.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DRAVIK_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define DRAVIK_INSTRUMENTED 1
#endif
#endif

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
            drawUnit(unit, 1, 0, 40, 40);
            EXPECT_TRUE(sameFrame(backBuffer, expected)) << unitKinds[kind].name << " of player " << owner;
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
    for (MatchState state : {MatchState::Browse, MatchState::PickTarget}) {
        t.m.state = state;
        BITMAP* plain = composeOver(t.m, true);
        for (int seed : {1, 77}) {
            BITMAP* frame = composeOver(t.m, false, seed);
            EXPECT_TRUE(sameFrame(frame, plain)) << "state " << static_cast<int>(state) << ", pattern " << seed;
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

// The least time, in microseconds, of many samples of a whole match frame, of the plain
// composition of the same view and of one memcpy of a frame, taken in turns so that whatever
// else runs on the machine weighs on all three alike. The least sample is the one least
// disturbed.
struct FrameTimes {
    double frame, plain, copy;
};

FrameTimes timeFrame(Match& m, BITMAP* scratch, int samples) {
    using Clock = std::chrono::steady_clock;
    auto micro = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    const std::size_t bytes = static_cast<std::size_t>(screenWidth) * screenHeight * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    FrameTimes least{1e9, 1e9, 1e9};
    for (int i = 0; i < samples; ++i) {
        Clock::time_point start = Clock::now();
        composeMatchFrame(m);
        Clock::time_point composed = Clock::now();
        composePlainView(m, scratch);
        Clock::time_point plain = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        Clock::time_point copied = Clock::now();
        from[static_cast<std::size_t>(i)] = to[static_cast<std::size_t>(i) + 1]; // the copy is used
        least.frame = std::min(least.frame, micro(composed - start));
        least.plain = std::min(least.plain, micro(plain - composed));
        least.copy = std::min(least.copy, micro(copied - plain));
    }
    return least;
}

// A frame on the largest map with both armies over the whole view and the frame-rate line costs
// about as much as the plain composition of that view, timed in turns with it: 0.94 to 0.98 of it
// in Browse, 0.99 to 1.03 in PickTarget with its range and target marks. Each state has its own
// bound a little above its own figure, so that a Browse frame grown a third dearer fails even
// though it would still cost no more than a PickTarget frame; a frame drawn twice (about 2) fails
// either. A round over the bound is measured again, twice at most, so that one unlucky round does
// not fail it.
TEST(FrameCost, AFrameCostsLessThanThePlainView) {
#ifdef DRAVIK_INSTRUMENTED
    GTEST_SKIP() << "the sanitizers' instrumentation changes what a frame costs";
#endif
    const struct {
        MatchState state;
        double maxRatio;
    } states[] = {{MatchState::Browse, 1.05}, {MatchState::PickTarget, 1.12}};
    resetShell();
    loadUnitSprites();
    Match m;
    startMatch(m, "maps/Kingdoms.zem", 1000, 127, 0);
    fillViewWithArmies(m);
    showFps = 1;
    BITMAP* scratch = create_bitmap(screenWidth, screenHeight);
    for (const auto& [state, maxRatio] : states) {
        m.state = state;
        double ratio = maxRatio + 1; // a failure until a round measures it
        for (int round = 0; round < 3; ++round) {
            FrameTimes t = timeFrame(m, scratch, 200);
            if (!(t.frame > 0 && t.plain > 0 && t.copy > 0)) {
                ADD_FAILURE() << "nothing was measured";
                break;
            }
            ratio = pairedFrameRatio(m, m, scratch, 400);
            std::printf("state %d: a frame %.1f us = %.2f x the plain view of %.1f us (%.2f x a copy of %.1f us); "
                        "timed in turns with the plain view: %.2f x (bound %.2f)\n",
                        static_cast<int>(state), t.frame, t.frame / t.plain, t.plain, t.frame / t.copy, t.copy, ratio,
                        maxRatio);
            if (ratio <= maxRatio) break;
        }
        EXPECT_LE(ratio, maxRatio) << "state " << static_cast<int>(state) << ": a frame got dearer";
    }
    showFps = 0;
    destroy_bitmap(scratch);
    finishMatch(m);
}
} // namespace
