// A war between two machines on the match screen, with the other machine played by a script: what
// this machine tells the session, the other machine's commands shown, the attack told only once its
// question is answered, and a drop, a leave and a disagreement as each machine answers them.
#include "war_fixture.h"

#include "rules/digest.h"
#include "rules/replay.h"
#include "match/source.h"
#include "support/match_fixture.h"

#include <deque>
#include <unistd.h>

namespace {
// The other machine, as the match sees it through its session.
class ScriptedSession : public net::Session {
  public:
    explicit ScriptedSession(bool host) : host_(host) {}
    bool isHost() const override { return host_; }
    bool isWatcher() const override { return watcher; }
    uint16_t port() const override { return 7780; }
    void service(int) override { ++served; }
    net::SessionState state() const override { return state_; }
    const std::string& reason() const override { return reason_; }
    void offer(const net::WarOffer& offer) override { offers.push_back(offer); }
    bool takeOffer(net::WarOffer& offer) override {
        if (waiting.empty()) return false;
        offer = waiting.front();
        waiting.pop_front();
        return true;
    }
    bool offered() const override { return !waiting.empty(); }
    void applied(const Command& command, bool ours, int day, uint64_t digest) override {
        told.push_back({command, ours, day, digest});
    }
    bool nextCommand(const War&, Command& command) override {
        if (incoming.empty()) return false;
        command = incoming.front();
        incoming.pop_front();
        return true;
    }
    int disagreedDay() const override { return disagreedOn; }
    void leave() override { ++leaves; }
    void finish() override {}
    uint64_t bytesSent() const override { return 0; }
    uint64_t bytesReceived() const override { return 0; }

    struct Told {
        Command command;
        bool ours;
        int day;
        uint64_t digest;
    };
    net::SessionState state_ = net::SessionState::Playing;
    std::string reason_;
    std::vector<net::WarOffer> offers;
    std::deque<net::WarOffer> waiting;
    std::vector<Told> told;
    std::deque<Command> incoming;
    int disagreedOn = 0, leaves = 0, served = 0;
    bool watcher = false;

  private:
    bool host_;
};

class NetworkMatch : public WarTest {
  protected:
    // The joining machine's match, blue its own: it takes the host's war. Returns its session.
    static ScriptedSession* join(Match& joined, const WarRecord& hosts) {
        openMatchScreen(joined);
        auto owned = std::make_unique<ScriptedSession>(false);
        ScriptedSession* joiner = owned.get();
        attachSession(joined, std::move(owned));
        adoptWar(joined, hosts, 1);
        return joiner;
    }
    // Red's castle and barracks on the left, blue's on the right; blue is played at the other machine.
    void startHost(int width = 20) {
        start({{{1, 5}, RedCastle}, {{2, 5}, RedBarracks}, {{18, 5}, BlueCastle}, {{17, 5}, BlueBarracks}}, 1000,
              127, width);
        m.seats.side[1] = Controller::Remote;
        beginRecording(m, m.record.map); // as a war started with these seats records them
        auto owned = std::make_unique<ScriptedSession>(true);
        session = owned.get();
        attachSession(m, std::move(owned));
        offerWar(m);
    }
    void endTurnByKey() {
        press(KEY_R);
        tick();
        press(KEY_R, false);
        tick();
    }
    ScriptedSession* session = nullptr;
};

TEST_F(NetworkMatch, TheHostOffersItsWarAndTellsEachCommandWithTheDigestAfterEndTurn) {
    startHost();
    ASSERT_EQ(session->offers.size(), 1u);
    EXPECT_EQ(session->offers[0].remoteSide, 1);
    EXPECT_EQ(session->offers[0].record.commanders[1], "remote");
    endTurnByKey();
    ASSERT_EQ(session->told.size(), 1u);
    EXPECT_EQ(session->told[0].command.kind, CommandKind::EndTurn);
    EXPECT_TRUE(session->told[0].ours);
    EXPECT_EQ(session->told[0].digest, warDigest(m.war));

    // Blue's turn comes from the other machine: the buttons are not live, the commands are shown as
    // they come and told back as not ours.
    EXPECT_FALSE(personToMove(m));
    EXPECT_TRUE(remoteToMove(m));
    session->incoming = {Command::select(17, 5), Command::endTurn()};
    for (int n = 0; n < 5; ++n)
        tick();
    EXPECT_EQ(m.war.currentPlayer, 0);
    ASSERT_EQ(session->told.size(), 3u);
    EXPECT_FALSE(session->told[1].ours);
    EXPECT_FALSE(session->told[2].ours);
    EXPECT_EQ(session->told[2].digest, warDigest(m.war));
    EXPECT_EQ(m.record.commands.size(), 3u);
}

TEST_F(NetworkMatch, AStrikeIsToldOnlyOnceItsQuestionIsAnsweredYes) {
    startHost();
    place(0, 0, Warrior, 5, 5);
    place(1, 0, Militia, 6, 5);
    select(0, 0);
    // The attack chosen and the target clicked: the Attack waits for its question in the next tick.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        const std::size_t before = session->told.size();
        m.state = MatchState::PickTarget;
        mouse_x = 6 * 40 + 20;
        mouse_y = 5 * 40 + 20;
        mouse_b = 1;
        tick();
        mouse_b = 0;
        tick(); // the click
        ASSERT_EQ(m.state, MatchState::Strike);
        EXPECT_EQ(session->told.size(), before) << "told before its question";
        boxes.answers = {yes};
        tick(); // the question
        if (!yes) {
            EXPECT_EQ(m.state, MatchState::PickTarget);
            EXPECT_EQ(session->told.size(), before);
            continue;
        }
        ASSERT_EQ(session->told.size(), before + 1);
        EXPECT_EQ(session->told.back().command.kind, CommandKind::Attack);
    }
}

