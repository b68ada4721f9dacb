// A war by turn files on the match screen: the person's turn goes out as a file when it ends, the
// other machine takes it (the turn shown at the computer's pace, then its own), and a file that does
// not continue the war is refused and changes nothing.
#include "app/turnfiles.h"
#include "match/mail.h"
#include "match/savefolder.h"
#include "war_fixture.h"

#include "rules/digest.h"
#include "shell/game.h"
#include "support/match_fixture.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {
class MailMatch : public WarTest {
  protected:
    void SetUp() override {
        WarTest::SetUp();
        seam::screen = [this](BITMAP*, int, int) { ++pages; };
    }
    // Red plays here, blue by turn files.
    void startRed() {
        start({{{1, 5}, RedCastle}, {{2, 5}, RedBarracks}, {{18, 5}, BlueCastle}, {{17, 5}, BlueBarracks}});
        m.seats.side[1] = Controller::Mail;
        beginRecording(m, m.record.map);
        makeMailWar(m, 0x1234);
    }
    void endTurnByKey(Match& match) {
        press(KEY_R);
        tickOf(match);
        press(KEY_R, false);
        tickOf(match);
    }
    static void tickOf(Match& match) {
        tickCount = 1;
        runLogicTick(match);
    }
    static std::string turnFile(const char* name) {
        return std::string(std::getenv("XDG_DATA_HOME")) + "/dravik/turns/" + name;
    }
    int pages = 0;
};
} // namespace

TEST_F(MailMatch, ATurnGoesOutAsAFileAndTheOtherMachineShowsItAndAnswers) {
    const std::string redData = std::getenv("XDG_DATA_HOME");
    const std::string blueData = redData + "/blue-machine";
    mkdir(blueData.c_str(), 0700);
    startRed();
    std::string base = savefolder::cleanMapName(mapPath);
    base.resize(base.size() - 4);
    ASSERT_TRUE(runCommand(m, Command::select(2, 5)));
    ASSERT_TRUE(runCommand(m, Command::buy(Militia)));
    endTurnByKey(m);
    EXPECT_EQ(pages, 1) << "a page says where the file is";
    EXPECT_TRUE(mailWaiting(m));
    EXPECT_FALSE(personToMove(m));
    loadUnitSprites(); // the frame draws the units
    composeMatchFrame(m);
    EXPECT_TRUE(showsText(backBuffer, "Waiting for", 530, 458, colourBrown()));
    EXPECT_TRUE(showsText(backBuffer, "blue's turn file", 530, 476, colourBlue()));
    const std::string redTurn = redData + "/dravik/turns/" + base + "-day1-red.dvt";
    EXPECT_EQ(m.mail.sent, base + "-day1-red.dvt");

    // Blue's machine, with a data folder of its own, takes the file: a new war, blue's to play.
    setenv("XDG_DATA_HOME", blueData.c_str(), 1);
    Match blue;
    openMatchScreen(blue);
    TurnFile file;
    int side = -1;
    std::size_t from = 99;
    const TurnOpening opening = openTurnFile(redTurn, file, side, from);
    ASSERT_TRUE(opening.taken) << opening.why;
    EXPECT_TRUE(opening.newWar);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(from, 0u);
    beginMailMatch(blue, file, side, from);
    // Red's turn is shown a command at a time, at the computer's pace; then blue plays.
    EXPECT_TRUE(mailToMove(blue));
    composeMatchFrame(blue);
    EXPECT_TRUE(showsText(backBuffer, "Red's turn", 530, 458, colourRed()));
    EXPECT_TRUE(showsText(backBuffer, "Space: skip", 530, 496, colourBrown()));
    int ticks = 0;
    while (mailToMove(blue) && ticks < 200) {
        tickOf(blue);
        ++ticks;
    }
    EXPECT_GE(ticks, 3 * computerPace - 2) << "three commands, each after the pace";
    EXPECT_TRUE(personToMove(blue));
    EXPECT_EQ(blue.record.commands, m.record.commands);
    EXPECT_EQ(blue.record.digests, m.record.digests);
    EXPECT_EQ(warDigest(blue.war), warDigest(m.war));
    ASSERT_TRUE(runCommand(blue, Command::select(17, 5)));
    ASSERT_TRUE(runCommand(blue, Command::buy(Militia)));
    endTurnByKey(blue);
    const std::string blueTurn = blueData + "/dravik/turns/" + base + "-day1-blue.dvt";
    EXPECT_EQ(blue.mail.sent, base + "-day1-blue.dvt");
    EXPECT_TRUE(mailWaiting(blue));
    finishMatch(blue);

    // Back at red's machine: blue's answer continues red's own copy; red's own file does not.
    setenv("XDG_DATA_HOME", redData.c_str(), 1);
    EXPECT_EQ(openTurnFile(redTurn, file, side, from).why, "This turn was already played.");
    const TurnOpening answer = openTurnFile(blueTurn, file, side, from);
    ASSERT_TRUE(answer.taken) << answer.why;
    EXPECT_FALSE(answer.newWar);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(from, 3u) << "red's own turn is played at once, blue's shown";
    ASSERT_EQ(warsWaiting().size(), 0u)
        << "the copy red kept waits for blue until the answer is taken on the screen";

    // Red's screen shows blue's turn; Space shows the rest of it at once, and red plays.
    Match red;
    openMatchScreen(red);
    beginMailMatch(red, file, side, from);
    ASSERT_TRUE(mailToMove(red));
    press(KEY_SPACE);
    tickOf(red);
    releaseAll();
    EXPECT_TRUE(personToMove(red)) << "Space left blue's turn to be shown at the pace";
    EXPECT_EQ(red.record.commands, file.record.commands);
    finishMatch(red);
}

