// Saved games: the byte layout at its offsets, the round trip, the questions and notices, the
// refusal of files that do not fit, and a failed save that keeps the older one.
#include "match/match.h"
#include "match/purchase.h"
#include "match/savedmatch.h"
#include "rules/counts.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int32_t wordAt(const Bytes& bytes, std::size_t at) {
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

void putWord(Bytes& bytes, std::size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

std::size_t unitAt(int player, int slot) {
    return savefile::unitsOffset + 32 * (player * slotsPerRow + slot);
}

// Writes a living unit's eight words into the slot: alive, life, move points, acted, x, y, kind, owner.
void putUnit(Bytes& bytes, int player, int slot, const int32_t (&fields)[8]) {
    for (int f = 0; f < 8; ++f)
        putWord(bytes, unitAt(player, slot) + 4 * f, fields[f]);
}

constexpr int mapWidth = 30, mapHeight = 20;

class SaveLoad : public testing::Test {
  protected:
    void SetUp() override {
        resetShell();
        scriptBoxes(log);
        dir = fs::temp_directory_path() /
              ("dravik-save-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        mapPath = (dir / "hills.zem").string();
        Bytes map = {mapWidth, mapHeight};
        for (int i = 0; i < mapWidth * mapHeight; ++i)
            map.push_back(Grassland);
        map[2 + 2 + 2 * mapWidth] = RedCastle;
        map[2 + 27 + 17 * mapWidth] = BlueCastle;
        map[2 + 5 + 6 * mapWidth] = NeutralVillage;
        writeFile(mapPath, map);
        startMatch(m, mapPath, 1000, 127, 0);
    }
    void TearDown() override {
        finishMatch(m);
        resetShell();
        fs::remove_all(dir);
    }

    // A position with a value in every saved field, both players' units and a captured village.
    void arrangePosition() {
        m.war.units[0][0].spawn(3, 4, Knight, 0);
        m.war.units[0][0].life = 77;
        m.war.units[0][0].movePoints = 2;
        m.war.units[0][0].acted = 0;
        m.war.units[0][1].spawn(6, 6, Militia, 0);
        m.war.units[0][1].kill(); // a dead slot holds the empty record
        m.war.units[1][3].spawn(10, 11, Trebuchet, 1);
        m.war.board->setTile(5, 6, BlueVillage);
        int32_t* pairs[] = {m.war.moneySpent,   m.war.unitsBuilt,  m.war.unitsKilled,
                            m.war.damageCaused, m.war.fieldsMoved, m.war.attacks};
        for (int i = 0; i < 6; ++i) {
            pairs[i][0] = 10 * (i + 1) + 1;
            pairs[i][1] = 10 * (i + 1) + 2;
        }
        m.scrollX = 3, m.scrollY = 4, m.otherScrollX = 9, m.otherScrollY = 8;
        m.war.cursorX = 10, m.war.cursorY = 11;
        m.war.day = 7;
        m.war.selPlayer = 1, m.war.selSlot = 3;
        m.war.money[0] = 1234, m.war.money[1] = 5;
        m.war.currentPlayer = 1;
        m.war.income = 500;
        m.war.allowedUnits = 0x55;
        m.war.dayLimit = 30;
    }

    fs::path savePath() const { return mapPath + ".sav"; }
    void chord(int letter) {
        releaseAll();
        press(KEY_LCONTROL);
        press(letter);
        handleSaveLoadChords(m);
        releaseAll();
    }

    Match m;
    BoxLog log;
    fs::path dir;
    std::string mapPath;
};

TEST_F(SaveLoad, WritesEveryFieldAtItsOffset) {
    arrangePosition();
    chord(KEY_S);
    ASSERT_EQ(log.messages, std::vector<std::string>{"Game saved."});
    Bytes bytes = readFile(savePath());
    ASSERT_EQ(bytes.size(), 3421u + mapWidth * mapHeight);

    // Board record: identity and references 0, sizes and view as the running board has them.
    const int32_t board[13] = {0, 30, 20, 0, 0, 0, 40, 40, 600, 20, 11, 10, 9};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(wordAt(bytes, 4 * i), board[i]) << "board word " << i;
    const int32_t knight[8] = {1, 77, 2, 0, 3, 4, Knight, 0};
    const int32_t empty[8] = {0, 0, -1, 1, -1, -1, -1, -1};
    const int32_t trebuchet[8] = {1, 100, 0, 1, 10, 11, Trebuchet, 1};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(wordAt(bytes, unitAt(0, 0) + 4 * f), knight[f]) << "field " << f;
        EXPECT_EQ(wordAt(bytes, unitAt(0, 1) + 4 * f), empty[f]) << "field " << f;
        EXPECT_EQ(wordAt(bytes, unitAt(0, 50) + 4 * f), empty[f]) << "field " << f;
        EXPECT_EQ(wordAt(bytes, unitAt(1, 3) + 4 * f), trebuchet[f]) << "field " << f;
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(wordAt(bytes, 3316 + 8 * i), 10 * (i + 1) + 1);
        EXPECT_EQ(wordAt(bytes, 3320 + 8 * i), 10 * (i + 1) + 2);
    }
    const int32_t tail[13] = {3, 4, 9, 8, 10, 11, 7, 1, 3, 1234, 5, 1, 500};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(wordAt(bytes, 3364 + 4 * i), tail[i]) << "word at " << 3364 + 4 * i;
    EXPECT_EQ(bytes[3416], 0x55);
    EXPECT_EQ(wordAt(bytes, 3417), 30);
    EXPECT_EQ(bytes[3421 + 2 + 2 * mapWidth], RedCastle);
    EXPECT_EQ(bytes[3421 + 5 + 6 * mapWidth], BlueVillage);
    EXPECT_EQ(bytes[3421 + 27 + 17 * mapWidth], BlueCastle);
}

TEST_F(SaveLoad, RoundTripRestoresEveryFieldAndStartsAtRest) {
    arrangePosition();
    chord(KEY_S);
    const Bytes first = readFile(savePath());
    const Unit knight = m.war.units[0][0], trebuchet = m.war.units[1][3];

    // Change every saved field, and the unsaved ones to values loading must keep or reset.
    m.war.units[0][0].kill();
    m.war.units[1][7].spawn(1, 1, Scout, 1);
    m.war.board->setTile(5, 6, RedVillage);
    m.war.board->setTile(0, 0, Forest);
    int32_t* pairs[] = {m.war.moneySpent,   m.war.unitsBuilt,  m.war.unitsKilled,
                        m.war.damageCaused, m.war.fieldsMoved, m.war.attacks};
    for (int32_t* pair : pairs)
        pair[0] = pair[1] = 555;
    m.war.money[0] = 1, m.war.money[1] = 2, m.war.day = 99, m.war.selPlayer = 0, m.war.selSlot = 50,
    m.war.currentPlayer = 0;
    m.scrollX = m.scrollY = m.otherScrollX = m.otherScrollY = 0, m.war.cursorX = m.war.cursorY = 1;
    m.war.income = 100, m.war.allowedUnits = 1, m.war.dayLimit = 0;
    m.state = MatchState::PickTarget, m.war.targetSlot = 7, m.pendingDamage = 3.5f, m.strikeStep = 4,
    m.war.nextUnitIndex = 9;
    m.canAttack = 1, m.canCapture = 1, m.recheckAttack = 0, m.recheckCapture = 0, m.war.winner = 1;
    m.latch.fps = 1;

    chord(KEY_O);
    EXPECT_EQ(log.messages.back(), "Game was loaded successfully.");
    // Every saved field, one by one.
    EXPECT_EQ(m.war.units[0][0], knight);
    EXPECT_EQ(m.war.units[1][3], trebuchet);
    EXPECT_EQ(m.war.units[1][7], Unit());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pairs[i][0], 10 * (i + 1) + 1) << "statistic " << i;
        EXPECT_EQ(pairs[i][1], 10 * (i + 1) + 2) << "statistic " << i;
    }
    EXPECT_EQ(m.scrollX, 3);
    EXPECT_EQ(m.scrollY, 4);
    EXPECT_EQ(m.otherScrollX, 9);
    EXPECT_EQ(m.otherScrollY, 8);
    EXPECT_EQ(m.war.cursorX, 10);
    EXPECT_EQ(m.war.cursorY, 11);
    EXPECT_EQ(m.war.day, 7);
    EXPECT_EQ(m.war.selPlayer, 1);
    EXPECT_EQ(m.war.selSlot, 3);
    EXPECT_EQ(m.war.money[0], 1234);
    EXPECT_EQ(m.war.money[1], 5);
    EXPECT_EQ(m.war.currentPlayer, 1);
    EXPECT_EQ(m.war.income, 500);
    EXPECT_EQ(m.war.allowedUnits, 0x55);
    EXPECT_EQ(m.war.dayLimit, 30);
    EXPECT_EQ(m.war.board->tileAt(5, 6), BlueVillage);
    EXPECT_EQ(m.war.board->tileAt(0, 0), Grassland);
    EXPECT_EQ(m.war.board->tileAt(2, 2), RedCastle);
    EXPECT_EQ(m.war.board->maxScrollX(), 10);
    EXPECT_EQ(m.war.board->maxScrollY(), 9);
    EXPECT_EQ(m.view().target(), backBuffer);
    EXPECT_EQ(m.view().tileset(), m.tilesImage);
    // The loaded match is at rest, and asks for its permissions on the next tick.
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.targetSlot, emptySlot);
    EXPECT_EQ(m.pendingDamage, 0.0f);
    EXPECT_EQ(m.strikeStep, 0);
    EXPECT_EQ(m.canAttack, 1);
    EXPECT_EQ(m.recheckAttack, 1);
    EXPECT_EQ(m.recheckCapture, 1);
    // What is not in the file stays.
    EXPECT_EQ(m.war.nextUnitIndex, 9);
    EXPECT_EQ(m.war.winner, 1);
    EXPECT_EQ(m.latch.fps, 1);

    // Saving the loaded position again gives the same bytes, after the overwrite question.
    chord(KEY_S);
    EXPECT_EQ(readFile(savePath()), first);
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"Game saved.", "Load saved game?", "Game was loaded successfully.",
                                        "Overwrite existing savegame?", "Game saved."}));
}

