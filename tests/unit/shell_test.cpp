// The shell's clock, pointer, presentation timing, latches and widgets.
#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"
#include "support/headless.h"

#include <gtest/gtest.h>

namespace {
class ShellTest : public testing::Test {
  protected:
    void SetUp() override { resetShell(); }
    void TearDown() override {
        resetShell();
        clear_keybuf();
    }
};

// How a picture screen is met: the ticks already pending when it opens (a slow start, a slow page
// drawn before it), whether a key is waiting in the buffer then (pressed in the screen before), and
// from which frame on a key comes (never when negative), once or on every frame (a held key's repeats).
struct Opening {
    int backlog = 0;
    bool keyWaiting = false;
    bool keyRepeats = false;
};

// Runs showScreen on its own clock and buffer (no picture seam), with a clock that ticks once per
// wait. Returns the frames shown: the waits for a tick, each a tick of real time.
int framesShown(int minTicks, int maxTicks, int keyAfterFrames, int giveUpAfter = 2000, Opening opening = {}) {
    BITMAP* picture = create_bitmap(screenWidth, screenHeight);
    clear_to_color(picture, makecol(10, 20, 30));
    int frames = 0;
    seam::idle = [&] {
        frames += 1;
        if (frames == keyAfterFrames || (opening.keyRepeats && keyAfterFrames >= 0 && frames > keyAfterFrames))
            simulate_keypress(KEY_SPACE << 8 | ' ');
        if (frames >= giveUpAfter) simulate_keypress(KEY_SPACE << 8 | ' ');
        tickCount += 1;
    };
    tickCount = opening.backlog;
    if (opening.keyWaiting) simulate_keypress(KEY_ESC << 8 | 27);
    showScreen(picture, minTicks, maxTicks);
    seam::idle = nullptr;
    destroy_bitmap(picture);
    clear_keybuf();
    return frames;
}
} // namespace

