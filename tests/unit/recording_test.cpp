// The match keeps the record of its war: every command the war applied, from the keys, the pointer
// and the dialogs, written to the folder of records when the war ends in any way, a loaded war
// recorded from the load, and a record that cannot be written told without disturbing play.
#include "match/purchase.h"
#include "match/savedmatch.h"
#include "rules/digest.h"
#include "rules/replay.h"
#include "shell/seam.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Commands in a failure as their text says them.
void PrintTo(const Command& command, std::ostream* out) {
    *out << commandText(command);
}

namespace {

// 20 x 11 of grassland: red's castle and barracks top left, blue's bottom right.
TestMap smallWar() {
    TestMap map(20, 11);
    map.set(1, 1, RedCastle);
    map.set(2, 1, RedBarracks);
    map.set(18, 9, BlueCastle);
    map.set(17, 9, BlueBarracks);
    return map;
}

// MAP-YYYYMMDD-HHMMSS.dvr
bool namedByMapAndTime(const std::string& name, const std::string& map) {
    const std::string stamp = "-YYYYMMDD-HHMMSS.dvr";
    if (name.size() != map.size() + stamp.size() || name.compare(0, map.size(), map) != 0) return false;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const char c = name[map.size() + i], shape = stamp[i];
        if (shape == 'Y' || shape == 'M' || shape == 'D' || shape == 'H' || shape == 'S'
                ? !std::isdigit(static_cast<unsigned char>(c))
                : c != shape)
            return false;
    }
    return true;
}

// The records in the folder of records, each read back whole.
std::vector<WarRecord> recordsKept() {
    std::vector<WarRecord> records;
    if (!fs::is_directory(replayFolder())) return records;
    for (const auto& entry : fs::directory_iterator(replayFolder())) {
        WarRecord record;
        std::string why;
        EXPECT_TRUE(readRecordFile(entry.path().string(), record, why)) << entry.path() << ": " << why;
        records.push_back(record);
    }
    return records;
}

class Recording : public testing::Test {
  protected:
    void SetUp() override {
        fs::remove_all(replayFolder());
        seam::buyDialog = [](const War&, BITMAP*) { return static_cast<int>(Militia); };
    }
    void TearDown() override {
        seam::buyDialog = nullptr;
        fs::remove_all(replayFolder());
    }

    // The map tile (x, y) clicked in a view at the top left, and a tick to follow.
    static void clickTile(TestMatch& t, int x, int y) {
        t.click(x * 40 + 20, y * 40 + 20);
        t.tick();
    }
    // A key pressed for a tick and let go for two, so that a latch only the map view lets go (the
    // end-round key's) is free again for the next press.
    static void hit(TestMatch& t, int scancode) {
        t.tapKey(scancode);
        t.tick();
    }
    // Esc, and the question answered yes.
    static void leave(TestMatch& t) { hit(t, KEY_ESC); }
    static void chord(TestMatch& t, int letter) {
        releaseAll();
        press(KEY_LCONTROL);
        press(letter);
        handleSaveLoadChords(t.m);
        releaseAll();
    }
};

TEST_F(Recording, LeavingKeepsTheWarAsItWasPlayed) {
    TestMatch t(smallWar());
    BoxLog log;
    scriptBoxes(log);
    hit(t, KEY_U); // no unit yet: refused with its notice
    clickTile(t, 2, 1);
    hit(t, KEY_ENTER); // the buy dialog, answered Militia
    hit(t, KEY_R);
    hit(t, KEY_R);
    hit(t, KEY_U);
    hit(t, KEY_ENTER); // walk
    hit(t, KEY_RIGHT);
    hit(t, KEY_ENTER); // park
    leave(t);
    ASSERT_EQ(t.m.war.warEnd, WarEnd::Left);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"No unit availible.", "Back to main menu?"}));

    ASSERT_EQ(fs::is_directory(replayFolder()), true);
    const auto entry = *fs::directory_iterator(replayFolder());
    EXPECT_TRUE(namedByMapAndTime(entry.path().filename().string(), fs::path(t.m.mapPath).stem().string()))
        << entry.path();
    const std::vector<WarRecord> records = recordsKept();
    ASSERT_EQ(records.size(), 1u);
    const WarRecord& record = records[0];
    EXPECT_EQ(record.commands,
              (std::vector<Command>{Command::select(2, 1), Command::buy(Militia), Command::endTurn(),
                                    Command::endTurn(), Command::selectNext(), Command::step(1, 0),
                                    Command::park(), Command::leave()}))
        << "the refused SelectNext is not kept";
    EXPECT_EQ(record.end, RecordEnd::Left);
    EXPECT_EQ(record.endDay, 2);
    EXPECT_EQ(record.commanders[0], "human");
    EXPECT_EQ(record.commanders[1], "human");
    EXPECT_EQ(record.start.day, 1);
    const RecordCheck check = checkRecord(record);
    EXPECT_TRUE(check.agrees) << check.differs;
}

