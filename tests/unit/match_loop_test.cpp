// The match's life: first views and money, one logic tick per pass with the backlog dropped,
// the frame-rate sample, and whole matches from the setup screen to the statistics screen.
#include "app/app.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
struct ViewCase {
    const char* name;
    std::vector<std::pair<int, int>> redCastles, blueCastles;
    int scrollX, scrollY, otherScrollX, otherScrollY;
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

const ViewCase viewCases[] = {
    {"NoCastles", {}, {}, 0, 0, 0, 0},
    {"Centred", {{30, 20}}, {{12, 8}}, 20, 15, 2, 3},
    {"ClampedToTheEdges", {{58, 38}}, {{1, 1}}, 40, 29, 0, 0},
    {"NoBlueCastle", {{30, 20}}, {}, 20, 15, 0, 0},
    {"LastRedCastleInRowOrder", {{50, 30}, {5, 5}}, {}, 40, 25, 0, 0},
    {"LastInTheSameRow", {{45, 10}, {25, 10}}, {}, 35, 5, 0, 0},
};

class FirstViews : public testing::TestWithParam<ViewCase> {};

TEST_P(FirstViews, AreCentredOnEachPlayersCastle) {
    const ViewCase& c = GetParam();
    TestMap map(60, 40);
    for (auto [x, y] : c.redCastles)
        map.set(x, y, RedCastle);
    for (auto [x, y] : c.blueCastles)
        map.set(x, y, BlueCastle);
    TestMatch t(map);
    EXPECT_EQ(t.m.scrollX, c.scrollX);
    EXPECT_EQ(t.m.scrollY, c.scrollY);
    EXPECT_EQ(t.m.otherScrollX, c.otherScrollX);
    EXPECT_EQ(t.m.otherScrollY, c.otherScrollY);
}

INSTANTIATE_TEST_SUITE_P(Match, FirstViews, testing::ValuesIn(viewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchStart, RedIsPaidBeforeItsFirstTurnAndBlueIsNot) {
    TestMap map;
    map.set(1, 1, RedCastle);
    map.set(2, 1, RedVillage);
    map.set(3, 1, RedBarracks);
    map.set(10, 1, BlueCastle);
    map.set(11, 1, NeutralVillage);
    TestMatch t(map, 1500, 0x85, 75);
    EXPECT_EQ(t.m.war.money[0], 4500);
    EXPECT_EQ(t.m.war.money[1], 0);
    EXPECT_EQ(t.m.war.allowedUnits, 0x85);
    EXPECT_EQ(t.m.war.dayLimit, 75);
    EXPECT_EQ(t.m.war.currentPlayer, 0);
    EXPECT_EQ(t.m.war.day, 1);
    EXPECT_EQ(t.m.state, MatchState::Browse);
    EXPECT_EQ(t.m.war.selSlot, emptySlot);
    EXPECT_EQ(t.m.war.winner, -1);
    EXPECT_EQ(t.m.war.unitCost[Knight], 16000);
}

TEST(LogicTick, ABacklogIsDroppedAfterOneTick) {
    TestMatch t{TestMap{}};
    press(KEY_RIGHT);
    tickCount = 5;
    runLogicTick(t.m);
    EXPECT_EQ(tickCount.load(), 0);
    EXPECT_EQ(t.m.fpsCountdown, 30);
}

TEST(LogicTick, FramesAreCountedOnEveryThirtySixthTick) {
    TestMatch t{TestMap{}};
    for (int tick = 1; tick <= 35; ++tick) {
        t.m.frameCount += 2;
        t.tick();
    }
    EXPECT_EQ(t.m.fps, 36);
    EXPECT_EQ(t.m.fpsCountdown, 0);
    t.m.frameCount += 2;
    t.tick();
    EXPECT_EQ(t.m.fps, 72);
    EXPECT_EQ(t.m.frameCount, 0);
    EXPECT_EQ(t.m.fpsCountdown, 35);
}

TEST(LogicTick, BackToMainMenuAnsweredNoChangesNothing) {
    BoxLog log;
    log.answers = {false};
    TestMatch t{TestMap{}};
    scriptBoxes(log);
    t.place(0, 0, Militia, 2, 2);
    t.select(0, 0);
    press(KEY_ESC);
    press(KEY_ENTER);
    t.tick();
    EXPECT_EQ(log.messages, std::vector<std::string>{"Back to main menu?"});
    EXPECT_EQ(t.m.war.warEnd, WarEnd::GoingOn);
    EXPECT_EQ(t.m.state, MatchState::Move) << "the tick goes on after the question";
    t.tick();
    EXPECT_EQ(log.messages.size(), 1u) << "ESC held does not ask again";
}

// A whole match run by its own loop: the clock advances whenever the loop waits, and the script
// acts on chosen ticks; the statistics picture is caught and its winner line looked at.
struct ScriptedRun {
    BoxLog log;
    int ticks = 0;
    int statisticsShown = 0;
    int blueWinnerPixels = 0;
    std::function<void(int tick)> onTick;

    void install() {
        scriptBoxes(log);
        seam::idle = [this] {
            tickCount.fetch_add(1);
            ++ticks;
            if (onTick) onTick(ticks);
            if (ticks > 2000) press(KEY_ESC); // never hang
        };
        seam::screen = [this](BITMAP* picture, int, int) {
            ++statisticsShown;
            blueWinnerPixels = countColour(picture, 0, 80, 799, 100, colourBlue());
        };
    }
};

TEST(PlayMatch, SetupToStatisticsByEscape) {
    resetShell();
    TestMap map;
    map.set(2, 2, RedCastle);
    map.set(17, 8, BlueCastle);
    std::string path = map.write();
    ScriptedRun run;
    run.install();
    run.onTick = [](int tick) {
        if (tick == 1) press(KEY_ENTER, false); // the setup screen's OK
        if (tick == 3) press(KEY_R);            // red ends its turn
        if (tick == 4) press(KEY_R, false);
        if (tick == 10) press(KEY_ESC);
    };
    press(KEY_ENTER);
    setupScreen(path);
    std::remove(path.c_str());
    EXPECT_EQ(run.log.messages, std::vector<std::string>{"Back to main menu?"});
    EXPECT_EQ(run.statisticsShown, 1);
    EXPECT_GT(run.blueWinnerPixels, 0) << "a war left at once goes to blue";
    EXPECT_LT(run.ticks, 20);
    resetShell();
}

TEST(PlayMatch, TwoComputersPlayByThemselvesToTheStatistics) {
    resetShell();
    TestMap map;
    map.set(2, 2, RedCastle);
    map.set(3, 2, RedBarracks);
    map.set(17, 8, BlueCastle);
    map.set(16, 8, BlueBarracks);
    std::string path = map.write();
    ScriptedRun run;
    run.install();
    // Nobody touches a key: the war runs on the match screen to its day limit.
    playMatch(path, 1000, 127, 5, {{Controller::Computer, Controller::Computer}});
    std::remove(path.c_str());
    EXPECT_EQ(run.statisticsShown, 1);
    EXPECT_LT(run.ticks, 2000) << "ended by itself, not by the test's ESC";
    for (const std::string& message : run.log.messages)
        EXPECT_NE(message, "Back to main menu?");
    resetShell();
}

TEST(PlayMatch, DayLimitEndsTheMatchAfterItsNotice) {
    resetShell();
    TestMap map;
    std::string path = map.write();
    ScriptedRun run;
    run.install();
    // Day limit 30: sixty turns ended by R. R flips every tick, and its latch clears only in a
    // Browse tick that sees it up, so every second press ends a turn: four ticks a turn.
    run.onTick = [](int tick) { press(KEY_R, tick % 2 == 1); };
    playMatch(path, 1000, 127, 30);
    std::remove(path.c_str());
    EXPECT_EQ(run.log.messages, std::vector<std::string>{"There was no winner in this war."});
    EXPECT_EQ(run.statisticsShown, 1);
    EXPECT_EQ(run.ticks, 59 * 4 + 2) << "the sixtieth hand-over ends the match";
    resetShell();
}
} // namespace

namespace {
// Every map in the runnable folder starts with each player looking at its castle and red paid
// for its buildings. The expectations are read from the file's bytes, not from the board.
TEST(ShippedMaps, StartWithCastleViewsAndRedsFirstPayment) {
    namespace fs = std::filesystem;
    // The build always compiles the shipped maps into the runnable folder: none there is a fault.
    ASSERT_TRUE(fs::is_directory("maps")) << "no maps folder in the runnable folder";
    int maps = 0;
    for (const auto& entry : fs::directory_iterator("maps")) {
        if (entry.path().extension() != ".zem") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ASSERT_GE(bytes.size(), 2u) << entry.path();
        int width = bytes[0], height = bytes[1];
        int redCastle = -1, blueCastle = -1, redBuildings = 0;
        for (int i = 0; i < width * height; ++i) {
            int code = bytes[2 + i];
            if (code == RedCastle) redCastle = i;
            if (code == BlueCastle) blueCastle = i;
            if (code == RedVillage || code == RedBarracks || code == RedCastle) ++redBuildings;
        }
        auto view = [&](int cell, int& x, int& y) {
            x = std::clamp(cell % width - 10, 0, width - 20);
            y = std::clamp(cell / width - 5, 0, height - 11);
        };
        int redX, redY, blueX, blueY;
        view(redCastle, redX, redY);
        view(blueCastle, blueX, blueY);

        resetShell();
        Match m;
        startMatch(m, entry.path().string(), 2000, 127, 0);
        SCOPED_TRACE(entry.path().string());
        EXPECT_GE(redCastle, 0);
        EXPECT_GE(blueCastle, 0);
        EXPECT_EQ(m.scrollX, redX);
        EXPECT_EQ(m.scrollY, redY);
        EXPECT_EQ(m.otherScrollX, blueX);
        EXPECT_EQ(m.otherScrollY, blueY);
        EXPECT_EQ(m.war.money[0], 2000 * redBuildings);
        EXPECT_EQ(m.war.money[1], 0);
        finishMatch(m);
        ++maps;
    }
    EXPECT_GE(maps, 6) << "the shipped maps are missing from the runnable folder";
}
} // namespace