TEST_F(ShellTest, ShowScreenFrameCounts) {
    struct Case {
        int minTicks, maxTicks, keyAfter, frames;
    };
    const Case cases[] = {
        {16, 252, -1, 253}, // the intro: ends by itself after maxTicks + 1 frames
        {16, 252, 3, 17},   // an early key waits for minTicks + 1 frames
        {16, 252, 40, 40},  // a later key ends it right away
        {36, 0, 5, 37},     // the statistics screen's minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(framesShown(c.minTicks, c.maxTicks, c.keyAfter), c.frames)
            << c.minTicks << "/" << c.maxTicks << " key after " << c.keyAfter;
    // No limit: without a key it is still showing after 1000 frames.
    EXPECT_EQ(framesShown(18, 0, -1, 1000), 1000);
}

TEST_F(ShellTest, ShowScreenCountsOnlyTicksAndKeysFromItsOpening) {
    struct Case {
        const char* what;
        int minTicks, maxTicks, keyAfter, giveUp;
        Opening opening;
        int frames;
    };
    const Case cases[] = {
        // The ticks of a slow start count as one: the intro still stays its full time.
        {"backlog, no key", 16, 252, -1, 2000, {500, false, false}, 252},
        // A key held from the screen before repeats on every frame: the picture stays its minimum.
        {"backlog, held key", 36, 0, 0, 2000, {500, false, true}, 36},
        {"held key", 36, 0, 0, 2000, {0, false, true}, 37},
        // A key pressed before it opened does not end it: only a key pressed while it shows does.
        {"key waiting", 18, 0, -1, 100, {0, true, false}, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(framesShown(c.minTicks, c.maxTicks, c.keyAfter, c.giveUp, c.opening), c.frames) << c.what;
}

TEST_F(ShellTest, ShowScreenLeavesTheScreenBlack) {
    framesShown(1, 3, -1);
    EXPECT_EQ(pixelAt(screen, 400, 300), (Rgb{0, 0, 0}));
}

TEST_F(ShellTest, CapTicksKeepsOnePendingTick) {
    for (auto [before, after] : {std::pair{0, 0}, {1, 1}, {5, 1}}) {
        tickCount = before;
        capTicks();
        EXPECT_EQ(tickCount.load(), after);
    }
}

TEST_F(ShellTest, PollOnTickPollsOnlyWithABacklog) {
    mouse_b = 1;
    tickCount = 1;
    pollOnTick();
    EXPECT_EQ(mouseHeld, 0);
    EXPECT_EQ(tickCount.load(), 1);
    tickCount = 2;
    pollOnTick();
    EXPECT_EQ(mouseHeld, 1);
    EXPECT_EQ(tickCount.load(), 1);
}

TEST_F(ShellTest, MouseInCountsBothEdges) {
    struct Case {
        int x, y;
        bool inside;
    };
    for (Case c :
         {Case{250, 50, true}, {550, 100, true}, {551, 100, false}, {550, 101, false}, {249, 60, false}}) {
        mouse_x = c.x;
        mouse_y = c.y;
        EXPECT_EQ(mouseIn(250, 550, 50, 100), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(ShellTest, ClickIsReportedOnceAfterRelease) {
    mouse_b = 1;
    pollMouse();
    pollMouse();
    EXPECT_EQ(mouseClicked, 0);
    EXPECT_EQ(mouseHeld, 1);
    mouse_b = 0;
    pollMouse();
    EXPECT_EQ(mouseClicked, 1);
    EXPECT_EQ(mouseHeld, 0);
    // A poll that sees the button down again keeps the pending click.
    mouse_b = 1;
    pollMouse();
    EXPECT_EQ(mouseClicked, 1);
    mouse_b = 0;
    pollMouse(); // takes the click back, and reports the new one
    EXPECT_EQ(mouseClicked, 1);
    pollMouse();
    EXPECT_EQ(mouseClicked, 0);
}

TEST_F(ShellTest, ButtonAnswersOnePixelBeyondItsPicture) {
    ImageButton yes(245, 395, 339, 379, "yes1.tga", "yes2.tga");
    EXPECT_EQ(yes.width, 150);
    EXPECT_EQ(yes.height, 40);
    mouseClicked = 1;
    for (auto [x, y, hit] :
         {std::tuple{395, 379, true}, {245, 339, true}, {396, 379, false}, {400, 360, false}}) {
        mouse_x = x;
        mouse_y = y;
        EXPECT_EQ(yes.clicked(), hit) << x << "," << y;
    }
}

TEST_F(ShellTest, ButtonShowsPressedPictureWhileHeldOverIt) {
    ImageButton ok(318, 468, 330, 370, "ok1.tga", "ok2.tga");
    clear_to_color(ok.normalImage, makecol(1, 2, 3));
    clear_to_color(ok.pressedImage, makecol(4, 5, 6));
    mouse_x = 320;
    mouse_y = 340;
    ok.draw();
    EXPECT_EQ(pixelAt(backBuffer, 318, 330), (Rgb{1, 2, 3}));
    mouseHeld = 1;
    ok.draw();
    EXPECT_EQ(pixelAt(backBuffer, 318, 330), (Rgb{4, 5, 6}));
    EXPECT_EQ(pixelAt(backBuffer, 468, 330), (Rgb{0, 0, 0})); // the picture is 150 wide
}

TEST_F(ShellTest, ButtonWithoutPressedPictureSharesIt) {
    ImageButton play(250, 550, 50, 100, "play.tga", nullptr);
    EXPECT_TRUE(play.sharedImage);
    EXPECT_EQ(play.pressedImage, play.normalImage);
} // destruction frees the one picture once (the sanitizer build would see a double free)

TEST_F(ShellTest, CheckBoxToggles) {
    BITMAP* cross = create_bitmap(10, 10);
    CheckBox box(235, 245, 270, 280, cross, 1);
    mouse_x = 240;
    mouse_y = 275;
    mouseClicked = 1;
    EXPECT_TRUE(box.clicked());
    EXPECT_EQ(box.checked, 0);
    EXPECT_TRUE(box.clicked());
    EXPECT_EQ(box.checked, 1);
    box.setChecked(1);
    EXPECT_EQ(box.checked, 1);
    mouse_x = 246;
    EXPECT_FALSE(box.clicked());
    destroy_bitmap(cross);
}

TEST_F(ShellTest, OverlappingHotspotsBothAnswerTheSameClick) {
    Hotspot a(0, 100, 0, 100), b(50, 150, 50, 150);
    mouse_x = 75;
    mouse_y = 75;
    mouseClicked = 1;
    EXPECT_TRUE(a.clicked());
    EXPECT_TRUE(b.clicked());
}

namespace {
// Runs a real box loop: the idle step ticks the clock and applies `script` to the pass number.
// The step outlives this call (the box runs afterwards), so it owns its pass counter and script.
template <class Script> void runBoxPasses(Script script) {
    seam::idle = [pass = 0, script]() mutable {
        pass += 1;
        tickCount += 2;
        script(pass);
    };
}
} // namespace

TEST_F(ShellTest, HeldEnterDoesNotAnswerAQuestionUntilPressedAgain) {
    enterLatch = 1;
    press(KEY_ENTER);
    int answeredAfter = -1;
    runBoxPasses([&](int pass) {
        answeredAfter = pass;
        if (pass == 5) press(KEY_ENTER, false);
        if (pass == 8) press(KEY_ENTER);
    });
    EXPECT_TRUE(askYesNo("Do you want to quit?"));
    EXPECT_EQ(answeredAfter, 8);
    EXPECT_EQ(enterLatch, 1);
}

TEST_F(ShellTest, EscapeAnswersNoAndClickBetweenButtonsAnswersNothing) {
    runBoxPasses([&](int pass) {
        if (pass == 1) {
            mouse_x = 400; // between the yes and the no button
            mouse_y = 360;
            mouse_b = 1;
        }
        if (pass == 2) mouse_b = 0;
        if (pass == 6) press(KEY_ESC);
    });
    EXPECT_FALSE(askYesNo("Back to main menu?"));
    EXPECT_EQ(escLatch, 1);
    EXPECT_EQ(mouseClicked, 0);
}

TEST_F(ShellTest, ClickOnYesCornerAnswersYes) {
    runBoxPasses([&](int pass) {
        mouse_x = 395;
        mouse_y = 379;
        mouse_b = pass == 1 ? 1 : 0;
    });
    EXPECT_TRUE(askYesNo("Load saved game?"));
    EXPECT_EQ(mouseClicked, 0); // the answering click does not reach the screen below
}

TEST_F(ShellTest, NoticeIsDismissedByEscapeAndLatchesBothKeys) {
    runBoxPasses([&](int pass) {
        if (pass == 2) press(KEY_ESC);
    });
    showNotice("Game saved.");
    EXPECT_EQ(escLatch, 1);
    EXPECT_EQ(enterLatch, 1);
}

TEST_F(ShellTest, BoxDrawsTheMessageInGoldAcrossItsEdges) {
    runBoxPasses([&](int) { press(KEY_ENTER); });
    showNotice("A message much wider than the box itself, running over both of its edges");
    // The last frame of the box went to the screen: gold text on the black outside the box.
    bool goldOutside = false;
    for (int y = 250; y < 270 && !goldOutside; ++y)
        for (int x = 0; x < 235 && !goldOutside; ++x)
            goldOutside = pixelAt(screen, x, y) == Rgb{156, 103, 0};
    EXPECT_TRUE(goldOutside);
}

TEST_F(ShellTest, LoadImageOfAMissingPictureIsFatal) {
    EXPECT_EXIT(loadImage("no-such-picture.tga"), testing::ExitedWithCode(1),
                "Error003: load_bitmap for \"GFX/no-such-picture.tga\" failed");
}

TEST_F(ShellTest, LongImageNamesAreComposedWhole) {
    std::string name(300, 'x');
    EXPECT_EXIT(loadImage(name), testing::ExitedWithCode(1), "GFX/" + name + "\" failed");
}