TEST_F(SaveLoad, LoadEndsWhateverTheOldMatchWasDoing) {
    // Saved: red's Knight selected, blue's rows empty but for a Scout far away.
    m.war.units[0][0].spawn(3, 4, Knight, 0);
    m.war.units[0][0].newTurn();
    m.war.units[1][2].spawn(25, 15, Scout, 1);
    m.war.selPlayer = 0, m.war.selSlot = 0, m.war.cursorX = 3, m.war.cursorY = 4;
    chord(KEY_S);
    const SavedGame saved = captureMatch(m);
    seam::buyDialog = [](const War&, BITMAP*) { return int(Militia); };

    struct Case {
        const char* name;
        MatchState state;
        float pendingDamage;
        int strikeStep;
    };
    const Case cases[] = {
        {"strike before its question", MatchState::Strike, 0, 0},
        {"strike under way", MatchState::Strike, 30, 7},
        {"counter-strike under way", MatchState::CounterStrike, 20, 3},
        {"picking a target", MatchState::PickTarget, 0, 0},
        {"walking", MatchState::Move, 0, 0},
        {"buying", MatchState::Buy, 0, 0},
        {"ending the round", MatchState::EndRound, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fight in the old position: red's Knight against a Militia in blue's slot 7, which is
        // empty in the file.
        m.war.units[1][7].spawn(3, 5, Militia, 1);
        m.state = c.state, m.war.targetSlot = 7, m.pendingDamage = c.pendingDamage,
        m.strikeStep = c.strikeStep;
        log.messages.clear();
        chord(KEY_O);
        EXPECT_EQ(m.state, MatchState::Browse);
        EXPECT_EQ(m.war.targetSlot, emptySlot);
        EXPECT_EQ(m.pendingDamage, 0.0f);
        EXPECT_EQ(m.strikeStep, 0);
        for (int i = 0; i < 120; ++i) {
            tickCount = 1;
            runLogicTick(m);
        }
        EXPECT_EQ(m.state, MatchState::Browse);
        EXPECT_EQ(captureMatch(m), saved) << "nothing is credited, nothing moves, nothing is bought";
        EXPECT_EQ(log.messages,
                  (std::vector<std::string>{"Load saved game?", "Game was loaded successfully."}));
    }
    seam::buyDialog = nullptr;
}

TEST_F(SaveLoad, NoLoadOnceTheWarIsDecided) {
    m.war.units[0][0].spawn(3, 4, Knight, 0);
    chord(KEY_S);
    // Red's Militia takes the blue castle in this pass; Control+O is held as well.
    m.war.units[0][0].kill();
    m.war.unitsKilled[1] = 1;
    m.war.warEnd = WarEnd::Over, m.war.winner = 0;
    log.messages.clear();
    chord(KEY_O);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(m.war.units[0][0].alive, 0);
    EXPECT_EQ(m.war.unitsKilled[1], 1);
    EXPECT_EQ(m.war.warEnd, WarEnd::Over);
    EXPECT_EQ(m.war.winner, 0);
}

// A saved game whose day is past its day limit, the war going on, loads; the war then ends undecided
// at the next hand-over, whoever's turn it is.
TEST_F(SaveLoad, AWarPastItsDayLimitEndsUndecidedAtTheNextHandOver) {
    chord(KEY_S);
    Bytes past = readFile(savePath());
    putWord(past, 3388, 12); // the day
    putWord(past, 3417, 10); // the day limit
    for (int player : {0, 1}) {
        putWord(past, 3408, player); // the player to move
        writeFile(savePath(), past);
        chord(KEY_O);
        ASSERT_EQ(log.messages.back(), "Game was loaded successfully.") << player;
        ASSERT_EQ(m.war.day, 12);
        ASSERT_EQ(m.war.warEnd, WarEnd::GoingOn);
        log.messages.clear();
        // R, between ticks that see it up.
        for (int tick = 0; tick < 4 && m.war.warEnd == WarEnd::GoingOn; ++tick) {
            press(KEY_R, tick == 1);
            tickCount = 1;
            runLogicTick(m);
        }
        releaseAll();
        EXPECT_EQ(m.war.warEnd, WarEnd::Over) << player;
        EXPECT_EQ(m.war.winner, -1) << player;
        EXPECT_EQ(log.messages, std::vector<std::string>{"There was no winner in this war."}) << player;
        m.war.warEnd = WarEnd::GoingOn; // for the next load
    }
}

TEST_F(SaveLoad, AsksAndHonoursEveryAnswer) {
    chord(KEY_O);
    chord(KEY_S);
    const Bytes first = readFile(savePath());
    m.war.money[0] = 4321;
    log.answers = {false};
    chord(KEY_S); // overwrite? no
    log.answers = {false};
    chord(KEY_O); // load? no
    EXPECT_EQ(readFile(savePath()), first);
    EXPECT_EQ(m.war.money[0], 4321);
    EXPECT_EQ(log.messages, (std::vector<std::string>{"No savegame found.", "Game saved.",
                                                      "Overwrite existing savegame?", "Saving was cancelled.",
                                                      "Load saved game?", "Loading was cancelled."}));
    EXPECT_FALSE(fs::exists(savePath().string() + ".tmp"));

    // Both chords held in one pass: the save runs first, then the load.
    log.messages.clear();
    press(KEY_LCONTROL), press(KEY_S), press(KEY_O);
    handleSaveLoadChords(m);
    releaseAll();
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Overwrite existing savegame?", "Game saved.",
                                                      "Load saved game?", "Game was loaded successfully."}));
    EXPECT_EQ(m.war.money[0], 4321);
}

