// Turn files: the bytes written and read back, and what the receiving machine takes: only this war,
// beginning with all it has played, and one whole permitted turn of the other side's.
#include "rules/fight.h"
#include "rules/replay.h"
#include "rules/turnfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
// Every file these tests build carries this one id, so a file counts as another war's only where a
// case changes it.
constexpr uint64_t warId = 0x5eedf00d12345678;

// A 20 x 11 war of grassland, red's castle and barracks top left, blue's bottom right (or blue's
// castle where given), as a new war on that map starts, with its record begun.
struct SmallWar {
    // The war as played so far; play() moves it on and file() reads whose turn it is from it.
    War war;
    // The record kept beside the war: its start, each command played, digests and how the war
    // ended, all copied whole into each TurnFile.
    WarRecord record;
    // Views and map bytes are taken from the finished board before beginWar takes ownership of it;
    // after the move the local pointer is empty. The default blue castle (18, 9) stands beside
    // blue's barracks (17, 9).
    explicit SmallWar(int blueCastleX = 18, int blueCastleY = 9) {
        auto board = std::make_unique<Board>();
        board->allocateTiles(20, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 20; ++x)
                board->setTile(x, y, Grassland);
        board->setTile(1, 1, RedCastle);
        board->setTile(2, 1, RedBarracks);
        board->setTile(blueCastleX, blueCastleY, BlueCastle);
        board->setTile(17, 9, BlueBarracks);
        board->openView();
        const SavedViews views = firstViews(*board);
        std::vector<uint8_t> map = mapBytesOf(*board);
        // The same income, unit allowance and day limit that TestMatch passes to startMatch by
        // default.
        beginWar(war, std::move(board), 1000, 127, 0);
        record = beginRecord(war, views, std::move(map), "small.zem", "human", "turn file");
    }
    // Each command is played first and recorded only once it has run, with the war passed in as it
    // stands after it. A refused command stops the test there, so nothing after it is played or
    // recorded.
    void play(std::initializer_list<Command> commands) {
        for (const Command& command : commands) {
            ASSERT_TRUE(playOut(war, command)) << commandText(command);
            recordCommand(record, command, war);
        }
    }
    // The side to move now becomes the file's next side: a file taken after red's endTurn names
    // blue.
    TurnFile file() const { return TurnFile{warId, war.currentPlayer, record}; }
};

// Red's first turn and blue's answer: red's copy after sending, and the file blue sends back.
struct TwoTurns {
    TurnFile redSent, blueSent;
    // Each side selects its own barracks and buys one militia. redSent holds red's turn alone,
    // with blue next; blueSent holds both turns, six commands, with red next.
    TwoTurns() {
        SmallWar w;
        w.play({Command::select(2, 1), Command::buy(Militia), Command::endTurn()});
        redSent = w.file();
        w.play({Command::select(17, 9), Command::buy(Militia), Command::endTurn()});
        blueSent = w.file();
    }
};

// EXPECT rather than ASSERT, so a refused decode lets the test go on with the default TurnFile and
// report the difference there.
TurnFile readBack(const TurnFile& file) {
    const std::vector<uint8_t> bytes = encodeTurnFile(file);
    TurnFile read;
    std::string why;
    EXPECT_TRUE(decodeTurnFile(bytes.data(), bytes.size(), read, why)) << why;
    return read;
}
} // namespace

