// The screen runner: the order of a pass, a screen nested inside a step, the change to the next
// screen between two passes, screens letting go of their pictures when they close, and the
// statistics after a match timed by the picture screen's own clock and keyboard buffer.
#include "app/app.h"
#include "battlefield/setup.h"
#include "battlefield/unitsprites.h"
#include "shell/screen.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// A screen that writes what the runner asks of it into a log and ends after a number of steps.
class LoggedScreen : public Screen {
  public:
    LoggedScreen(std::string name, std::vector<std::string>& log, int steps)
        : name_(std::move(name)), log_(log), stepsLeft_(steps) {
        log_.push_back(name_ + " opens");
    }
    ~LoggedScreen() override { log_.push_back(name_ + " freed"); }

    void step() override {
        log_.push_back(name_ + " step");
        if (onStep) onStep();
        if (--stepsLeft_ == 0) finished_ = true;
    }
    void draw() override { log_.push_back(name_ + " draw"); }
    bool finished() const override { return finished_; }
    bool stepDue() const override { return !onTheClock || tickCount.load() > 0; }
    void everyPass() override { log_.push_back(name_ + " every pass"); }
    bool drawsLastFrame() const override { return lastFrame; }
    void rest() override {
        log_.push_back(name_ + " rest");
        if (onTheClock) tickCount = restTicks.empty() ? 1 : restTicks[restCount++ % restTicks.size()];
    }
    void close() override { log_.push_back(name_ + " close"); }
    std::unique_ptr<Screen> next() override { return makeNext ? makeNext() : nullptr; }

    std::function<void()> onStep;
    std::function<std::unique_ptr<Screen>()> makeNext;
    bool lastFrame = true;
    bool onTheClock = false;
    std::vector<int> restTicks; // the ticks pending after each rest, in turn, on the clock

  private:
    std::string name_;
    std::vector<std::string>& log_;
    int stepsLeft_;
    size_t restCount = 0;
    bool finished_ = false;
};

class Runner : public testing::Test {
  protected:
    void SetUp() override { resetShell(); }
    void TearDown() override { resetShell(); }
    std::vector<std::string> log;
};

TEST_F(Runner, APassIsStepEveryPassAndFrameWithARestOnlyWhileOpen) {
    LoggedScreen screen("menu", log, 2);
    runScreen(screen);
    EXPECT_EQ(
        log, (std::vector<std::string>{"menu opens", "menu step", "menu every pass", "menu draw", "menu rest",
                                       "menu step", "menu every pass", "menu draw", "menu close"}));

    log.clear();
    LoggedScreen leaving("dialog", log, 1);
    leaving.lastFrame = false;
    runScreen(leaving);
    EXPECT_EQ(log,
              (std::vector<std::string>{"dialog opens", "dialog step", "dialog every pass", "dialog close"}))
        << "a screen that leaves without a last frame";
}

TEST_F(Runner, AScreenOnTheClockStepsOnlyWithATickPending) {
    LoggedScreen match("match", log, 2);
    match.onTheClock = true;
    match.restTicks = {0, 1}; // a rest that finds no tick, then one that does
    tickCount = 0;
    runScreen(match);
    EXPECT_EQ(log, (std::vector<std::string>{"match opens", "match every pass", "match draw", "match rest",
                                             "match every pass", "match draw", "match rest", "match step",
                                             "match every pass", "match draw", "match rest",
                                             "match every pass", "match draw", "match rest", "match step",
                                             "match every pass", "match draw", "match close"}));
}

TEST_F(Runner, TheNextScreenTakesOverBetweenTwoPasses) {
    auto first = std::make_unique<LoggedScreen>("match", log, 2);
    first->makeNext = [this] {
        log.push_back("hand over");
        return std::make_unique<LoggedScreen>("statistics", log, 1);
    };
    runScreens(std::move(first));
    EXPECT_EQ(log, (std::vector<std::string>{"match opens", "match step", "match every pass", "match draw",
                                             "match rest", "match step", "match every pass", "match draw",
                                             "match close", "hand over", "statistics opens", "match freed",
                                             "statistics step", "statistics every pass", "statistics draw",
                                             "statistics close", "statistics freed"}));
}