TEST_F(SaveLoad, RefusesFilesThatDoNotFitAndKeepsTheMatch) {
    arrangePosition();
    chord(KEY_S);
    const Bytes good = readFile(savePath());
    const std::size_t cells = 3421 + mapWidth * mapHeight;
    auto word = [](std::size_t at, int32_t value) { return [=](Bytes& b) { putWord(b, at, value); }; };
    const std::size_t knight = unitAt(0, 0), freeSlot = unitAt(0, 5);
    auto nothingSelectedAnd = [](std::size_t at, int32_t value) {
        return [=](Bytes& b) { putWord(b, 3396, emptySlot), putWord(b, at, value); };
    };
    struct Case {
        std::string name;
        std::function<void(Bytes&)> damage;
    };
    std::vector<Case> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than the fixed part", [](Bytes& b) { b.resize(3420); }},
        {"one cell missing", [&](Bytes& b) { b.resize(cells - 1); }},
        {"width", word(4, 31)},
        {"height", word(8, 21)},
        {"width and height swapped", [](Bytes& b) { putWord(b, 4, 20), putWord(b, 8, 30); }},
        {"cell count", word(32, 601)},
        {"negative cell count", word(32, -1)},
        {"tile width", word(24, 41)},
        {"tile height", word(28, 41)},
        {"selected player", word(3392, 2)},
        {"negative selected player", word(3392, -1)},
        {"selected slot", word(3396, 51)},
        {"negative selected slot", word(3396, -1)},
        {"player to move", word(3408, 2)},
        {"negative player to move", word(3408, -1)},
        {"kind", word(knight + 24, 7)},
        {"negative kind", word(knight + 24, -1)},
        {"no life", word(knight + 4, 0)},
        {"too much life", word(knight + 4, 101)},
        {"owner of the other row", word(knight + 28, 1)},
        {"left of the map", word(knight + 16, -1)},
        {"right of the map", word(knight + 16, 30)},
        {"two rows below the map", word(knight + 20, 21)},
        {"above the map", word(knight + 20, -1)},
        {"alive neither 0 nor 1", word(knight, 2)},
        {"more move points than its kind has", word(knight + 8, 6)},
        {"negative move points", word(knight + 8, -1)},
        {"acted neither 0 nor 1", word(knight + 12, 2)},
        {"no foot soldier allowed", [](Bytes& b) { b[3416] = 0x7C; }},
        {"no unit allowed", [](Bytes& b) { b[3416] = 0; }},
        {"eighth bit allowed", [](Bytes& b) { b[3416] = 0x81; }},
        {"cursor right of the map", nothingSelectedAnd(3380, 30)},
        {"cursor left of the map", nothingSelectedAnd(3380, -1)},
        {"cursor two rows below the map", nothingSelectedAnd(3384, 21)},
        {"cursor far off", nothingSelectedAnd(3384, 1 << 30)},
        {"cursor away from the selected unit", word(3380, 11)},
        {"view right of its limit", word(3364, 11)},
        {"view above the map", word(3368, -1)},
        {"waiting view below its limit", word(3376, 10)},
        {"waiting view far off", word(3372, -2000000000)},
        {"day 0", word(3388, 0)},
        {"day past the last", word(3388, latestDay + 1)},
        // Two hand-overs after it loaded, both players once held -2147481948.
        {"money near the top of its field",
         [](Bytes& b) { putWord(b, 3400, 2147483348), putWord(b, 3404, 2147483348); }},
        {"negative day limit", word(3417, -1)},
        {"negative income", word(3412, -1000)},
        {"empty slot with life", word(freeSlot + 4, 5)},
        {"empty slot with a kind", word(freeSlot + 24, 0)},
        {"slot 50 filled",
         [](Bytes& b) {
             putUnit(b, 1, 50, {1, 100, 0, 1, 1, 1, Militia, 1});
         }},
        {"a blue unit on the red Knight's tile",
         [](Bytes& b) {
             putUnit(b, 1, 0, {1, 100, 0, 1, 3, 4, Militia, 1});
         }},
        {"two blue units on one tile",
         [](Bytes& b) {
             putUnit(b, 1, 4, {1, 100, 0, 1, 10, 11, Militia, 1});
         }},
    };
    // Money and each statistic, red's or blue's: below 0 and past the limit where they stop.
    const char* counts[] = {"money",  "money spent",  "units built", "units killed",
                            "damage", "fields moved", "attacks"};
    for (int i = 0; i < 7; ++i) {
        const std::size_t red = i == 0 ? 3400 : 3316 + 8 * (i - 1);
        cases.push_back({std::string("negative ") + counts[i], word(red + 4 * (i % 2), -1)});
        cases.push_back(
            {std::string(counts[i]) + " past its limit", word(red + 4 * (1 - i % 2), largestCount + 1)});
    }
    m.recheckAttack = m.recheckCapture = 0;
    const SavedGame before = captureMatch(m);
    for (const Case& c : cases) {
        Bytes damaged = good;
        c.damage(damaged);
        writeFile(savePath(), damaged);
        log.messages.clear();
        chord(KEY_O);
        EXPECT_EQ(log.messages.back(), "This savegame does not fit this map.") << c.name;
        EXPECT_EQ(captureMatch(m), before) << c.name;
        EXPECT_EQ(m.recheckAttack + m.recheckCapture, 0) << c.name;
    }

    // Bytes after the cells are ignored, and the identity and reference words are never read.
    Bytes longer = good;
    longer.resize(cells + 100, 0xAB);
    for (std::size_t at : {0, 12, 16, 20, 36, 40, 44, 48})
        putWord(longer, at, 0x7fffffff);
    writeFile(savePath(), longer);
    m.war.money[0] = 0;
    chord(KEY_O);
    EXPECT_EQ(log.messages.back(), "Game was loaded successfully.");
    EXPECT_EQ(captureMatch(m), before);
}

