// A record shown on the match screen: played to the same war and the same charts, the panel's note,
// the keys (speed, pause, jumps that land where playing through does, no war key), taking the war
// over with Ctrl+S, a record that differs, and the command line's --replay.
#include "app/app.h"
#include "app/commandline.h"
#include "match/savedmatch.h"
#include "rules/digest.h"
#include "rules/fight.h"
#include "rules/replay.h"
#include "rules/savedwar.h"
#include "shell/game.h"
#include "support/match_fixture.h"
#include "war_fixture.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A war of two computers on MicroZem to the day limit, played by the match itself, with its record
// and charts: made once for the whole file.
struct PlayedWar {
    WarRecord record;
    uint64_t endDigest = 0;
    SavedGame end;
    std::vector<DaySample> days;
};

const PlayedWar& playedWar() {
    static const PlayedWar war = [] {
        PlayedWar played;
        resetShell();
        BoxLog log;
        scriptBoxes(log);
        Match m;
        startMatch(m, "maps/MicroZem.zem", 1000, 127, 12, {{Controller::Computer, Controller::Computer}});
        m.computer.seed = 11;
        for (int ticks = 0; m.war.warEnd == WarEnd::GoingOn && ticks < 100000; ++ticks) {
            tickCount = 1;
            runLogicTick(m);
        }
        closeHistory(m);
        played.record = m.record;
        played.endDigest = warDigest(m.war);
        played.end = captureWar(m.war, {});
        played.days = m.history.days;
        finishMatch(m);
        resetShell();
        return played;
    }();
    return war;
}

class Replay : public testing::Test {
  protected:
    void SetUp() override {
        playedWar(); // first: it brings up and clears the shell's seams of its own
        resetShell();
        scriptBoxes(boxes);
        loadUnitSprites();
    }
    void TearDown() override {
        if (started) finishMatch(m);
        resetShell();
    }
    void start(const WarRecord& record) {
        startReplay(m, record);
        started = true;
    }
    // One tick of the game clock.
    void tick() {
        tickCount = 1;
        replayTick(m, true);
    }
    // A key pressed for one tick and let go for the next.
    void tap(int scancode) {
        press(scancode);
        tick();
        press(scancode, false);
        tick();
    }
    // Ticks (at most `limit`) until the record is over or left.
    int playOn(int limit = 200000) {
        int ticks = 0;
        while (!m.replay.over && !m.replay.left && ticks < limit) {
            tick();
            ++ticks;
        }
        return ticks;
    }

    Match m;
    BoxLog boxes;
    bool started = false;
};

TEST_F(Replay, ARecordPlaysToTheSameWarAndTheSameCharts) {
    const PlayedWar& war = playedWar();
    ASSERT_EQ(war.record.end, RecordEnd::DayLimit);
    const auto attacks = std::count_if(war.record.commands.begin(), war.record.commands.end(),
                                       [](const Command& c) { return c.kind == CommandKind::Attack; });
    ASSERT_GT(attacks, 0) << "strikes to animate";
    for (int speed : {3, 4}) { // 8x, and as fast as the screen draws
        start(war.record);
        m.replay.speed = speed;
        playOn();
        EXPECT_TRUE(m.replay.over) << "speed " << speed;
        EXPECT_EQ(m.replay.next, war.record.commands.size()) << "speed " << speed;
        EXPECT_EQ(warDigest(m.war), war.endDigest) << "speed " << speed;
        EXPECT_EQ(captureWar(m.war, {}), war.end) << "speed " << speed;
        closeHistory(m);
        ASSERT_EQ(m.history.days.size(), war.days.size()) << "speed " << speed;
        for (std::size_t i = 0; i < war.days.size(); ++i) {
            EXPECT_EQ(m.history.days[i].day, war.days[i].day);
            EXPECT_EQ(m.history.days[i].armyValue[1], war.days[i].armyValue[1]);
            EXPECT_EQ(m.history.days[i].money[0], war.days[i].money[0]);
            EXPECT_EQ(m.history.days[i].buildings[1], war.days[i].buildings[1]);
        }
        finishMatch(m);
        started = false;
    }
    EXPECT_EQ(boxes.messages, std::vector<std::string>(2, "There was no winner in this war."))
        << "the day limit's notice, as in the war";
}