TEST_F(MailMatch, ItsOwnSavedGameTakesTheTurnUnderWayBack) {
    startRed();
    ASSERT_EQ(warsWaiting().size(), 1u) << "the war waits for red's first turn";
    ASSERT_TRUE(runCommand(m, Command::select(2, 5)));
    boxes.answers = {true};
    saveMailWar(m);
    ASSERT_TRUE(runCommand(m, Command::buy(Militia)));
    loadMailWar(m);
    EXPECT_EQ(boxes.messages,
              (std::vector<std::string>{"Game saved.", "Load saved game?", "Game was loaded successfully."}));
    EXPECT_EQ(m.record.commands, (std::vector<Command>{Command::select(2, 5)}))
        << "the buy after the save is gone";
    EXPECT_EQ(m.war.unitsBuilt[0], 0);
    EXPECT_TRUE(personToMove(m));
}

TEST_F(MailMatch, LeavingKeepsTheWarAndTheChordsDoNothing) {
    startRed();
    press(KEY_ALT);
    press(KEY_ALTGR);
    press(KEY_F2);
    tick();
    releaseAll();
    EXPECT_TRUE(m.record.commands.empty()) << "no gift in a war by turn files";
    boxes.answers = {true};
    press(KEY_ESC);
    tick();
    releaseAll();
    EXPECT_TRUE(m.mail.left);
    EXPECT_EQ(m.war.warEnd, WarEnd::GoingOn) << "the war is left for now, not ended";
    EXPECT_TRUE(m.record.commands.empty());
}

// The main menu's page of the wars by turn files lists the war that waits for this player's turn;
// New war, Open a file and a click on the war's line each choose what they say, and a click beside
// them chooses nothing.
TEST_F(MailMatch, TheTurnFilesPageChoosesANewWarAFileOrAWaitingWar) {
    startRed();
    using Choice = TurnFilesPage::Choice;
    const struct {
        int x, y;
        std::optional<Choice> choice;
    } cases[] = {
        {240, 200, Choice::NewWar},
        {560, 200, Choice::Open},
        {400, TurnFilesPage::listTop + 8, Choice::Resume},
        {400, TurnFilesPage::listTop + TurnFilesPage::lineHeight + 8, std::nullopt},
        {400, 200, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        TurnFilesPage page;
        ASSERT_EQ(page.wars().size(), 1u);
        EXPECT_EQ(page.wars()[0].side, 0);
        EXPECT_EQ(page.wars()[0].day, 1);
        mouse_x = c.x;
        mouse_y = c.y;
        for (const int button : {1, 0, 0})
            if (!page.finished()) {
                mouse_b = button;
                tickCount = 2; // the page reads the pointer once a tick
                page.step();
            }
        ASSERT_EQ(page.finished(), c.choice.has_value());
        if (!c.choice) continue;
        EXPECT_EQ(page.choice(), *c.choice);
        if (*c.choice == Choice::Resume) {
            EXPECT_EQ(page.chosen().path, page.wars()[0].path);
        }
    }
}