TEST_F(SaveLoad, AcceptsWhatTheGameCanWrite) {
    // A click at a point of the screen, one tick down and one up; then the hidden chord with a key.
    auto click = [&](int x, int y) {
        mouse_x = x;
        mouse_y = y;
        for (int button : {1, 0}) {
            mouse_b = button;
            tickCount = 1;
            runLogicTick(m);
        }
    };
    auto giftChord = [&](int key) {
        press(KEY_ALT), press(KEY_ALTGR), press(key);
        tickCount = 1;
        runLogicTick(m);
        releaseAll();
    };
    // A click on the lowest pixel row of the map area, with the view at the bottom, puts the cursor
    // on the row below the map; the hidden Knight chord then places its Knight there.
    m.scrollX = 4, m.scrollY = m.war.board->maxScrollY();
    click(400, 440);
    ASSERT_EQ(m.war.cursorY, mapHeight);
    giftChord(KEY_F3);
    ASSERT_EQ(m.war.selSlot, 49);
    ASSERT_EQ(m.war.units[0][49].y, mapHeight);

    // Every mask the setup screen can make with a foot soldier in it.
    for (uint8_t allowed : {0x01, 0x02, 0x03, 0x7F, 0x41}) {
        m.war.allowedUnits = allowed;
        m.war.dayLimit = 150;
        const SavedGame saved = captureMatch(m);
        chord(KEY_S);
        m.war.allowedUnits = 0x7F;
        m.war.units[0][49].kill();
        chord(KEY_O);
        EXPECT_EQ(log.messages.back(), "Game was loaded successfully.") << int(allowed);
        EXPECT_EQ(captureMatch(m), saved) << int(allowed);
    }

    // The Trebuchet chord on a mountain, where no siege engine can walk: a click on the empty
    // mountain selects nothing, and the chord puts the Trebuchet there. Money, the statistics and
    // the day stand at the limits where they stop.
    m.war.board->setTile(12, 12, Mountain);
    click((12 - m.scrollX) * 40 + 20, (12 - m.scrollY) * 40 + 20);
    giftChord(KEY_F4);
    ASSERT_EQ(m.war.selSlot, 48);
    ASSERT_EQ(m.war.units[0][48].kind, Trebuchet);
    ASSERT_EQ(m.war.units[0][48].x, 12);
    ASSERT_EQ(m.war.units[0][48].y, 12);
    m.war.dayLimit = 0;
    m.war.day = latestDay;
    for (int* pair : {m.war.money, m.war.moneySpent, m.war.unitsBuilt, m.war.unitsKilled, m.war.damageCaused,
                      m.war.fieldsMoved, m.war.attacks})
        pair[0] = pair[1] = largestCount;
    const SavedGame saved = captureMatch(m);
    chord(KEY_S);
    m.war.units[0][48].kill();
    m.war.day = 1;
    m.war.money[0] = 0;
    chord(KEY_O);
    EXPECT_EQ(log.messages.back(), "Game was loaded successfully.");
    EXPECT_EQ(captureMatch(m), saved);
}