TEST_F(Runner, ABoxInsideAStepRunsToItsEndAndItsEnterDoesNotFireAgain) {
    // The outer screen's step asks, as the match asks "Back to main menu?", and then looks at ENTER
    // as its own action would. The box is the real one, answered by the ENTER held down.
    bool answered = false, enterFired = false;
    int boxFrames = 0;
    LoggedScreen outer("match", log, 1);
    outer.onStep = [&] {
        press(KEY_ENTER);
        seam::idle = [&] { ++boxFrames; };
        answered = askYesNo("Back to main menu?");
        log.push_back("box closed");
        if (key[KEY_ENTER] && enterLatch == 0) enterFired = true;
    };
    tickCount = 0;
    runScreen(outer);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(enterFired) << "the ENTER that answered the box is latched for the rest of the tick";
    EXPECT_EQ(enterLatch, 1);
    EXPECT_EQ(boxFrames, 0) << "ENTER answers in the box's first pass, which rests no more";
    EXPECT_EQ(log, (std::vector<std::string>{"match opens", "match step", "box closed", "match every pass",
                                             "match draw", "match close"}));
    EXPECT_EQ(mouseClicked, 0);
}

TEST_F(Runner, ANoticeWaitsForAFreshKeyWhileTheOuterStepWaits) {
    // ENTER still held from before the notice opened: the notice stays until ENTER is let go and
    // pressed again; the outer step resumes only after that.
    std::vector<std::function<void()>> script = {[] {}, [] { press(KEY_ENTER, false); },
                                                 [] { press(KEY_ENTER); }};
    size_t idles = 0;
    LoggedScreen outer("match", log, 1);
    outer.onStep = [&] {
        press(KEY_ENTER);
        enterLatch = 1;
        seam::idle = [&] {
            if (idles < script.size()) script[idles]();
            ++idles;
        };
        showNotice("Not enough money!");
        log.push_back("notice closed");
    };
    runScreen(outer);
    EXPECT_EQ(idles, 3u);
    EXPECT_EQ(enterLatch, 1);
    EXPECT_EQ(escLatch, 1);
    EXPECT_EQ(log[2], "notice closed");
}

TEST_F(Runner, UnitPicturesAreFreedWithTheLastScreenThatHoldsThem) {
    freeUnitSprites();
    {
        UnitSpritesHold outer;
        EXPECT_NE(unitSprites[1][Knight], nullptr);
        { UnitSpritesHold inner; }
        EXPECT_NE(unitSprites[1][Knight], nullptr) << "still held by the outer screen";
    }
    EXPECT_EQ(unitSprites[1][Knight], nullptr);

    // The setup screen, left by ESC, and a whole match up to its statistics: nothing stays loaded.
    BoxLog boxes;
    scriptBoxes(boxes);
    seam::playMatch = nullptr;
    seam::screen = [](BITMAP*, int, int) {};
    int ticks = 0;
    seam::idle = [&] {
        tickCount.fetch_add(1);
        if (++ticks == 2) press(KEY_ESC); // back to the main menu, answered yes
    };
    TestMap map;
    std::string path = map.write();
    press(KEY_ENTER);
    bool held = false;
    seam::playMatch = [&](const std::string& mapPath, int income, int allowed, int dayLimit,
                          const Seats& seats) {
        held = unitSprites[0][Militia] != nullptr;
        press(KEY_ENTER, false);
        playMatch(mapPath, income, allowed, dayLimit, seats);
    };
    setupScreen(path);
    std::remove(path.c_str());
    seam::playMatch = nullptr;
    EXPECT_TRUE(held) << "the setup screen holds the unit pictures";
    EXPECT_EQ(boxes.messages, std::vector<std::string>{"Back to main menu?"});
    for (auto& row : unitSprites)
        for (BITMAP* sprite : row)
            EXPECT_EQ(sprite, nullptr);
}

// The statistics screen on the road a player takes: a match left through "Back to main menu?", and
// its pages shown by the picture screen itself, on its own clock and keyboard buffer (no picture
// seam). The buffer is filled as the library fills it: once when a key goes down, and once a tick
// while it is held (its repeats). The match reads key[], so it leaves every key it saw in the buffer.
// The keys of the buffer are read as the game does (BufferedKeys).
class StatisticsAfterAMatch : public testing::Test {
  protected:
    void SetUp() override { resetShell(); }
    void TearDown() override { resetShell(); }
    BufferedKeys keys;