// The record holds the attacks that were fought, and the points a stuck walker lost.
TEST_F(Recording, AnAttackAnsweredNoIsNotKeptAndAStuckWalkerHalts) {
    TestMap map = smallWar();
    for (auto [x, y] : {std::pair{9, 5}, {11, 5}, {10, 4}, {10, 6}})
        map.set(x, y, RiverFirst);
    TestMatch t(map);
    t.place(0, 0, Knight, 5, 5);
    t.place(1, 0, Militia, 6, 5);
    t.place(0, 1, Scout, 10, 5).movePoints = 1; // wading costs a mounted unit more than that
    t.select(0, 0);
    beginRecording(t.m, t.m.record.map); // the record starts from the armies placed by hand
    BoxLog log;
    log.answers = {false, true};
    scriptBoxes(log);
    hit(t, KEY_A);
    clickTile(t, 6, 5); // Attack; the question in the next tick is answered no
    EXPECT_EQ(t.m.state, MatchState::PickTarget);
    clickTile(t, 6, 5); // and again, answered yes
    for (int tick = 0; tick < 500 && t.m.state != MatchState::Browse; ++tick)
        t.tick();
    EXPECT_EQ(t.m.war.attacks[0], 1);
    clickTile(t, 10, 5);
    hit(t, KEY_ENTER); // the walk: the scout cannot afford a step and halts
    EXPECT_EQ(t.m.war.units[0][1].movePoints, 0);
    leave(t);

    const std::vector<WarRecord> records = recordsKept();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].commands, (std::vector<Command>{Command::attack(6, 5), Command::select(10, 5),
                                                         Command::halt(), Command::leave()}));
    const RecordCheck check = checkRecord(records[0]);
    EXPECT_TRUE(check.agrees) << check.differs;
}

// A target clicked, and the war left or replaced before its question came: the record holds no
// strike, for none was fought, and played again it comes to the war as it was.
TEST_F(Recording, ATargetLeftBeforeItsQuestionIsNoStrikeInTheRecord) {
    for (const bool byLoad : {false, true}) {
        SCOPED_TRACE(byLoad ? "a load" : "back to the main menu");
        fs::remove_all(replayFolder());
        TestMatch t(smallWar());
        t.place(0, 0, Knight, 5, 5);
        t.place(1, 0, Militia, 6, 5);
        t.select(0, 0);
        beginRecording(t.m, t.m.record.map);
        BoxLog log;
        scriptBoxes(log);
        if (byLoad) chord(t, KEY_S);
        hit(t, KEY_A);
        t.click(6 * 40 + 20, 5 * 40 + 20); // the target; its question comes in the next tick
        ASSERT_EQ(t.m.state, MatchState::Strike);
        ASSERT_EQ(t.m.pendingDamage, 0.0f);
        // The war as it stood: the load replaces it, leaving ends it without a blow.
        uint64_t asItWas = warDigest(t.m.war);
        log.messages.clear();
        log.answers = {true, false};
        if (byLoad) {
            chord(t, KEY_O);
        } else {
            leave(t);
            EXPECT_EQ(t.m.war.units[1][0].life, 100) << "the war was left before the strike";
            asItWas = warDigest(t.m.war);
        }
        std::remove((t.m.mapPath + ".sav").c_str());

        const std::vector<WarRecord> records = recordsKept();
        ASSERT_EQ(records.size(), 1u);
        const WarRecord& record = records[0];
        EXPECT_EQ(std::count(record.commands.begin(), record.commands.end(), Command::attack(6, 5)), 0)
            << "no strike was fought";
        War replayed;
        SavedViews views;
        beginReplay(record, replayed, views);
        const RecordCheck check = playCommands(record, replayed);
        EXPECT_TRUE(check.agrees) << check.differs;
        EXPECT_EQ(replayed.units[1][0].life, 100);
        EXPECT_EQ(warDigest(replayed), asItWas) << "the record plays on to the war as it was";
    }
}