TEST_F(SaveLoad, FileThatCannotBeReadSaysSo) {
    // Reading this process's memory from its start fails, though the file is there to open.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    fs::create_symlink("/proc/self/mem", savePath());
    m.war.money[0] = 4321;
    chord(KEY_O);
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"Load saved game?", "The savegame could not be read."}));
    EXPECT_EQ(m.war.money[0], 4321);
}

TEST_F(SaveLoad, FailedSaveSaysSoAndKeepsTheOlderSave) {
    chord(KEY_S);
    const Bytes older = readFile(savePath());
    m.war.money[0] = 999;

    // The temporary file cannot be created (a folder stands in its place): the old save stays.
    fs::create_directories(savePath().string() + ".tmp/blocked");
    chord(KEY_S);
    EXPECT_EQ(log.messages.back(), "Saving failed.");
    EXPECT_EQ(readFile(savePath()), older);
    fs::remove_all(savePath().string() + ".tmp");

    // The folder of the map does not exist.
    log.messages.clear();
    saveMatch(m, (dir / "gone" / "hills.zem").string());
    EXPECT_EQ(log.messages, std::vector<std::string>{"Saving failed."});
    EXPECT_FALSE(fs::exists(dir / "gone"));

    // The target is a folder: the new file cannot take its place and no temporary file is left.
    const std::string folderMap = (dir / "folder.zem").string();
    fs::create_directories(folderMap + ".sav/inside");
    log.messages.clear();
    saveMatch(m, folderMap);
    EXPECT_EQ(log.messages, std::vector<std::string>{"Saving failed."});
    EXPECT_FALSE(fs::exists(folderMap + ".sav.tmp"));
    EXPECT_TRUE(fs::is_directory(folderMap + ".sav"));
}

TEST(SaveFileName, IsTheMapPathWithSav) {
    EXPECT_EQ(saveFileName("maps/hills.zem"), "maps/hills.zem.sav");
    EXPECT_EQ(saveFileName("hills.zem"), "hills.zem.sav");
}
} // namespace