// At 1x a command comes every computerPace ticks and a strike takes its ticks, as in a computer's
// turn; 2x takes half as many ticks.
TEST_F(Replay, SpeedsAndThePauseSetThePace) {
    const WarRecord& record = playedWar().record;
    start(record);
    for (int i = 0; i < computerPace - 1; ++i)
        tick();
    EXPECT_EQ(m.replay.next, 0u) << "the pace is waited out first";
    tick();
    EXPECT_EQ(m.replay.next, 1u);
    tap(KEY_SPACE);
    EXPECT_TRUE(m.replay.paused);
    for (int i = 0; i < 50; ++i)
        tick();
    EXPECT_EQ(m.replay.next, 1u) << "paused";
    tap(KEY_SPACE);
    press(KEY_EQUALS); // +
    tick();
    press(KEY_EQUALS, false);
    EXPECT_EQ(replaySpeeds[m.replay.speed], 2);
    const std::size_t before = m.replay.next;
    for (int i = 0; i < 5 * computerPace; ++i)
        tick();
    EXPECT_GE(m.replay.next - before, 8u) << "two steps a tick";
    for (int key : {KEY_PLUS_PAD, KEY_EQUALS, KEY_PLUS_PAD, KEY_PLUS_PAD})
        tap(key);
    EXPECT_EQ(replaySpeeds[m.replay.speed], 0) << "top speed is the last";
    for (int key : {KEY_MINUS, KEY_MINUS_PAD, KEY_MINUS, KEY_MINUS, KEY_MINUS})
        tap(key);
    EXPECT_EQ(replaySpeeds[m.replay.speed], 1) << "1x is the first";
}

TEST_F(Replay, ThePanelSaysReplayTheDaysAndTheSpeed) {
    start(playedWar().record);
    const int gold = colourGold(), brown = colourBrown();
    struct Case {
        int speed;
        bool paused;
        const char* line;
    } cases[] = {
        {0, false, "Speed 1x"}, {3, false, "Speed 8x"}, {4, false, "Top speed"}, {2, true, "Paused"}};
    for (const Case& c : cases) {
        m.replay.speed = c.speed;
        m.replay.paused = c.paused;
        composeMatchFrame(m);
        EXPECT_TRUE(showsText(backBuffer, "Replay", 530, 458, gold)) << c.line;
        EXPECT_TRUE(showsText(backBuffer, "Day 1 of 12", 530, 476, brown)) << c.line;
        EXPECT_TRUE(showsText(backBuffer, c.line, 530, 496, brown)) << c.line;
        EXPECT_FALSE(showsText(backBuffer, "Computer", 530, 458, colourRed())) << "not the computer's note";
    }
}

// Every turn's start reached by a jump is the war the record's digest describes there, and the keys
// move between turns.
TEST_F(Replay, JumpsLandWherePlayingThroughDoes) {
    const WarRecord& record = playedWar().record;
    start(record);
    const std::vector<std::size_t> starts = m.replay.turnStarts;
    ASSERT_EQ(starts.size(), record.digests.size()) << "a turn for every EndTurn";
    for (std::size_t turn = 1; turn < starts.size(); ++turn) {
        jumpToCommand(m, starts[turn]);
        EXPECT_EQ(m.replay.next, starts[turn]);
        EXPECT_EQ(warDigest(m.war), record.digests[turn - 1]) << "turn " << turn;
        EXPECT_FALSE(m.replay.left);
    }
    struct Step {
        int key;
        std::size_t turn;
    } steps[] = {{KEY_HOME, 0},
                 {KEY_PGDN, 1},
                 {KEY_PGDN, 2},
                 {KEY_PGUP, 1},
                 {KEY_PGUP, 0},
                 {KEY_PGUP, 0},
                 {KEY_END, starts.size() - 1},
                 {KEY_PGDN, starts.size() - 1},
                 {KEY_PGUP, starts.size() - 2}};
    for (const Step& s : steps) {
        tap(s.key);
        EXPECT_EQ(m.replay.next, starts[s.turn]) << "key " << s.key;
    }
    // From the middle of a turn PageUp goes to the start of the one before it.
    jumpToCommand(m, starts[3] + 2);
    tap(KEY_PGUP);
    EXPECT_EQ(m.replay.next, starts[2]);
    EXPECT_TRUE(boxes.messages.empty());
}

// Three turns that hold no command but their ends, and the war left: made from the played war's
// start, with the digests of its own hand-overs.
WarRecord emptyTurns() {
    const WarRecord& played = playedWar().record;
    War war;
    SavedViews views;
    beginReplay(played, war, views);
    WarRecord record = beginRecord(war, views, played.map, played.mapPath, "human", "human");
    for (const Command& command :
         {Command::endTurn(), Command::endTurn(), Command::endTurn(), Command::leave()}) {
        EXPECT_TRUE(playOut(war, command));
        recordCommand(record, command, war);
    }
    return record;
}