// A load keeps the record of the war it replaces, and the loaded war is recorded from the load.
TEST_F(Recording, ALoadedWarIsRecordedFromTheLoad) {
    TestMatch t(smallWar());
    BoxLog log;
    scriptBoxes(log);
    hit(t, KEY_R);
    hit(t, KEY_R);
    chord(t, KEY_S);
    const SavedGame saved = captureMatch(t.m);
    hit(t, KEY_R);
    hit(t, KEY_R);
    hit(t, KEY_R);
    chord(t, KEY_O);
    ASSERT_EQ(t.m.war.day, 2);
    hit(t, KEY_R);
    leave(t);
    std::remove((t.m.mapPath + ".sav").c_str());

    std::vector<WarRecord> records = recordsKept();
    ASSERT_EQ(records.size(), 2u);
    std::sort(records.begin(), records.end(),
              [](const WarRecord& a, const WarRecord& b) { return a.start.day < b.start.day; });
    EXPECT_EQ(records[0].end, RecordEnd::Replaced);
    EXPECT_EQ(records[0].endDay, 3);
    EXPECT_EQ(records[0].commands.size(), 5u);
    EXPECT_EQ(records[1].start, saved) << "the loaded war's record starts from the saved game";
    EXPECT_EQ(records[1].map, records[0].map) << "on the map as it was read";
    EXPECT_EQ(records[1].commands, (std::vector<Command>{Command::endTurn(), Command::leave()}));
    EXPECT_EQ(records[1].end, RecordEnd::Left);
    for (const WarRecord& record : records) {
        const RecordCheck check = checkRecord(record);
        EXPECT_TRUE(check.agrees) << check.differs;
    }
}

// The day limit and a castle taken end the record as they end the war.
TEST_F(Recording, EveryEndOfTheWarIsRecorded) {
    BoxLog log;
    {
        TestMatch t(smallWar(), 1000, 127, 1);
        scriptBoxes(log);
        hit(t, KEY_R);
        hit(t, KEY_R);
        ASSERT_EQ(t.m.war.warEnd, WarEnd::Over);
    }
    {
        TestMatch t(smallWar());
        scriptBoxes(log);
        t.place(0, 0, Militia, 18, 9);
        t.select(0, 0);
        beginRecording(t.m, t.m.record.map);
        hit(t, KEY_C);
        ASSERT_EQ(t.m.war.winner, 0);
    }
    std::vector<WarRecord> records = recordsKept();
    ASSERT_EQ(records.size(), 2u);
    std::sort(records.begin(), records.end(),
              [](const WarRecord& a, const WarRecord& b) { return a.end < b.end; });
    EXPECT_EQ(records[0].end, RecordEnd::CastleTaken);
    EXPECT_EQ(records[0].winner, 0);
    EXPECT_EQ(records[0].endDay, 1);
    EXPECT_EQ(records[1].end, RecordEnd::DayLimit);
    EXPECT_EQ(records[1].endDay, 1);
    for (const WarRecord& record : records) {
        const RecordCheck check = checkRecord(record);
        EXPECT_TRUE(check.agrees) << check.differs;
    }
}

TEST_F(Recording, ARecordThatCannotBeWrittenIsToldAndPlayGoesOn) {
    const std::string data = std::getenv("XDG_DATA_HOME");
    const std::string blocked = data + "/not-a-folder";
    std::ofstream(blocked) << "a file where the folder would be";
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    TestMatch t(smallWar());
    BoxLog log;
    scriptBoxes(log);
    testing::internal::CaptureStderr();
    leave(t);
    const std::string told = testing::internal::GetCapturedStderr();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    fs::remove(blocked);
    EXPECT_EQ(told, "Dravik: the record of this war was not kept: the folder " + blocked +
                        "/dravik/replays cannot be made\n");
    EXPECT_EQ(t.m.war.warEnd, WarEnd::Left);
    EXPECT_EQ(log.messages, std::vector<std::string>{"Back to main menu?"}) << "no box about it";
}

} // namespace