TEST_F(NetworkMatch, WhileTheOtherMachineIsAwayTheWarIsSavedOnceAndNothingMoves) {
    startHost();
    const std::string saved = saveFileName(mapPath);
    std::remove(saved.c_str());
    session->state_ = net::SessionState::PeerGone;
    tick();
    EXPECT_EQ(access(saved.c_str(), F_OK), 0) << "not saved when the other machine went away";
    EXPECT_TRUE(networkPaused(m));
    EXPECT_FALSE(personToMove(m));
    endTurnByKey();
    EXPECT_EQ(m.war.currentPlayer, 0) << "the war went on without the other machine";
    EXPECT_TRUE(session->told.empty());
    // It is back: play goes on.
    session->state_ = net::SessionState::Playing;
    endTurnByKey();
    EXPECT_EQ(m.war.currentPlayer, 1);
    std::remove(saved.c_str());
}

TEST_F(NetworkMatch, LeavingDisagreeingAndRefusingEndTheWarWithTheirWords) {
    struct Case {
        net::SessionState state;
        const char* said;
        bool savedFile;
    } cases[] = {
        {net::SessionState::PeerLeft, "The other player left the war.", false},
        {net::SessionState::Disagreed, "The two machines disagree about the war (day 3). It was saved.",
         true},
        {net::SessionState::Refused, "This war already has two players.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        WarTest::TearDown();
        WarTest::SetUp();
        startHost();
        const std::string saved = saveFileName(mapPath);
        std::remove(saved.c_str());
        session->state_ = c.state;
        session->disagreedOn = 3;
        session->reason_ = "This war already has two players.";
        tick();
        EXPECT_EQ(m.war.warEnd, WarEnd::Left);
        ASSERT_FALSE(boxes.messages.empty());
        EXPECT_EQ(boxes.messages.back(), c.said);
        EXPECT_EQ(access(saved.c_str(), F_OK) == 0, c.savedFile);
        EXPECT_EQ(session->leaves, 0) << "the other machine is told nothing more";
        std::remove(saved.c_str());
    }
}

TEST_F(NetworkMatch, LeavingHereTellsTheOtherMachineAndTheChordsDoNothing) {
    startHost();
    const int money = m.war.money[0];
    press(KEY_ALT);
    press(KEY_ALTGR);
    press(KEY_F2);
    tick();
    releaseAll();
    tick();
    EXPECT_EQ(m.war.money[0], money) << "a hidden chord acted between two machines";
    boxes.answers = {true};
    press(KEY_ESC);
    tick();
    releaseAll();
    EXPECT_EQ(m.war.warEnd, WarEnd::Left);
    EXPECT_EQ(session->leaves, 1);
}

// The host's war passes every check a command from outside passes: a command no player of a war
// between two machines gives, or a digest that differs, refuses the whole war, and the joining
// machine's war ends with a notice saying why.
TEST_F(NetworkMatch, AHostsWarThatCannotBePlayedHereIsRefusedWithItsReason) {
    startHost();
    place(0, 0, Warrior, 5, 5);
    beginRecording(m, m.record.map);
    endTurnByKey();
    struct Case {
        const char* what;
        Command extra;
        bool otherDigest;
        std::string why;
    };
    const Case cases[] = {
        {"a tile off the board", Command::select(500, 500), false,
         "a recorded command (select 500 500) is refused in blue's turn on day 1"},
        {"a gift", Command::giftMoney(), false,
         "a recorded command (gift money) is refused in blue's turn on day 1"},
        {"a free unit", Command::giftUnit(Knight), false,
         "a recorded command (gift unit 4) is refused in blue's turn on day 1"},
        {"another digest", Command::endTurn(), true,
         "the war differs from the record at the end of blue's turn on day 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarRecord hosts = m.record;
        hosts.commands.push_back(c.extra);
        if (c.extra.kind == CommandKind::EndTurn) hosts.digests.push_back(c.otherDigest ? 1 : 0);
        Match joined;
        ScriptedSession* joiner = join(joined, hosts);
        EXPECT_EQ(joined.war.money[1], m.war.money[1]) << "nothing of the refused command was played";
        EXPECT_EQ(joined.war.cursorX, m.war.cursorX);
        boxes.messages.clear();
        tickCount = 1;
        runLogicTick(joined);
        ASSERT_FALSE(boxes.messages.empty());
        EXPECT_EQ(boxes.messages.front(), "The host's war cannot be played here: " + c.why + ".");
        EXPECT_EQ(joined.war.warEnd, WarEnd::Left);
        EXPECT_EQ(joiner->leaves, 1) << "the host is told this machine left";
        finishMatch(joined);
    }
}

// The war names its map by its file name alone, in both machines' records alike, and the joining
// machine keeps no path of the host's: only the file name, each character but a letter, a digit,
// '-' or '_' made a '_'.
TEST_F(NetworkMatch, TheWarCarriesTheMapsFileNameAndTheJoinerKeepsNoPathOfTheHosts) {
    startHost();
    ASSERT_NE(m.mapPath.find('/'), std::string::npos);
    ASSERT_EQ(session->offers.size(), 1u);
    EXPECT_EQ(session->offers[0].record.mapPath, m.mapPath.substr(m.mapPath.rfind('/') + 1));
    EXPECT_EQ(m.record.mapPath, session->offers[0].record.mapPath) << "both machines keep the same record";
    for (auto [hostsPath, kept] :
         {std::pair{std::string("/home/someone/maps/Twin Fords.zem"), "Twin_Fords.zem"},
          {"maps/X.zem\033[2J", "X_zem__2J"},
          {std::string("maps/a.zem\0/../../b", 19), "b"}}) {
        SCOPED_TRACE(hostsPath);
        WarRecord hosts = m.record;
        hosts.mapPath = hostsPath;
        Match joined;
        join(joined, hosts);
        EXPECT_EQ(joined.mapPath, kept);
        EXPECT_EQ(joined.record.mapPath, kept);
        finishMatch(joined);
    }
}

// A long war from the host is taken a part each tick: meanwhile the war is paused and the sheet
// counts the commands, and the screen goes on drawing; then the war stands as the host's, or is
// refused as a short one would be.
TEST_F(NetworkMatch, ALongWarFromTheHostIsTakenAPartEachTick) {
    startHost();
    WarRecord hosts = m.record;
    War war;
    SavedViews views;
    beginReplay(hosts, war, views);
    for (int i = 0; i < 10000; ++i) {
        playCommand(war, Command::endTurn());
        recordCommand(hosts, Command::endTurn(), war);
    }
    WarRecord differing = hosts;
    differing.digests.back() ^= 1;
    for (const WarRecord* offered : {&hosts, &differing}) {
        Match joined;
        join(joined, *offered);
        EXPECT_TRUE(networkPaused(joined));
        EXPECT_EQ(joined.record.commands.size(), adoptedPerTick);
        composeMatchFrame(joined);
        EXPECT_TRUE(
            showsText(backBuffer, "Taking the host's war (Esc: leave)", 400, 202, colourBrown(), true));
        EXPECT_TRUE(showsText(backBuffer, "Command 4000 of 10000", 400, 230, colourBrown(), true));
        int ticks = 0;
        while (joined.net.adoption.going && ticks < 10) {
            networkTick(joined);
            ++ticks;
        }
        EXPECT_EQ(ticks, 2) << "four thousand commands a tick";
        if (offered == &hosts) {
            EXPECT_FALSE(networkPaused(joined));
            EXPECT_EQ(warDigest(joined.war), warDigest(war));
            EXPECT_EQ(joined.record.commands, hosts.commands);
            EXPECT_EQ(joined.war.warEnd, WarEnd::GoingOn);
        } else {
            EXPECT_EQ(joined.war.warEnd, WarEnd::Left) << "refused at its last command";
            EXPECT_EQ(boxes.messages.back(),
                      "The host's war cannot be played here: the war differs from the record "
                      "at the end of blue's turn on day 5000.");
        }
        finishMatch(joined);
    }
}

TEST_F(NetworkMatch, TheJoiningMachineTakesTheHostsWarAndCannotLoad) {
    startHost();
    place(0, 0, Warrior, 5, 5);
    select(0, 0);
    beginRecording(m, m.record.map); // the war offered starts with the Warrior placed by hand
    endTurnByKey();
    WarRecord hosts = m.record;
    hosts.commands.push_back(Command::select(17, 5));
    // The joining machine's match: the host's war taken, blue its own, red the other machine's.
    Match joined;
    ScriptedSession* joiner = join(joined, hosts);
    EXPECT_EQ(joined.seats.side[1], Controller::Human);
    EXPECT_EQ(joined.seats.side[0], Controller::Remote);
    EXPECT_EQ(warDigest(joined.war), [&] {
        War copy;
        SavedViews views;
        beginReplay(hosts, copy, views);
        for (const Command& command : hosts.commands)
            playCommand(copy, command);
        return warDigest(copy);
    }());
    EXPECT_EQ(joined.record.commands, hosts.commands);
    EXPECT_TRUE(personToMove(joined));
    // Its saved game lies in the player's folder under the map's file name, never at the host's path,
    // and only letters, digits, '-' and '_' of that name are kept.
    const std::string player = std::string(std::getenv("XDG_DATA_HOME")) + "/dravik/";
    for (auto [hostsPath, saved] : {std::pair{std::string("maps/Twin Fords.zem"), "Twin_Fords.zem.sav"},
                                    {"../../etc/x;rm -rf", "x_rm_-rf.sav"},
                                    {"/", "war.sav"},
                                    {"C:\\maps\\..\\a.zem", "C__maps____a.zem.sav"}}) {
        joined.mapPath = hostsPath;
        EXPECT_EQ(networkSaveName(joined), player + saved) << hostsPath;
    }
    press(KEY_LCONTROL);
    press(KEY_O);
    handleSaveLoadChords(joined);
    releaseAll();
    ASSERT_FALSE(boxes.messages.empty());
    EXPECT_EQ(boxes.messages.back(), "Only the host can load a war.");
    EXPECT_TRUE(joiner->told.empty());
    finishMatch(joined);
}

// A watcher commands neither side: both sides' commands come from the host, are shown and told back
// as not its own; Space sets the view free, and it stays put; the host going away saves nothing, and
// Esc leaves at once, without a question, the war untouched.
TEST_F(NetworkMatch, AWatcherShowsBothSidesSavesNothingAndLeavesAtOnce) {
    // Wide enough that a view following the unit scrolls.
    startHost(40);
    place(0, 0, Warrior, 30, 5);
    beginRecording(m, m.record.map);
    Match watched;
    openMatchScreen(watched);
    auto owned = std::make_unique<ScriptedSession>(false);
    owned->watcher = true;
    ScriptedSession* watcher = owned.get();
    attachSession(watched, std::move(owned));
    adoptWar(watched, m.record, -1);
    EXPECT_EQ(watched.seats.side[0], Controller::Remote);
    EXPECT_EQ(watched.seats.side[1], Controller::Remote);
    auto play = [&](std::deque<Command> commands) {
        watcher->incoming = std::move(commands);
        for (int i = 0; i < 400 && (!watcher->incoming.empty() || striking(watched)); ++i) {
            tickCount = 1;
            watchTick(watched);
            EXPECT_FALSE(personToMove(watched));
        }
        ASSERT_TRUE(watcher->incoming.empty());
    };
    play({Command::select(30, 5), Command::step(1, 0), Command::endTurn(), Command::endTurn()});
    EXPECT_EQ(watched.war.units[0][0].x, 31);
    EXPECT_EQ(watched.scrollX, 20) << "the view did not follow the unit";
    EXPECT_EQ(watched.war.day, 2);
    ASSERT_EQ(watcher->told.size(), 4u);
    for (const auto& told : watcher->told)
        EXPECT_FALSE(told.ours);

    tickCount = 1;
    press(KEY_SPACE);
    watchTick(watched);
    press(KEY_SPACE, false);
    ASSERT_TRUE(watched.watching.free);
    watched.scrollX = watched.scrollY = 0;
    play({Command::select(31, 5), Command::step(-1, 0), Command::endTurn()});
    EXPECT_EQ(watched.war.units[0][0].x, 30);
    EXPECT_EQ(watched.scrollX, 0);
    EXPECT_EQ(watched.scrollY, 0);

    const std::string saved = networkSaveName(watched);
    std::remove(saved.c_str());
    watcher->state_ = net::SessionState::PeerGone;
    tickCount = 1;
    watchTick(watched);
    EXPECT_NE(access(saved.c_str(), F_OK), 0) << "a watcher saved the players' war";
    watcher->state_ = net::SessionState::Playing;

    const std::size_t boxesBefore = boxes.messages.size();
    tickCount = 1;
    press(KEY_ESC);
    watchTick(watched);
    releaseAll();
    EXPECT_TRUE(watched.watching.left);
    EXPECT_EQ(watcher->leaves, 1);
    EXPECT_EQ(boxes.messages.size(), boxesBefore) << "Esc asked a question";
    EXPECT_EQ(watched.war.warEnd, WarEnd::GoingOn);
    finishMatch(watched);
}
} // namespace