// At 1x the days are seen passing: every hand-over stays on the screen a second at least, and the
// last position stays a few seconds before the statistics, the panel saying the record is at its end.
TEST_F(Replay, AtOneTimesTheHandOversAndTheEndStayOnTheScreen) {
    start(emptyTurns());
    std::vector<int> shownAt; // the tick at which each command was shown
    int ticks = 0;
    bool endSaid = false;
    while (!m.replay.over && !m.replay.left && ticks < 2000) {
        const std::size_t before = m.replay.next;
        tick();
        ++ticks;
        if (m.replay.next != before) shownAt.push_back(ticks);
        if (m.replay.ending && !endSaid) {
            composeMatchFrame(m);
            endSaid = showsText(backBuffer, "The end", 530, 496, colourBrown());
        }
    }
    ASSERT_EQ(shownAt.size(), 4u);
    EXPECT_TRUE(m.replay.over);
    for (std::size_t turn = 1; turn < shownAt.size(); ++turn)
        EXPECT_GE(shownAt[turn] - shownAt[turn - 1], ticksPerSecond) << "after hand-over " << turn;
    EXPECT_GE(ticks - shownAt.back(), 2 * ticksPerSecond) << "the last position stays";
    EXPECT_LE(ticks - shownAt.back(), 5 * ticksPerSecond) << "and the statistics follow";
    EXPECT_TRUE(endSaid);
    EXPECT_TRUE(boxes.messages.empty());
}

// At any speed the last position waits for a key: one still held when it came acts only once let go
// and pressed again; Esc leaves without the statistics.
TEST_F(Replay, TheLastPositionWaitsForAKey) {
    const WarRecord record = emptyTurns();
    for (bool esc : {false, true}) {
        start(record);
        m.replay.speed = 4; // top speed
        press(KEY_X);
        for (int pass = 0; pass < 100 && !m.replay.ending; ++pass)
            replayTick(m, false);
        ASSERT_TRUE(m.replay.ending);
        for (int i = 0; i < ticksPerSecond; ++i)
            tick();
        EXPECT_FALSE(m.replay.over) << "a key held from before";
        press(KEY_X, false);
        tick();
        EXPECT_FALSE(m.replay.over);
        EXPECT_EQ(m.replay.next, record.commands.size()) << "no key but Esc acts there";
        press(esc ? KEY_ESC : KEY_X);
        tick();
        releaseAll();
        EXPECT_EQ(m.replay.over, !esc);
        EXPECT_EQ(m.replay.left, esc);
        finishMatch(m);
        started = false;
    }
}

TEST_F(Replay, NoKeyOfTheWarActsAndEscLeaves) {
    start(playedWar().record);
    m.replay.paused = true;
    jumpToCommand(m, m.replay.turnStarts[2]);
    const uint64_t before = warDigest(m.war);
    const std::size_t next = m.replay.next;
    for (int key : {KEY_R, KEY_U, KEY_A, KEY_C, KEY_ENTER, KEY_H, KEY_RIGHT, KEY_DOWN})
        tap(key);
    mouse_x = 100;
    mouse_y = 100;
    mouse_b = 1;
    tick();
    mouse_b = 0;
    tick();
    EXPECT_EQ(warDigest(m.war), before);
    EXPECT_EQ(m.replay.next, next);
    EXPECT_TRUE(boxes.messages.empty()) << "not even a question";
    tap(KEY_ESC);
    EXPECT_TRUE(m.replay.left);
    EXPECT_TRUE(boxes.messages.empty()) << "Esc goes back without a question";
}

// Runs the body in the folder, and comes back to the runnable folder after it.
template <class Body> void inFolder(const fs::path& folder, Body body) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    body();
    fs::current_path(before);
}

// A folder of the game's own: a maps folder the player may write, as in the runnable folder.
fs::path gameFolder(const char* name) {
    const fs::path folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "maps");
    return folder;
}

// Ctrl+S saves the war as it stands, as the saved game of a map of the record's map file name in
// the game's maps; a match on that map loads it with Ctrl+O into the same war.
TEST_F(Replay, TakingOverSavesTheWarAsItStands) {
    WarRecord record = playedWar().record;
    const fs::path folder = gameFolder("dravik-takeover");
    const std::string mapPath = (folder / "maps" / "Micro.zem").string();
    std::ofstream(mapPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.map.data()),
               static_cast<std::streamsize>(record.map.size()));
    record.mapPath = "/where/the/war/was/fought/Micro.zem";
    start(record);
    jumpToCommand(m, m.replay.turnStarts[5] + 3);
    inFolder(folder, [&] {
        EXPECT_EQ(takeOverName(m.record), "maps/Micro.zem.sav");
        press(KEY_LCONTROL);
        press(KEY_S);
        takeOverChord(m);
        releaseAll();
    });
    EXPECT_EQ(boxes.messages, std::vector<std::string>{"Game saved."});
    const SavedGame taken = captureMatch(m);

    Match other;
    startMatch(other, mapPath, 1000, 127, 0);
    press(KEY_LCONTROL);
    press(KEY_O);
    handleSaveLoadChords(other);
    releaseAll();
    EXPECT_EQ(captureMatch(other), taken);
    finishMatch(other);
    fs::remove_all(folder);
}

