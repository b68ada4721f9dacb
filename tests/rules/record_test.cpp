// The record of a war: the command encoding, the file written and read back, the reasons a file is
// refused, the digest and what it covers, and a record played again to the same war.
#include "rules/digest.h"
#include "rules/fight.h"
#include "rules/record.h"
#include "rules/replay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Commands in a failure as their text says them.
void PrintTo(const Command& command, std::ostream* out) {
    *out << commandText(command);
}

namespace {

// A 20 x 11 war of grassland: red's castle and barracks top left, blue's bottom right, a neutral
// village between them.
void beginSmallWar(War& war, int dayLimit = 0) {
    auto board = std::make_unique<Board>();
    board->allocateTiles(20, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 20; ++x)
            board->setTile(x, y, Grassland);
    board->setTile(1, 1, RedCastle);
    board->setTile(2, 1, RedBarracks);
    board->setTile(4, 1, NeutralVillage);
    board->setTile(18, 9, BlueCastle);
    board->setTile(17, 9, BlueBarracks);
    board->setTileSize(40, 40);
    board->openView();
    beginWar(war, std::move(board), 1000, 127, dayLimit);
}

// Plays a command as a war without a screen does, and records it when it was applied.
bool play(War& war, WarRecord& record, const Command& command) {
    if (!playOut(war, command)) return false;
    recordCommand(record, command, war);
    return true;
}

// Three days on the small war: each side buys a militia, red's walks to the village and takes it
// the next day, red is given money and blue a knight, and red leaves on day 4.
WarRecord playedRecord() {
    War war;
    beginSmallWar(war);
    WarRecord record =
        beginRecord(war, {0, 0, 0, 0}, mapBytesOf(*war.board), "maps/small.zem", "human", "computer");
    // One line a turn.
    // clang-format off
    const Command script[] = {
        Command::select(2, 1), Command::buy(Militia), Command::endTurn(),
        Command::select(17, 9), Command::buy(Militia), Command::endTurn(),
        Command::selectNext(), Command::step(1, 0), Command::step(1, 0), Command::park(), Command::giftMoney(),
        Command::endTurn(),
        Command::endTurn(),
        Command::select(4, 1), Command::capture(), Command::endTurn(),
        Command::select(16, 9), Command::giftUnit(Knight), Command::endTurn(),
        Command::leave(),
    };
    // clang-format on
    for (const Command& command : script)
        EXPECT_TRUE(play(war, record, command)) << static_cast<int>(command.kind);
    return record;
}

// A record changed by hand and sealed again with a right length and checksum, as only a faulty
// writer or a forger would make it.
std::vector<uint8_t> resealed(std::vector<uint8_t> bytes) {
    for (int i = 0; i < 4; ++i)
        bytes[6 + i] = static_cast<uint8_t>(bytes.size() >> (8 * i));
    const uint64_t sum = fnv1a(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = static_cast<uint8_t>(sum >> (8 * i));
    return bytes;
}

// Where the count of commands stands in the record's file: right before the commands, which the
// end's nine bytes and the checksum follow.
std::size_t commandCountAt(WarRecord record) {
    record.commands.clear();
    record.digests.clear();
    return encodeRecord(record).size() - 8 - 9 - 4;
}

TEST(RecordTest, EveryCommandKindEncodesAndDecodesToItself) {
    const Command commands[] = {
        Command::select(0, 0),
        Command::select(126, 127),
        Command::select(-1, 40000),
        Command::selectNext(),
        Command::step(1, 0),
        Command::step(0, 1),
        Command::step(-1, 0),
        Command::step(0, -1),
        Command::step(2, -3),
        Command::park(),
        Command::attack(5, 7),
        Command::capture(),
        Command::buy(Trebuchet),
        Command::buy(-2),
        Command::endTurn(),
        Command::leave(),
        Command::giftMoney(),
        Command::giftUnit(Knight),
        Command::halt(),
        Command{CommandKind::Attack, INT32_MIN, INT32_MAX},
    };
    std::vector<uint8_t> stream;
    for (const Command& command : commands)
        encodeCommand(command, stream);
    std::size_t at = 0;
    for (const Command& expected : commands) {
        Command read;
        const std::size_t used = decodeCommand(stream.data() + at, stream.size() - at, read);
        ASSERT_NE(used, 0u) << "at byte " << at;
        EXPECT_EQ(read, expected) << "at byte " << at;
        at += used;
    }
    EXPECT_EQ(at, stream.size());

    std::vector<uint8_t> step;
    encodeCommand(Command::step(0, -1), step);
    EXPECT_EQ(step.size(), 1u) << "a step of one tile is one byte";

    Command read;
    for (const std::vector<uint8_t>& bad : std::vector<std::vector<uint8_t>>{
             {}, {0x0C}, {0x0F}, {0x17}, {0x00, 0x02}, {0x06}, {0x00, 0x80, 0x80, 0x80, 0x80, 0x10, 0x00}})
        EXPECT_EQ(decodeCommand(bad.data(), bad.size(), read), 0u)
            << "bad command of " << bad.size() << " bytes";
}

TEST(RecordTest, AFileReadsBackAsTheRecordItWasWrittenFrom) {
    const WarRecord record = playedRecord();
    ASSERT_EQ(record.end, RecordEnd::Left);
    EXPECT_EQ(record.endDay, 4);
    EXPECT_EQ(record.digests.size(), 6u) << "one digest per EndTurn";
    const std::vector<uint8_t> bytes = encodeRecord(record);
    WarRecord read;
    std::string why;
    ASSERT_TRUE(decodeRecord(bytes.data(), bytes.size(), read, why)) << why;
    EXPECT_EQ(read, record);
}

TEST(RecordTest, ARecordPlaysAgainToTheSameWar) {
    const WarRecord record = playedRecord();
    const RecordCheck check = checkRecord(record);
    EXPECT_TRUE(check.agrees) << check.differs;
    EXPECT_EQ(check.commands, static_cast<int>(record.commands.size()));

    // A digest of another war: the check names the turn whose end differs.
    WarRecord other = record;
    other.digests[3] ^= 1;
    EXPECT_EQ(checkRecord(other).differs,
              "the war differs from the record at the end of blue's turn on day 2");
    // Two steps up from the barracks: the second would leave the map.
    other = record;
    other.commands[7] = Command::step(0, -1);
    other.commands[8] = Command::step(0, -1);
    EXPECT_EQ(checkRecord(other).differs, "a recorded command (step 0 -1) is refused in red's turn on day 2");
    // A war that the record says was won.
    other = record;
    other.end = RecordEnd::CastleTaken;
    other.winner = 0;
    EXPECT_EQ(checkRecord(other).differs, "the war ends otherwise than recorded");
}

// The record of a war still going on, as the host of a war between two machines hands it over: read
// only when asked for, and played onto a war it leaves as it stands, or up to a command asked for.
TEST(RecordTest, AWarStillGoingOnIsReadWhenAskedForAndPlaysOntoAWar) {
    War war;
    beginSmallWar(war);
    WarRecord record =
        beginRecord(war, {0, 0, 0, 0}, mapBytesOf(*war.board), "maps/small.zem", "human", "remote");
    for (const Command& command : {Command::select(2, 1), Command::buy(Militia), Command::endTurn(),
                                   Command::select(17, 9), Command::buy(Militia)})
        ASSERT_TRUE(play(war, record, command));
    ASSERT_EQ(record.end, RecordEnd::GoingOn);
    const std::vector<uint8_t> bytes = encodeRecord(record);
    WarRecord read;
    std::string why;
    EXPECT_FALSE(decodeRecord(bytes.data(), bytes.size(), read, why));
    EXPECT_EQ(why, "damaged: it does not say how the war ended");
    ASSERT_TRUE(decodeRecord(bytes.data(), bytes.size(), read, why, true)) << why;
    EXPECT_EQ(read, record);
    WarRecord dated = record;
    dated.endDay = 2;
    const std::vector<uint8_t> datedBytes = encodeRecord(dated);
    EXPECT_FALSE(decodeRecord(datedBytes.data(), datedBytes.size(), read, why, true))
        << "a day, but no ending";

    War again;
    SavedViews views;
    beginReplay(record, again, views);
    const RecordCheck check = playCommands(record, again);
    EXPECT_TRUE(check.agrees) << check.differs;
    EXPECT_EQ(warDigest(again), warDigest(war));
    War stopped;
    beginReplay(record, stopped, views);
    CommandPlay two;
    two.upTo = 2;
    const RecordCheck upTo = playCommands(record, stopped, two);
    EXPECT_TRUE(upTo.agrees) << upTo.differs;
    EXPECT_EQ(upTo.commands, 2);
}

// A record begun in the middle of a war (a loaded saved game) starts from that state exactly: the
// units, money, captured buildings, selection, the next-unit search and the repair prices.
TEST(RecordTest, ARecordBegunMidWarStartsFromThatState) {
    War war;
    beginSmallWar(war);
    const std::vector<uint8_t> map = mapBytesOf(*war.board);
    for (const Command& command : {Command::select(2, 1), Command::buy(Militia), Command::endTurn(),
                                   Command::endTurn(), Command::selectNext(), Command::step(1, 0)})
        ASSERT_TRUE(playOut(war, command));
    war.board->setTile(4, 1, RedVillage);
    const WarRecord record = beginRecord(war, {0, 0, 0, 0}, map, "maps/small.zem", "human", "human");
    War again;
    SavedViews views{1, 2, 3, 4};
    beginReplay(record, again, views);
    EXPECT_EQ(warDigest(again), warDigest(war));
    EXPECT_EQ(views, (SavedViews{0, 0, 0, 0}));
    EXPECT_EQ(again.board->tileAt(4, 1), RedVillage);
}

TEST(RecordTest, RefusedFilesSayWhyAndChangeNothing) {
    const WarRecord played = playedRecord();
    const std::size_t size = encodeRecord(played).size();
    // Each case makes its file from the record, changing the record or the bytes.
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(WarRecord r, std::vector<uint8_t> b)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"empty", [](auto, auto) { return std::vector<uint8_t>(); }, "not a Dravik record"},
        {"a saved game",
         [](auto, auto b) {
             b[0] = 0;
             return b;
         },
         "not a Dravik record"},
        {"format 2",
         [](auto, auto b) {
             b[4] = 2;
             return b;
         },
         "a record of format version 2; this game reads version 1"},
        {"head only",
         [](auto, auto b) {
             b.resize(8);
             return b;
         },
         "cut short: the file ends inside its head"},
        {"cut short",
         [](auto, auto b) {
             b.resize(b.size() - 100);
             return b;
         },
         "cut short: " + std::to_string(size - 100) + " of its " + std::to_string(size) + " bytes"},
        {"one byte more",
         [](auto, auto b) {
             b.push_back(0);
             return b;
         },
         "damaged: there are bytes after its end"},
        {"a bit flipped",
         [](auto, auto b) {
             b[b.size() / 2] ^= 4;
             return b;
         },
         "damaged: its checksum does not match"},
        {"length too small",
         [](auto, auto b) {
             b[6] = 3, b[7] = b[8] = b[9] = 0;
             return b;
         },
         "damaged: its head gives a wrong length"},
        // The last command, Leave, stands before the end's nine bytes and the checksum.
        {"unknown command",
         [](auto, auto b) {
             b[b.size() - 8 - 9 - 1] = 0x0E;
             return resealed(b);
         },
         "damaged: a command it holds is not one the game knows"},
        // Inside the length the head gives, sealed with a right checksum: only the fields can tell.
        {"a byte after the last field",
         [](auto, auto b) {
             b.insert(b.end() - 8, 0);
             return resealed(b);
         },
         "damaged: there are bytes after its last field"},
        // One more command than bytes are left after the count.
        {"more commands than bytes",
         [](auto r, auto b) {
             const std::size_t at = commandCountAt(r);
             const std::size_t left = b.size() - 8 - (at + 4);
             for (int i = 0; i < 4; ++i)
                 b[at + i] = static_cast<uint8_t>((left + 1) >> (8 * i));
             return resealed(b);
         },
         "damaged: it counts more commands than it holds"},
        {"a start cut short",
         [](auto r, auto) {
             r.start.cells.pop_back();
             return encodeRecord(r);
         },
         "damaged: its starting state is not a saved game"},
        {"a start with a byte more",
         [](auto r, auto) {
             r.start.cells.push_back(Grassland);
             return encodeRecord(r);
         },
         "damaged: its starting state is not a saved game"},
        {"a castle taken on day 0",
         [](auto r, auto) {
             r.end = RecordEnd::CastleTaken, r.winner = 0, r.endDay = 0;
             return encodeRecord(r);
         },
         "damaged: it does not say how the war ended"},
        {"a castle taken by a fifth side",
         [](auto r, auto) {
             r.end = RecordEnd::CastleTaken, r.winner = 5;
             return encodeRecord(r);
         },
         "damaged: it does not say how the war ended"},
        {"no end",
         [](auto r, auto) {
             r.end = RecordEnd::GoingOn;
             return encodeRecord(r);
         },
         "damaged: it does not say how the war ended"},
        {"a winner of a left war",
         [](auto r, auto) {
             r.winner = 0;
             return encodeRecord(r);
         },
         "damaged: it does not say how the war ended"},
        {"a unit off the map",
         [](auto r, auto) {
             r.start.units[0][0].x = 99;
             return encodeRecord(r);
         },
         "damaged: its starting state does not fit its map"},
        {"another map",
         [](auto r, auto) {
             r.map[0] = 21;
             return encodeRecord(r);
         },
         "damaged: its map is not a usable map"},
        // A board is drawn in 40 x 40 tiles, or in none when no screen shows the war; any other
        // size would be taken over by the board the record is played on.
        {"a start on tiles of another size",
         [](auto r, auto) {
             r.start.tileWidth = 7;
             return encodeRecord(r);
         },
         "damaged: its starting state does not fit its map"},
        {"a start on tiles of half a size",
         [](auto r, auto) {
             r.start.tileHeight = 0;
             return encodeRecord(r);
         },
         "damaged: its starting state does not fit its map"},
        {"a search past the row",
         [](auto r, auto) {
             r.startNextUnit = slotsPerPlayer;
             return encodeRecord(r);
         },
         "damaged: its starting state does not fit its map"},
        {"other repair prices",
         [](auto r, auto) {
             r.startRepairPrice[Knight] = 1;
             return encodeRecord(r);
         },
         "damaged: its starting state does not fit its map"},
        {"other settings",
         [](auto r, auto) {
             r.income = 1500;
             return encodeRecord(r);
         },
         "damaged: its settings differ from its starting state"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = c.make(played, encodeRecord(played));
        WarRecord untouched = played;
        std::string why;
        EXPECT_FALSE(decodeRecord(bytes.data(), bytes.size(), untouched, why)) << c.name;
        EXPECT_EQ(why, c.reason) << c.name;
        EXPECT_EQ(untouched, played) << c.name << ": a refused file changes nothing";
    }
}

// The record's texts laid into its bytes as they are, whatever encodeRecord would make of them: the
// game's version, the map's path and the two commanders, each in place of a filler of its length.
std::vector<uint8_t> withTexts(WarRecord r, const std::string (&texts)[4]) {
    r.gameVersion = std::string(texts[0].size(), 'v');
    r.mapPath = std::string(texts[1].size(), 'm');
    r.commanders[0] = std::string(texts[2].size(), 'r');
    r.commanders[1] = std::string(texts[3].size(), 'b');
    std::vector<uint8_t> bytes = encodeRecord(r);
    std::size_t at = 10;
    const std::size_t before[4] = {1, 2, 1, 1}; // the length in front of each text
    for (int field = 0; field < 4; ++field) {
        at += before[field];
        std::copy(texts[field].begin(), texts[field].end(), bytes.begin() + static_cast<long>(at));
        at += texts[field].size();
        if (field == 1) at += 4 + r.map.size() + 4 + 1 + 4; // the map and the settings
    }
    return resealed(bytes);
}

// Whatever a record's texts hold is shown to the player and may be printed to a terminal: only
// printable characters are taken, plain ones or whole UTF-8 ones beyond the controls.
TEST(RecordTest, TextsHoldPrintableCharactersOnly) {
    const WarRecord played = playedRecord();
    const std::string path = "maps/small.zem";
    struct Case {
        const char* name;
        std::string texts[4];
        std::string reason; // empty: read
    };
    const std::string notShown = " is not printable text";
    const Case cases[] = {
        {"as the game writes it", {"Dravik 1.0", path, "human", "computer:hard"}, ""},
        {"letters beyond ASCII",
         {"Dravik 1.0", "/home/j\xC3\xBCrgen/Karten/\xE5\x9C\xB0\xE5\x9B\xB3 (2).zem", "human", "human"},
         ""},
        {"a NUL ending the path",
         {"Dravik 1.0", path + std::string(1, '\0'), "human", "human"},
         "damaged: its map path" + notShown},
        {"an escape in the path",
         {"Dravik 1.0", "maps/\x1B]0;owned\x07small.zem", "human", "human"},
         "damaged: its map path" + notShown},
        {"a newline in a name",
         {"Dravik 1.0", path, "human\nFAIL", "human"},
         "damaged: a commander's name" + notShown},
        {"a delete in a name",
         {"Dravik 1.0", path, "human", "hu\x7Fman"},
         "damaged: a commander's name" + notShown},
        {"a tab in the version",
         {"Dravik\t1.0", path, "human", "human"},
         "damaged: its game version" + notShown},
        {"a lone control byte above ASCII",
         {"Dravik 1.0",
          "maps/\x9B"
          "2Jsmall.zem",
          "human", "human"},
         "damaged: its map path" + notShown},
        {"a control written in UTF-8",
         {"Dravik 1.0",
          "maps/\xC2\x9B"
          "2Jsmall.zem",
          "human", "human"},
         "damaged: its map path" + notShown},
        {"an overlong slash",
         {"Dravik 1.0", "maps/..\xC0\xAFsmall.zem", "human", "human"},
         "damaged: its map path" + notShown},
        {"a character cut short",
         {"Dravik 1.0", "maps/\xC3", "human", "human"},
         "damaged: its map path" + notShown},
        {"a surrogate",
         {"Dravik 1.0", "maps/\xED\xA0\x80.zem", "human", "human"},
         "damaged: its map path" + notShown},
        {"past the last character",
         {"Dravik 1.0", "maps/\xF4\x90\x80\x80.zem", "human", "human"},
         "damaged: its map path" + notShown},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = withTexts(played, c.texts);
        WarRecord read = played;
        std::string why;
        const bool taken = decodeRecord(bytes.data(), bytes.size(), read, why);
        if (c.reason.empty()) {
            EXPECT_TRUE(taken) << c.name << ": " << why;
            EXPECT_EQ(read.mapPath, c.texts[1]) << c.name;
        } else {
            EXPECT_FALSE(taken) << c.name;
            EXPECT_EQ(why, c.reason) << c.name;
            EXPECT_EQ(read, played) << c.name;
        }
    }

    // What the game writes it can read: a path the player gave with controls in it is written with
    // '?' for each byte of them, and a name longer than its field is cut, never inside a character.
    WarRecord odd = played;
    odd.mapPath = "maps/a\nb\x1B[31m.zem";
    odd.commanders[0] = std::string(254, 'x') + "\xC3\xBC";
    const std::vector<uint8_t> bytes = encodeRecord(odd);
    WarRecord read;
    std::string why;
    ASSERT_TRUE(decodeRecord(bytes.data(), bytes.size(), read, why)) << why;
    EXPECT_EQ(read.mapPath, "maps/a?b?[31m.zem");
    EXPECT_EQ(read.commanders[0], std::string(254, 'x') + "?");
}

// A record holds no more than a war can reach: no turn longer than the computer's longest, no more
// turns than its day limit lets it play, no more commands than any war plays. The limits are told
// by their reasons, before the commands are read.
TEST(RecordTest, ARecordHoldsNoMoreThanAWarCanReach) {
    const WarRecord played = playedRecord();
    // The played war's six turns as the first of a war of `days` days.
    auto limited = [&](int days) {
        WarRecord r = played;
        r.dayLimit = r.start.dayLimit = days;
        return r;
    };
    auto withEndTurns = [](WarRecord r, std::size_t more) {
        r.commands.pop_back(); // Leave
        for (std::size_t i = 0; i < more; ++i) {
            r.commands.push_back(Command::endTurn());
            r.digests.push_back(i);
        }
        r.commands.push_back(Command::leave());
        return r;
    };
    // Turns of the given length, each closed by an EndTurn, up to the given number of commands.
    auto filled = [&](std::size_t turn, std::size_t commands) {
        WarRecord r = played;
        r.commands.clear();
        r.digests.clear();
        while (r.commands.size() < commands) {
            const std::size_t length = std::min(turn, commands - r.commands.size() - 1);
            r.commands.insert(r.commands.end(), length, Command::select(2, 1));
            r.commands.push_back(Command::endTurn());
            r.digests.push_back(0);
        }
        return r;
    };
    struct Case {
        const char* name;
        WarRecord record;
        std::string reason; // empty: read
    };
    const std::string tooMany = "damaged: it holds more commands than any war plays";
    const Case cases[] = {
        {"three days to the limit", limited(3), ""},
        {"a turn past the limit", withEndTurns(limited(3), 1),
         "damaged: it holds more turns than its day limit lets its war play"},
        {"no limit", withEndTurns(played, 1000), ""},
        {"a blue start a turn short",
         [&] {
             WarRecord r = limited(3);
             r.start.currentPlayer = 1;
             return r;
         }(),
         "damaged: it holds more turns than its day limit lets its war play"},
        {"the longest turn", filled(record::largestTurn, record::largestTurn + 1), ""},
        {"a turn longer", filled(record::largestTurn + 1, record::largestTurn + 2),
         "damaged: a turn holds more commands than any turn plays"},
        {"as many commands as a war plays", filled(1000, record::largestRecord), ""},
        {"one more", filled(1000, record::largestRecord + 1), tooMany},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = encodeRecord(c.record);
        WarRecord read = played;
        std::string why;
        const bool taken = decodeRecord(bytes.data(), bytes.size(), read, why);
        if (c.reason.empty()) {
            EXPECT_TRUE(taken) << c.name << ": " << why;
        } else {
            EXPECT_FALSE(taken) << c.name;
            EXPECT_EQ(why, c.reason) << c.name;
            EXPECT_EQ(read, played) << c.name;
        }
    }
}

// The digest changes with every field the rules read, and not with the target of a strike.
TEST(RecordTest, TheDigestCoversEveryFieldTheRulesRead) {
    struct Case {
        const char* name;
        std::function<void(War&)> change;
    };
    const Case cases[] = {
        {"income", [](War& w) { w.income += 1; }},
        {"allowed units", [](War& w) { w.allowedUnits ^= 4; }},
        {"day limit", [](War& w) { w.dayLimit = 30; }},
        {"a cell", [](War& w) { w.board->setTile(4, 1, RedVillage); }},
        {"a unit's life", [](War& w) { w.units[0][0].life -= 1; }},
        {"a unit's points", [](War& w) { w.units[0][0].movePoints -= 1; }},
        {"an empty slot", [](War& w) { w.units[1][emptySlot].kind = 0; }},
        {"the player to move", [](War& w) { w.currentPlayer = 1; }},
        {"the day", [](War& w) { w.day += 1; }},
        {"the outcome", [](War& w) { w.warEnd = WarEnd::Left; }},
        {"the winner", [](War& w) { w.winner = 1; }},
        {"blue's money", [](War& w) { w.money[1] += 1; }},
        {"the cursor", [](War& w) { w.cursorY += 1; }},
        {"the selection", [](War& w) { w.selSlot = 0; }},
        {"the selected side", [](War& w) { w.selPlayer = 1; }},
        {"the next-unit search", [](War& w) { w.nextUnitIndex = 3; }},
        {"a unit's price", [](War& w) { w.unitCost[Knight] += 1; }},
        {"a repair price", [](War& w) { w.repairPrice[Scout] += 1; }},
        {"money spent", [](War& w) { w.moneySpent[0] += 1; }},
        {"units built", [](War& w) { w.unitsBuilt[1] += 1; }},
        {"units killed", [](War& w) { w.unitsKilled[0] += 1; }},
        {"damage caused", [](War& w) { w.damageCaused[1] += 1; }},
        {"fields moved", [](War& w) { w.fieldsMoved[0] += 1; }},
        {"attacks", [](War& w) { w.attacks[1] += 1; }},
    };
    War war;
    beginSmallWar(war);
    war.units[0][0].spawn(3, 3, Militia, 0);
    const uint64_t before = warDigest(war);
    for (const Case& c : cases) {
        War changed;
        beginSmallWar(changed);
        changed.units[0][0].spawn(3, 3, Militia, 0);
        ASSERT_EQ(warDigest(changed), before);
        c.change(changed);
        EXPECT_NE(warDigest(changed), before) << c.name;
    }
    war.targetSlot = 7;
    EXPECT_EQ(warDigest(war), before) << "the target of a strike is not in it";
}

} // namespace