// One bit flipped in the middle byte, and the last five bytes cut off, must each be refused with a
// reason. The target is filled with redSent beforehand, so a decode that wrote anything into it
// before giving up would show as a difference.
TEST(TurnFile, IsReadBackAsWrittenAndRefusedWhenDamaged) {
    const TwoTurns turns;
    EXPECT_EQ(readBack(turns.blueSent), turns.blueSent);
    const std::vector<uint8_t> bytes = encodeTurnFile(turns.blueSent);
    std::vector<uint8_t> flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x10;
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
    for (const auto* damaged : {&flipped, &cut}) {
        TurnFile read = turns.redSent;
        std::string why;
        EXPECT_FALSE(decodeTurnFile(damaged->data(), damaged->size(), read, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(read, turns.redSent) << "a refused file fills nothing";
    }
}

// The last argument is the receiving side. Blue (1) takes red's first turn with no file of its
// own, so a new war begins; red (0) then takes blue's answer to its own file. Both sides have
// played day 1, so the war stands at day 2.
TEST(TurnFile, TheOtherSidesTurnIsTakenAndANewWarBeginsWithItsFirst) {
    const TwoTurns turns;
    const TurnCheck first = checkTurn(nullptr, readBack(turns.redSent), 1);
    EXPECT_TRUE(first.accepted) << first.why;
    EXPECT_TRUE(first.newWar);
    const TurnCheck answer = checkTurn(&turns.redSent, readBack(turns.blueSent), 0);
    EXPECT_TRUE(answer.accepted) << answer.why;
    EXPECT_FALSE(answer.newWar);
    EXPECT_EQ(answer.day, 2);
}

// The file that takes a castle names the winner as the side to move next: the war stood at the
// winner's turn when it ended. The loser's machine takes it all the same, and sees the war over.
TEST(TurnFile, TheTurnThatTakesTheCastleEndsTheWarOnTheOtherMachine) {
    // Blue's castle at (5, 1) lies three steps east of red's barracks at (2, 1): the militia
    // bought on day 1 walks (3, 1), (4, 1), (5, 1) on day 2 with 3 of its 4 move points and
    // captures on day 3.
    SmallWar w(5, 1);
    w.play({Command::select(2, 1), Command::buy(Militia), Command::endTurn(), Command::endTurn(),
            Command::select(2, 1), Command::step(1, 0), Command::step(1, 0), Command::step(1, 0),
            Command::endTurn(), Command::endTurn()});
    // Taken after blue's empty day-2 turn, so red is next: the file red's machine last received.
    const TurnFile blueSent = w.file();
    // A foot soldier takes a building it begins its turn on.
    w.play({Command::select(5, 1), Command::capture()});
    const TurnFile taken = w.file();
    ASSERT_EQ(taken.record.end, RecordEnd::CastleTaken);
    ASSERT_EQ(taken.next, 0);
    // Blue receives the capture against the file it sent; the capture came on red's day-3 turn,
    // hence day 3.
    const TurnCheck check = checkTurn(&blueSent, readBack(taken), 1);
    EXPECT_TRUE(check.accepted) << check.why;
    EXPECT_TRUE(check.over);
    EXPECT_EQ(check.day, 3);
    // The game writes the winning turn's file for the other side; it is taken the same way.
    TurnFile toLoser = taken;
    // The same record with blue named as next must be taken just as well.
    toLoser.next = 1;
    EXPECT_TRUE(checkTurn(&blueSent, toLoser, 1).accepted);
    TurnFile more = taken;
    // One command after the CastleTaken end is refused as one red could not give.
    more.record.commands.push_back(Command::endTurn());
    EXPECT_EQ(checkTurn(&blueSent, more, 1).why, "This file holds a command red could not give.")
        << "nothing comes after the end of the war";
}

// Red (0) receives blue's file against its own. Each case changes copies of theirs, mine or both,
// and expects one exact reason.
TEST(TurnFile, EveryTamperedOrMisplacedFileIsRefusedWithItsReason) {
    const TwoTurns turns;
    struct Case {
        const char* what;
        std::function<void(TurnFile& theirs, TurnFile& mine)> change;
        const char* why;
    };
    const Case cases[] = {
        {"another war's file", [](TurnFile& t, TurnFile&) { t.war += 1; },
         "This turn file belongs to another war."},
        {"money changed in the start", [](TurnFile& t, TurnFile&) { t.record.start.money[1] += 5000; },
         "This file changes what happened on day 1."},
        {"an earlier turn rewritten",
         [](TurnFile& t, TurnFile&) { t.record.commands[1] = Command::buy(Scout); },
         "This file changes what happened on day 1."},
        {"an earlier turn played otherwise, every digest made to agree",
         [](TurnFile& t, TurnFile&) {
             // Red's day 1 played with an extra select on empty grass: the record and its digests
             // come from really playing it, so they agree with each other yet differ from red's
             // own day 1.
             SmallWar forged;
             forged.play({Command::select(3, 3), Command::select(2, 1), Command::buy(Militia),
                          Command::endTurn(), Command::select(17, 9), Command::buy(Militia),
                          Command::endTurn()});
             t.record = forged.record;
         },
         "This file changes what happened on day 1."},
        {"an earlier digest rewritten", [](TurnFile& t, TurnFile&) { t.record.digests[0] ^= 1; },
         "This file changes what happened on day 1."},
        {"the file played twice", [](TurnFile& t, TurnFile& m) { m = t; }, "This turn was already played."},
        {"an older file", [](TurnFile& t, TurnFile& m) { std::swap(t, m); }, "This turn was already played."},
        {"a command of the receiver's own side",
         [](TurnFile& t, TurnFile&) { t.record.commands.push_back(Command::select(2, 1)); },
         "This file holds a command blue could not give."},
        {"a command blue could not give",
         [](TurnFile& t, TurnFile&) { t.record.commands[4] = Command::giftMoney(); },
         "This file holds a command blue could not give."},
        {"a turn's digest changed", [](TurnFile& t, TurnFile&) { t.record.digests[1] ^= 1; },
         "This file holds a command blue could not give."},
        {"a turn without its end",
         [](TurnFile& t, TurnFile&) {
             // Drops blue's endTurn together with the last digest, leaving blue's turn unfinished.
             t.record.commands.pop_back();
             t.record.digests.pop_back();
         },
         "This file holds no whole turn of blue's."},
        {"a file for the other side", [](TurnFile& t, TurnFile&) { t.next = 1; },
         "This turn file is for blue, not for red."},
        {"a war said to be over that goes on",
         [](TurnFile& t, TurnFile&) {
             // Claims blue won by a castle that no command took; the commands disagree, and this
             // is refused as a command blue could not give.
             t.next = 1;
             t.record.end = RecordEnd::CastleTaken;
             t.record.winner = 1;
         },
         "This file holds a command blue could not give."},
    };
    // Besides the reason, the receiver's own file must be left exactly as it was before the
    // refused check.
    for (const Case& c : cases) {
        TurnFile theirs = turns.blueSent, mine = turns.redSent;
        c.change(theirs, mine);
        const TurnFile before = mine;
        const TurnCheck check = checkTurn(&mine, theirs, 0);
        EXPECT_FALSE(check.accepted) << c.what;
        EXPECT_EQ(check.why, c.why) << c.what;
        EXPECT_EQ(mine, before) << c.what;
    }
}

// A new war's start is compared with how a war on its map starts: 5000 more money for red on day 1
// fails that.
TEST(TurnFile, ANewWarMustStartAsAWarOnItsMapStarts) {
    TwoTurns turns;
    TurnFile rich = turns.redSent;
    rich.record.start.money[0] += 5000;
    EXPECT_EQ(checkTurn(nullptr, rich, 1).why,
              "This file does not start its war the way a war on its map starts.");
    // The starter playing blue sends red a war of no command yet; red moves first.
    SmallWar w;
    // A file with no commands yet names red as next, so only red (0) may receive it.
    EXPECT_TRUE(checkTurn(nullptr, w.file(), 0).accepted);
    EXPECT_FALSE(checkTurn(nullptr, w.file(), 1).accepted) << "blue cannot be handed red's first turn";
}

// checkSavedTurn compares a saved file with the last file received. Red's unfinished turn (one
// selectNext added) and the file saved unchanged are both taken back.
TEST(TurnFile, ASavedTurnUnderWayIsTakenBackOnlyWhenItContinuesTheWar) {
    const TwoTurns turns;
    TurnFile saved = turns.blueSent;
    saved.record.commands.push_back(Command::selectNext());
    EXPECT_TRUE(checkSavedTurn(turns.blueSent, saved, 0).accepted) << "red's turn under way";
    EXPECT_TRUE(checkSavedTurn(turns.blueSent, turns.blueSent, 0).accepted) << "saved as it began";
    struct Case {
        const char* what;
        std::function<void(TurnFile&)> change;
        const char* why;
    };
    const Case cases[] = {
        {"another war's", [](TurnFile& t) { t.war += 1; }, "This saved game belongs to another war."},
        {"an older one", [&turns](TurnFile& t) { t = turns.redSent; },
         "This saved game is older than the war."},
        {"a turn handed over", [](TurnFile& t) { t.record.commands.push_back(Command::endTurn()); },
         "This file holds a command red could not give."},
        {"a gift", [](TurnFile& t) { t.record.commands.push_back(Command::giftMoney()); },
         "This file holds a command red could not give."},
        {"blue's turn changed", [](TurnFile& t) { t.record.commands[4] = Command::selectNext(); },
         "This file changes what happened on day 1."},
    };
    // Only the reason is compared; each case starts from the saved turn under way.
    for (const Case& c : cases) {
        TurnFile changed = saved;
        c.change(changed);
        EXPECT_EQ(checkSavedTurn(turns.blueSent, changed, 0).why, c.why) << c.what;
    }
}
