// The match's keyboard with a scripted key state: the latches of the one-shot keys, W on every
// tick, the hidden chords and their release rule, and the left-Control-only save chord.
#include "match/input.h"
#include "match/match.h"
#include "shell/game.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Writes the fixed bytes unchanged in binary mode, so each path the playlist names is a file that
// exists.
void writeSong(const fs::path& path) {
    const unsigned char bytes[] = {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                   0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                   60,  64,  96,  0x80, 60,  64,  0, 0xFF, 0x2F, 0};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Each test gets its own temporary folder named after it, holding a plain map and a three-entry
// playlist. TearDown removes the folder and resets the globals the keys touch.
class MatchKeys : public testing::Test {
  protected:
    void SetUp() override {
        resetShell();
        scriptBoxes(log);
        dir = fs::temp_directory_path() /
              ("dravik-keys-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        mapPath = (dir / "plain.zem").string();
        std::ofstream map(mapPath, std::ios::binary);
        // Two size bytes, then 600 cells, which is 30 × 20, all Grassland.
        map.put(30).put(20);
        for (int i = 0; i < 600; ++i)
            map.put(Grassland);
        map.close();
        startMatch(m, mapPath, 1000, 127, 0);
        // Three songs, so that every music key shows in the song index.
        std::ofstream list(dir / "playlist.txt");
        // The count line comes first, then one path per line.
        list << "3\n";
        for (int i = 0; i < 3; ++i) {
            writeSong(dir / ("s" + std::to_string(i) + ".mid"));
            list << (dir / ("s" + std::to_string(i) + ".mid")).string() << "\n";
        }
        list.close();
        // Replaces the playlist the match started with, so that the music keys act on these three
        // songs.
        m.playlist = std::make_unique<Playlist>((dir / "playlist.txt").string());
    }
    void TearDown() override {
        finishMatch(m);
        resetShell();
        // showFps is global, and the F case leaves it at 1.
        showFps = 0;
        fs::remove_all(dir);
    }
    void tick() {
        // tickCount = 1 lets runLogicTick do exactly one tick.
        tickCount = 1;
        runLogicTick(m);
    }
    void holdChord(int functionKey) {
        press(KEY_ALT);
        press(KEY_ALTGR);
        press(functionKey);
    }

    Match m;
    BoxLog log;
    fs::path dir;
    std::string mapPath;
};

// arm puts the match back where the key's action would show; fired then tells whether the action
// ran. With three songs and the current song at 1, N lands on 0 and M on 2 without wrapping.
TEST_F(MatchKeys, EachOneShotKeyActsOncePerPress) {
    struct Case {
        const char* name;
        int scancode;
        std::function<void()> arm;   // puts the match where the key's action shows
        std::function<bool()> fired; // whether the action ran since arm
    };
    Playlist& music = *m.playlist;
    const Case cases[] = {
        {"F", KEY_F, [] { showFps = 0; }, [] { return showFps == 1; }},
        {"V", KEY_V, [&] { music.stop(); }, [&] { return music.playing == 1; }},
        {"B", KEY_B, [&] { music.play(); }, [&] { return music.playing == 0; }},
        {"N", KEY_N, [&] { music.current = 1; }, [&] { return music.currentIndex() == 0; }},
        {"M", KEY_M, [&] { music.current = 1; }, [&] { return music.currentIndex() == 2; }},
    };
    for (const Case& c : cases) {
        c.arm();
        press(c.scancode);
        tick();
        EXPECT_TRUE(c.fired()) << c.name << " first press";
        // Re-arming here means any repeat while the key stays held would show as a second firing.
        c.arm();
        tick(); // still held
        tick();
        EXPECT_FALSE(c.fired()) << c.name << " held";
        press(c.scancode, false);
        tick();
        EXPECT_FALSE(c.fired()) << c.name << " released";
        press(c.scancode);
        tick();
        EXPECT_TRUE(c.fired()) << c.name << " second press";
        // Every key is released and one tick runs, so the next case starts with all latches open.
        releaseAll();
        tick();
    }
}

int modeSwitches = 0;
void countSwitch(int& mode) {
    ++modeSwitches;
    mode = mode == 1 ? 2 : 1;
}

TEST_F(MatchKeys, HeldWSwitchesTheDisplayOnEveryTick) {
    screenMode = 1;
    modeSwitches = 0;
    press(KEY_W);
    for (int i = 0; i < 3; ++i)
        handleEveryStateKeys(m, countSwitch);
    EXPECT_EQ(modeSwitches, 3);
    EXPECT_EQ(screenMode, 2);
    press(KEY_W, false);
    handleEveryStateKeys(m, countSwitch);
    EXPECT_EQ(modeSwitches, 3);
}

// The chord credits the current player, red, with 1000 once. It stays latched while any of its
// keys is down, and only a full release re-arms it.
TEST_F(MatchKeys, MoneyChordGivesOnceUntilAllKeysAreReleased) {
    const int start = m.war.money[0];
    holdChord(KEY_F2);
    tick();
    tick();
    EXPECT_EQ(m.war.money[0], start + 1000);
    press(KEY_F2, false); // Alt and AltGr stay down: the chord stays latched
    tick();
    press(KEY_F2);
    tick();
    EXPECT_EQ(m.war.money[0], start + 1000);
    releaseAll();
    tick();
    holdChord(KEY_F2);
    tick();
    EXPECT_EQ(m.war.money[0], start + 2000);
    EXPECT_EQ(m.war.money[1], 0);
    releaseAll();
    press(KEY_F2); // without Alt and AltGr nothing happens
    tick();
    EXPECT_EQ(m.war.money[0], start + 2000);
}

// Slot 49 was killed and is free again, while 48 and 47 are taken. The chord puts the Knight at
// the cursor in 49, the highest free slot, and selects it.
TEST_F(MatchKeys, UnitChordsPlaceInTheHighestFreeSlotWithNothingSelected) {
    m.war.currentPlayer = 1;
    m.war.cursorX = 4, m.war.cursorY = 7;
    m.war.units[1][49].spawn(0, 0, Militia, 1);
    m.war.units[1][49].kill();
    m.war.units[1][48].spawn(0, 0, Militia, 1);
    m.war.units[1][47].spawn(1, 0, Militia, 1);
    holdChord(KEY_F3);
    tick();
    Unit knight;
    knight.spawn(4, 7, Knight, 1);
    EXPECT_EQ(m.war.units[1][49], knight);
    EXPECT_EQ(m.war.selPlayer, 1);
    EXPECT_EQ(m.war.selSlot, 49);

    // Now a unit is selected: F4 does nothing, and the latch is left as the release made it.
    releaseAll();
    tick();
    holdChord(KEY_F4);
    tick();
    EXPECT_EQ(m.war.units[1][46], Unit());
    // A chord that does nothing while a unit is selected does not latch. Clearing the selection
    // with the keys still held lets it fire on the next tick, into 46, the highest free slot below
    // 47.
    EXPECT_EQ(m.latch.chord, 0);
    m.war.selSlot = emptySlot; // nothing selected, chord still held: it fires now
    tick();
    Unit trebuchet;
    trebuchet.spawn(4, 7, Trebuchet, 1);
    EXPECT_EQ(m.war.units[1][46], trebuchet);
    EXPECT_EQ(m.war.selSlot, 46);
    EXPECT_TRUE(log.messages.empty());
}

// All 50 slots are filled, at positions that fit the 30-wide map. The notice comes once per press
// however many ticks the chord is held, and a new press after a full release gives it again.
TEST_F(MatchKeys, FullRowGivesTheNoticeOncePerPress) {
    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        m.war.units[0][slot].spawn(slot % 30, slot / 30, Militia, 0);
    const Unit last = m.war.units[0][49];
    holdChord(KEY_F4);
    tick();
    tick();
    EXPECT_EQ(log.messages, std::vector<std::string>{"You reached the maximum of 50 units per player."});
    EXPECT_EQ(m.war.units[0][49], last);
    EXPECT_EQ(m.war.selSlot, emptySlot);
    releaseAll();
    tick();
    holdChord(KEY_F3);
    tick();
    EXPECT_EQ(log.messages.size(), 2u);
}

// Right Control with S or O does nothing. With left Control, the second call finds the savegame
// the first one wrote and asks before saving again.
TEST_F(MatchKeys, OnlyTheLeftControlKeySavesAndLoads) {
    const fs::path save = mapPath + ".sav";
    for (int letter : {KEY_S, KEY_O}) {
        press(KEY_RCONTROL);
        press(letter);
        handleSaveLoadChords(m);
        releaseAll();
    }
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(fs::exists(save));
    press(KEY_LCONTROL);
    press(KEY_S);
    handleSaveLoadChords(m);
    handleSaveLoadChords(m); // no latch: still held, so it saves again after asking
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"Game saved.", "Overwrite existing savegame?", "Game saved."}));
    EXPECT_TRUE(fs::exists(save));
}
// Each case presses two Browse keys in the same tick, then checks the state and cells after that
// tick and after one more tick without keys.
TEST(SameTickKeys, BrowseEntriesActInTheirOrder) {
    // Red's Warrior (slot 0) stands on a neutral village next to a blue Militia and may attack,
    // capture and move; red's Militia (slot 1) stands on a neutral barracks and is the next unit.
    struct Case {
        const char* name;
        std::initializer_list<int> keys;
        MatchState first, settled; // after the tick of the keys, and one more tick without them
        int village, barracks;     // the cells after those ticks
        int selSlot;
    };
    const Case cases[] = {
        {"A and ENTER: the move entry comes last",
         {KEY_A, KEY_ENTER},
         MatchState::Move,
         MatchState::Move,
         NeutralVillage,
         NeutralBarracks,
         0},
        {"U and C: the next unit captures", {KEY_U, KEY_C}, MatchState::Browse, MatchState::Browse, NeutralVillage, RedBarracks, 1},
        {"U and ENTER: the next unit walks",
         {KEY_U, KEY_ENTER},
         MatchState::Move,
         MatchState::Move,
         NeutralVillage,
         NeutralBarracks,
         1},
        {"C and ENTER: a capture leaves no points to walk",
         {KEY_C, KEY_ENTER},
         MatchState::Browse,
         MatchState::Browse,
         RedVillage,
         NeutralBarracks,
         0},
        {"A and C: the capture spends the attacker",
         {KEY_A, KEY_C},
         MatchState::PickTarget,
         MatchState::Browse,
         RedVillage,
         NeutralBarracks,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMap map;
        map.set(4, 3, NeutralVillage);
        map.set(9, 5, NeutralBarracks);
        TestMatch t(map);
        t.place(0, 0, Warrior, 4, 3);
        t.place(0, 1, Militia, 9, 5);
        // The blue Militia beside the Warrior is what makes A possible.
        t.place(1, 0, Militia, 4, 4);
        t.select(0, 0);
        // U selects slot 1, the Militia on the neutral barracks.
        t.m.war.nextUnitIndex = 1;
        for (int scancode : c.keys)
            press(scancode);
        t.tick();
        EXPECT_EQ(t.m.state, c.first);
        releaseAll();
        t.tick();
        EXPECT_EQ(t.m.state, c.settled);
        EXPECT_EQ(t.m.war.board->tileAt(4, 3), c.village);
        EXPECT_EQ(t.m.war.board->tileAt(9, 5), c.barracks);
        EXPECT_EQ(t.m.war.selSlot, c.selSlot);
        // In no case does the tick finish an attack: A only reaches PickTarget.
        EXPECT_EQ(t.m.war.attacks[0], 0);
    }
}
} // namespace