    static void keyDown(int scancode, int ascii) {
        key[scancode] = 1;
        simulate_keypress(scancode << 8 | ascii);
    }

    // What the screen showed at each tick, in runs: "M" the match (or anything else), "F" the
    // figures, "C" the charts, each with its number of ticks, as in "M2 F37". The script runs at
    // each tick with its number and the number of ticks the statistics have been on screen; a key
    // it leaves down repeats from the next tick on.
    std::string play(const std::function<void(int tick, int statisticsTick)>& script) {
        TestMap map;
        map.set(2, 2, RedCastle);
        map.set(17, 8, BlueCastle);
        const std::string path = map.write();
        BoxLog boxes;
        scriptBoxes(boxes); // "Back to main menu?" answered yes
        std::string pages;
        int ticks = 0, statisticsTicks = 0;
        seam::idle = [&] {
            tickCount.fetch_add(1);
            ++ticks;
            char page = 'M';
            if (showsText(screen, "Red Player", 400, 150, colourRed(), true))
                page = 'F';
            else if (showsText(screen, "The war day by day", 400, 40, colourGold(), true))
                page = 'C';
            pages += page;
            if (page != 'M') ++statisticsTicks;
            const int keys[] = {KEY_ESC, KEY_SPACE, KEY_RIGHT}, asciis[] = {27, ' ', 0};
            bool heldBefore[3];
            for (int i = 0; i < 3; ++i)
                heldBefore[i] = key[keys[i]];
            script(ticks, statisticsTicks);
            for (int i = 0; i < 3; ++i)
                if (heldBefore[i] && key[keys[i]]) simulate_keypress(keys[i] << 8 | asciis[i]);
            if (ticks > 2000) keyDown(KEY_SPACE, ' '); // never hang
        };
        playMatch(path, 1000, 127, 0);
        std::remove(path.c_str());
        EXPECT_EQ(boxes.messages, std::vector<std::string>{"Back to main menu?"});
        std::string runs;
        for (size_t i = 0; i < pages.size();) {
            size_t end = pages.find_first_not_of(pages[i], i);
            if (end == std::string::npos) end = pages.size();
            runs += (runs.empty() ? "" : " ") + std::string(1, pages[i]) + std::to_string(end - i);
            i = end;
        }
        return runs;
    }
};

TEST_F(StatisticsAfterAMatch, AKeyHeldFromTheMatchLeavesTheFiguresOnlyAfterTheirSecond) {
    // ESC asks "Back to main menu?" and stays down: its repeats fill the buffer from the first tick
    // of the figures, which still stay 36 ticks and leave on the 37th.
    const std::string runs = play([](int tick, int) {
        if (tick == 2) keyDown(KEY_ESC, 27);
    });
    EXPECT_EQ(runs.substr(runs.find(' ') + 1), "F37") << runs;
    ASSERT_TRUE(keypressed());
    EXPECT_EQ(readkey() >> 8, KEY_ESC) << "the key that left stays in the buffer";
}

TEST_F(StatisticsAfterAMatch, KeysOfTheMatchAreForgottenAndEachPageWaitsForAFreshKey) {
    // ESC is let go at once: the figures wait for the next key (the right arrow, 60 ticks in), the
    // charts open on it and stay their own 9 ticks although a space comes after 2.
    const std::string runs = play([](int tick, int statisticsTick) {
        if (tick == 2) keyDown(KEY_ESC, 27);
        if (tick == 3) key[KEY_ESC] = 0;
        if (statisticsTick == 60) keyDown(KEY_RIGHT, 0);
        if (statisticsTick == 61) key[KEY_RIGHT] = 0;
        if (statisticsTick == 62) keyDown(KEY_SPACE, ' ');
        if (statisticsTick == 63) key[KEY_SPACE] = 0;
    });
    EXPECT_EQ(runs.substr(runs.find(' ') + 1), "F60 C10") << runs;
}
} // namespace