// The record's path comes from whoever made the file: taking over never opens it, and writes only
// a saved game named after its file name, each character but a letter, a digit, '-' and '_' made a
// '_', in the game's maps (or the player's data folder, where those are kept).
TEST_F(Replay, TakingOverOpensAndWritesNoPathOfTheRecord) {
    const fs::path folder = gameFolder("dravik-takeover-paths");
    WarRecord record = playedWar().record;
    const std::string map(record.map.begin(), record.map.end());
    const fs::path mapFile = folder / "maps" / "Micro.zem";
    std::ofstream(mapFile, std::ios::binary) << map;
    // A pipe where the map should be would hold the screen until someone writes to it.
    const fs::path pipe = folder / "pipe.zem";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"maps/MicroZem.zem", "maps/MicroZem.zem.sav"},
        {"/home/someone/maps/Twin Fords.zem", "maps/Twin_Fords.zem.sav"},
        {"../../etc/x;rm -rf", "maps/x_rm_-rf.sav"},
        {"/", "maps/war.sav"},
        {pipe.string(), "maps/pipe.zem.sav"},
        // The map itself, its path ended early by a NUL: no name may lead back to the map file.
        {mapFile.string() + std::string(1, '\0'), "maps/Micro_zem_.sav"},
    };
    start(record);
    jumpToCommand(m, m.replay.turnStarts[3]);
    inFolder(folder, [&] {
        for (const auto& [path, name] : cases) {
            m.record.mapPath = path;
            auto taking = std::async(std::launch::async, [&] { return takeOverName(m.record); });
            if (taking.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
                // Let the reader of the pipe go, so that the test ends.
                const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) close(writer);
                ADD_FAILURE() << "taking over opened the record's path " << path;
                taking.get();
                continue;
            }
            EXPECT_EQ(taking.get(), name) << path;
            boxes.messages.clear();
            boxes.answers = {true};
            press(KEY_LCONTROL);
            press(KEY_S);
            takeOverChord(m);
            releaseAll();
            EXPECT_EQ(boxes.messages.back(), "Game saved.") << path;
        }
    });
    std::ifstream kept(mapFile, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == map)
        << "the map file is the map still";
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove_all(folder);
}

TEST_F(Replay, ARecordThatDiffersIsToldAndLeft) {
    WarRecord record = playedWar().record;
    record.digests[1] ^= 1;
    start(record);
    m.replay.speed = 4;
    playOn();
    EXPECT_TRUE(m.replay.left);
    EXPECT_EQ(m.replay.next, m.replay.turnStarts[2]) << "after the second EndTurn";
    EXPECT_EQ(boxes.messages, std::vector<std::string>{"The war differs from its record."});
}

// The statistics of a war name the key that shows its record; the record opens from there, and Esc
// comes back to them.
TEST_F(Replay, TheStatisticsNameTheKeyThatShowsTheWarAgain) {
    Match war;
    war.record = playedWar().record;
    std::vector<bool> hints;
    seam::screen = [&](BITMAP* page, int, int) {
        hints.push_back(showsText(page, "R: watch this war again", 400, 440, colourBrown(), true));
    };
    int keys = 0;
    seam::screenKey = [&] { return keys++ == 0 ? KEY_R << 8 : 0; };
    int idled = 0;
    seam::idle = [&] {
        // The record shown waits for the clock: Esc at its first tick.
        ++idled;
        tickCount = 1;
        press(KEY_ESC);
    };
    showStatistics(war);
    EXPECT_EQ(hints, (std::vector<bool>{true, true})) << "the figures, then the figures again";
    EXPECT_GT(idled, 0) << "the record was shown in between";
    Match none;
    hints.clear();
    keys = 1;
    showStatistics(none);
    EXPECT_EQ(hints, std::vector<bool>{false}) << "a war without a record names no key";
}

TEST(ReplayCommandLine, AReplayNamesItsRecordAndAnUnreadableOneEndsTheGame) {
    const char* arguments[] = {"Dravik", "--blue=computer", "--replay", "war.dvr", nullptr};
    CommandLine line;
    ASSERT_TRUE(parseCommandLine(4, arguments, line));
    ASSERT_TRUE(line.replayPath.has_value());
    EXPECT_EQ(*line.replayPath, "war.dvr");
    EXPECT_FALSE(line.mapPath.has_value());
    const char* bare[] = {"Dravik", "--replay", nullptr};
    EXPECT_FALSE(parseCommandLine(2, bare, line)) << "--replay without a record";

    const char* missing[] = {"Dravik", "--replay", "no-such-war.dvr", nullptr};
    testing::internal::CaptureStderr();
    const int status = runGame(3, const_cast<char**>(missing));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Dravik: no-such-war.dvr: cannot be read: No such file or directory\n");
    EXPECT_EQ(status, 1);
}

} // namespace
