// The computer's turn in the match: its commands at a readable pace, the strike animated as ever
// with no question, the hurry key, the human's keys idle meanwhile while ESC still asks, the
// hand-over back to the human, a load, and a war of two computers to its end.
#include "war_fixture.h"

#include "ai/players.h"
#include "rules/fight.h"
#include "shell/game.h"
#include "support/match_fixture.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {
// The test's ticks come at once; while Hard thinks on its thread, they come at a frame's pace.
void waitAFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 36));
}

constexpr Seats blueComputer = {{Controller::Human, Controller::Computer}};

class ComputerTurn : public WarTest {
  protected:
    // Red's castle on the left, blue's on the right of a grassland map.
    void startWar(Tiles tiles = {}, int width = 20) {
        tiles[{1, 5}] = RedCastle;
        tiles[{width - 2, 5}] = BlueCastle;
        start(tiles, 1000, 127, width);
        m.seats = blueComputer;
        m.computer.seed = 1;
    }

    // Red, the human, ends its turn with R: the tick after the press hands over to blue.
    void redEndsTurn() {
        press(KEY_R);
        tick();
        press(KEY_R, false);
        tick();
        ASSERT_EQ(m.war.currentPlayer, 1);
    }

    // Ticks until the turn is back with red (at most `limit`); before each tick `before(n)` may
    // press keys, after it `after(n)` looks. Returns the ticks of blue's turn at which a command
    // of the computer landed, counted from 1 after the hand-over.
    std::vector<int> playBlueTurn(std::function<void(int)> before = nullptr,
                                  std::function<void(int)> after = nullptr, int limit = 5000) {
        std::vector<int> commandTicks;
        for (int n = 1; n <= limit && m.war.currentPlayer == 1 && m.war.warEnd == WarEnd::GoingOn; ++n) {
            const int commands = m.computer.commands;
            if (before) before(n);
            tick();
            // A new turn sets the count back to 0 in a tick that gives no command.
            if (m.computer.commands != commands && m.computer.commands != 0) commandTicks.push_back(n);
            if (after) after(n);
        }
        return commandTicks;
    }

    // What can go wrong in the real computer's turns: a plan it dropped because a command of it
    // would have been refused, a turn the match ended for it after too many commands, a command
    // the match's door refused though the computer's checks had passed it.
    void expectCleanTurns(int side) {
        EXPECT_EQ(m.computer.dropped[side], 0) << "plans dropped, side " << side;
        EXPECT_EQ(m.computer.cutShort[side], 0) << "turns cut short, side " << side;
        EXPECT_EQ(m.computer.refused[side], 0) << "commands refused, side " << side;
    }
};

TEST_F(ComputerTurn, CommandsComeAtAReadablePaceAndTheViewFollows) {
    struct Case {
        int hurryAt; // the tick of blue's turn at which H is pressed; 0: never
        int firstCommand, gap;
    } cases[] = {{0, computerPace, computerPace}, {3, 3, 1}};
    for (const Case& c : cases) {
        startWar({{{30, 5}, NeutralVillage}}, 40);
        Unit& militia = place(1, 0, Militia, 34, 5);
        redEndsTurn();
        bool alwaysInView = true;
        std::vector<std::pair<int, int>> walk;
        std::vector<int> ticks =
            playBlueTurn([&](int n) { press(KEY_H, n == c.hurryAt); },
                         [&](int) {
                             if (walk.empty() || walk.back() != std::pair{militia.x, militia.y})
                                 walk.push_back({militia.x, militia.y});
                             // Blue's view, until the hand-over gives red its own.
                             alwaysInView =
                                 alwaysInView && (m.war.currentPlayer == 0 ||
                                                  (m.scrollX <= militia.x && militia.x < m.scrollX + 20));
                         });
        // Select, four steps onto the village, park, end of turn.
        ASSERT_GE(ticks.size(), 6u) << "hurry at " << c.hurryAt;
        EXPECT_EQ(ticks.front(), c.firstCommand) << "hurry at " << c.hurryAt;
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_EQ(ticks[i] - ticks[i - 1], c.gap) << "command " << i << ", hurry at " << c.hurryAt;
        EXPECT_EQ(walk, (std::vector<std::pair<int, int>>{{34, 5}, {33, 5}, {32, 5}, {31, 5}, {30, 5}}));
        EXPECT_TRUE(alwaysInView);
        EXPECT_EQ(m.war.currentPlayer, 0) << "the turn is back with red";
        EXPECT_EQ(m.state, MatchState::Browse);
        expectCleanTurns(1);
        EXPECT_TRUE(boxes.messages.empty());
        finishMatch(m);
        started = false;
        m = Match();
        releaseAll();
    }
}

// The level plate of blue's seat decides which computer the match makes for it, when blue first
// moves: Easy's handicapped weights, Normal's own, or Hard, who weighs whole turns.
TEST_F(ComputerTurn, EachLevelPlateMakesTheComputerOfItsLevel) {
    for (Level level : {Level::Easy, Level::Normal, Level::Hard}) {
        SCOPED_TRACE(level == Level::Easy ? "easy" : level == Level::Normal ? "normal" : "hard");
        startWar();
        m.seats.level[1] = level;
        place(1, 0, Militia, 12, 3);
        redEndsTurn();
        playBlueTurn(nullptr, nullptr, computerPace);
        ASSERT_TRUE(m.computer.players[1]) << "made at blue's first command";
        stopThinking(m);
        const Player* made = m.computer.players[1].get();
        const auto* computer = dynamic_cast<const ComputerPlayer*>(made);
        EXPECT_EQ(dynamic_cast<const HardPlayer*>(made) != nullptr, level == Level::Hard);
        EXPECT_EQ(computer && computer->style() == easyStyle(), level == Level::Easy);
        EXPECT_EQ(computer && computer->style() == ComputerStyle{}, level == Level::Normal);
        finishMatch(m);
        started = false;
        m = Match();
        releaseAll();
    }
}

TEST_F(ComputerTurn, AStrikeRunsTheUsualAnimationWithoutAQuestion) {
    startWar();
    place(1, 0, Knight, 10, 5);
    const Unit& militia = place(0, 0, Militia, 9, 5, 20);
    redEndsTurn();
    int strikeTicks = 0, expected = -1, strikeEnd = 0;
    std::vector<int> ticks = playBlueTurn(nullptr, [&](int n) {
        if (m.state == MatchState::Strike) {
            if (strikeTicks == 0) expected = 2 * std::min(decideStrike(m.war).damage, militia.life) + 1;
            strikeTicks += 1;
        } else if (strikeTicks > 0 && strikeEnd == 0) {
            strikeEnd = n;
        }
    });
    // Select, Attack: the strike begins in the tick after the Attack, and takes 2 ticks a life point
    // and one more; it kills, so no answer follows.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], computerPace);
    EXPECT_EQ(ticks[1], 2 * computerPace);
    EXPECT_EQ(strikeTicks, 2 * 20 + 1);
    EXPECT_EQ(strikeTicks, expected);
    EXPECT_EQ(militia.alive, 0);
    EXPECT_EQ(m.war.unitsKilled[1], 1);
    // strikeEnd is the strike's last tick; the next command comes at the pace after it.
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks[2], strikeEnd + computerPace);
    EXPECT_TRUE(boxes.messages.empty()) << "the computer answers its own attack question";
    EXPECT_EQ(m.war.currentPlayer, 0);
    expectCleanTurns(1);
}

TEST_F(ComputerTurn, TheStruckUnitAnswersWithTheUsualAnimation) {
    startWar();
    place(1, 0, Knight, 10, 5);
    const Unit& knight = m.war.units[1][0];
    place(0, 0, Warrior, 9, 5);
    redEndsTurn();
    int answerTicks = 0, expected = -1;
    // Counted before each tick: the ticks that run the answer.
    playBlueTurn([&](int) {
        if (m.state != MatchState::CounterStrike) return;
        if (answerTicks == 0) expected = 2 * std::min(decideAnswer(m.war).damage, knight.life) + 1;
        answerTicks += 1;
    });
    ASSERT_EQ(m.war.attacks[1], 1) << "the knight strikes the warrior";
    EXPECT_GT(answerTicks, 1);
    EXPECT_EQ(answerTicks, expected);
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(m.war.currentPlayer, 0);
}

// Everything a person could press or click during the computer's turn: the turn comes out exactly
// as it does with nobody at the keyboard.
TEST_F(ComputerTurn, TheHumansWarCommandsDoNothingDuringIt) {
    struct Result {
        std::vector<int> ticks;
        std::vector<Unit> units;
        int money[2];
        int bought;
        bool operator==(const Result&) const = default;
    };
    auto play = [this](bool hammer) {
        startWar({{{8, 3}, NeutralVillage}, {{16, 7}, BlueBarracks}});
        place(1, 0, Militia, 12, 3);
        place(1, 1, Knight, 10, 6);
        place(0, 0, Warrior, 9, 6);
        redEndsTurn();
        const int keys[] = {KEY_U, KEY_A, KEY_C, KEY_R, KEY_ENTER, KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN};
        // (x, y): the warrior's tile, the blue knight's, the attack, move, capture and end-round buttons.
        const std::pair<int, int> points[] = {{9 * 40 + 20, 6 * 40 + 20},
                                              {10 * 40 + 20, 6 * 40 + 20},
                                              {440, 520},
                                              {440, 470},
                                              {440, 570},
                                              {700, 470}};
        Result result{};
        result.ticks = playBlueTurn([&](int n) {
            releaseAll(points[n % 6].first, points[n % 6].second);
            if (!hammer) return;
            press(keys[n % 9]);
            mouse_b = n % 2;
            if (n % 5 == 0) {
                press(KEY_ALT);
                press(KEY_ALTGR);
                press(KEY_F2 + n % 3);
            }
        });
        for (const auto& row : m.war.units)
            result.units.insert(result.units.end(), std::begin(row), std::end(row));
        result.money[0] = m.war.money[0];
        result.money[1] = m.war.money[1];
        result.bought = m.war.unitsBuilt[1];
        EXPECT_EQ(m.war.currentPlayer, 0);
        EXPECT_TRUE(boxes.messages.empty()) << "hammer " << hammer;
        finishMatch(m);
        started = false;
        m = Match();
        releaseAll();
        return result;
    };
    const Result quiet = play(false);
    const Result hammered = play(true);
    EXPECT_GT(quiet.ticks.size(), 3u);
    EXPECT_GE(quiet.bought, 1) << "a buy at the barracks, without the dialog";
    EXPECT_NE(quiet.units, std::vector<Unit>(hammered.units.size())) << "the units are there";
    EXPECT_TRUE(quiet == hammered) << "quiet: " << quiet.ticks.size()
                                   << " commands, hammered: " << hammered.ticks.size();
}

// A player that asks for one command and then ends its turn.
class OneCommand : public Player {
  public:
    explicit OneCommand(Command command) : command_(command) {}
    Command next(const War&) override { return given_++ == 0 ? command_ : Command::endTurn(); }
    int given_ = 0;

  private:
    Command command_;
};

TEST_F(ComputerTurn, ARefusedCommandEndsTheTurnAndIsCounted) {
    const Command refused[] = {
        Command::giftMoney(),      // a hidden chord is no player's command
        Command::leave(),          // nor is leaving the war
        Command::step(-1, 0),      // nothing selected
        Command::buy(Militia),     // away from the buying door
        Command::attack(3, 3),     // nothing selected, nobody there
        Command::select(500, 500), // a tile off the board, though a Select is always permitted
    };
    for (const Command& command : refused) {
        startWar({{{16, 7}, BlueBarracks}});
        redEndsTurn();
        auto player = std::make_unique<OneCommand>(command);
        OneCommand& asked = *player;
        m.computer.players[1] = std::move(player);
        const int money = m.war.money[1];
        std::vector<int> ticks = playBlueTurn(nullptr, nullptr, 100);
        const int kind = static_cast<int>(command.kind);
        EXPECT_EQ(ticks, std::vector<int>{computerPace}) << "command kind " << kind;
        EXPECT_EQ(asked.given_, 1) << "the turn ended at the refusal, command kind " << kind;
        EXPECT_EQ(m.computer.refused[1], 1) << "command kind " << kind;
        EXPECT_EQ(m.war.currentPlayer, 0) << "command kind " << kind;
        EXPECT_EQ(m.war.warEnd, WarEnd::GoingOn) << "command kind " << kind;
        EXPECT_EQ(m.war.money[1], money) << "command kind " << kind;
        EXPECT_EQ(m.war.unitsBuilt[1], 0) << "command kind " << kind;
        EXPECT_TRUE(boxes.messages.empty())
            << "a refusal of the computer shows no box, command kind " << kind;
        finishMatch(m);
        started = false;
        m = Match();
        releaseAll();
    }
}

// A player that goes round in circles, selecting a tile for ever: the match ends its turn after
// the most commands a turn may take, and counts it.
class NeverEnds : public Player {
  public:
    Command next(const War&) override { return ++given_, Command::select(3, 3); }
    int given_ = 0;
};

TEST_F(ComputerTurn, ATurnThatNeverEndsIsCutShortAndCounted) {
    startWar();
    redEndsTurn();
    auto player = std::make_unique<NeverEnds>();
    NeverEnds& asked = *player;
    m.computer.players[1] = std::move(player);
    playBlueTurn([](int n) { press(KEY_H, n == 1); }, nullptr, commandsPerTurnLimit + 100);
    EXPECT_EQ(m.war.currentPlayer, 0) << "the match ended blue's turn";
    EXPECT_EQ(asked.given_, commandsPerTurnLimit + 1) << "the last command asked for was not played";
    EXPECT_EQ(m.computer.cutShort[1], 1);
    EXPECT_EQ(m.computer.refused[1], 0);
    EXPECT_EQ(m.computer.dropped[1], 0);
}

TEST_F(ComputerTurn, ThePanelSaysTheComputerIsPlayingAndNamesTheHurryKey) {
    loadUnitSprites(); // the frame draws the units
    startWar();
    place(1, 0, Militia, 12, 3);
    composeMatchFrame(m);
    EXPECT_FALSE(showsText(backBuffer, "is playing", 530, 476, colourBrown())) << "red, the human, moves";
    redEndsTurn();
    tick();
    composeMatchFrame(m);
    EXPECT_TRUE(showsText(backBuffer, "Computer", 530, 458, colourBlue()));
    EXPECT_TRUE(showsText(backBuffer, "is playing", 530, 476, colourBrown()));
    EXPECT_TRUE(showsText(backBuffer, "H: hurry", 530, 496, colourBrown()));
    press(KEY_H);
    tick();
    composeMatchFrame(m);
    EXPECT_TRUE(showsText(backBuffer, "hurrying", 530, 496, colourBrown()));
}

TEST_F(ComputerTurn, EscapeStillAsksBackToTheMainMenu) {
    startWar();
    place(1, 0, Militia, 12, 3);
    redEndsTurn();
    boxes.answers = {false, true};
    playBlueTurn([](int n) { press(KEY_ESC, n == 3 || n == 6); }, nullptr, 7);
    EXPECT_EQ(boxes.messages, (std::vector<std::string>{"Back to main menu?", "Back to main menu?"}));
    EXPECT_EQ(m.war.warEnd, WarEnd::Left) << "the second question was answered yes";
    EXPECT_EQ(m.computer.commands, 0) << "the war was left before the computer's first command";
}

TEST_F(ComputerTurn, FAndF1StillWorkDuringIt) {
    startWar();
    place(1, 0, Militia, 12, 3);
    redEndsTurn();
    int pictures = 0;
    seam::screen = [&pictures](BITMAP*, int, int) { ++pictures; };
    showFps = 0;
    playBlueTurn(
        [](int n) {
            press(KEY_F, n == 2);
            press(KEY_F1, n == 4);
        },
        nullptr, 6);
    seam::screen = nullptr;
    EXPECT_EQ(showFps, 1);
    EXPECT_EQ(pictures, 2) << "F1 shows the two help pages";
    EXPECT_EQ(m.war.currentPlayer, 1);
    showFps = 0;
}

TEST_F(ComputerTurn, ALoadMakesTheComputerAnewAndKeepsTheSides) {
    startWar({{{8, 3}, NeutralVillage}});
    place(1, 0, Militia, 12, 3);
    place(1, 1, Militia, 12, 6);
    redEndsTurn();
    // Saved a few commands into blue's turn, loaded again at once.
    playBlueTurn(nullptr, nullptr, 3 * computerPace);
    ASSERT_TRUE(m.computer.players[1]);
    saveMatch(m, mapPath);
    boxes.answers = {true};
    loadMatch(m, mapPath);
    std::remove(saveFileName(mapPath).c_str());
    EXPECT_EQ(boxes.messages.back(), "Game was loaded successfully.");
    EXPECT_FALSE(m.computer.players[1]) << "the computer is made anew for the loaded war";
    EXPECT_TRUE(m.seats == blueComputer);
    boxes.messages.clear();
    std::vector<int> ticks = playBlueTurn();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), computerPace) << "the loaded turn starts at the pace again";
    EXPECT_EQ(m.war.currentPlayer, 0);
    expectCleanTurns(1);
    EXPECT_TRUE(boxes.messages.empty());
}

// Two computers, at Normal and at Hard against Easy: each level plays a whole war in the match, and
// the record names the level of each side.
TEST_F(ComputerTurn, TwoComputersPlayTheWarToItsEnd) {
    struct Case {
        Level red, blue;
        const char *redName, *blueName;
    } cases[] = {{Level::Normal, Level::Normal, "computer:normal", "computer:normal"},
                 {Level::Hard, Level::Easy, "computer:hard", "computer:easy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redName);
        mapPath.clear();
        Seats seats = {{Controller::Computer, Controller::Computer}, {c.red, c.blue}};
        startMatch(m, "maps/MicroZem.zem", 1000, 127, 30, seats);
        started = true;
        m.computer.seed = 7;
        int ticks = 0;
        while (m.war.warEnd == WarEnd::GoingOn && ticks < 400000) {
            tick();
            ticks += 1;
            if (computerThinking(m)) waitAFrame();
        }
        EXPECT_NE(m.war.warEnd, WarEnd::GoingOn) << "after " << ticks << " ticks, day " << m.war.day;
        EXPECT_LE(m.war.day, 31) << "the war ends with the hand-over after day 30 at the latest";
        EXPECT_GT(m.war.unitsBuilt[0] + m.war.unitsBuilt[1], 0);
        expectCleanTurns(0);
        expectCleanTurns(1);
        EXPECT_EQ(m.record.commanders[0], c.redName);
        EXPECT_EQ(m.record.commanders[1], c.blueName);
        for (const std::string& message : boxes.messages)
            EXPECT_EQ(message, "There was no winner in this war.");
        boxes.messages.clear();
        finishMatch(m);
        started = false;
    }
}

// A player whose first answer waits until the test opens its gate: on a busy machine a small
// war's Hard turn could otherwise be thought out before the match ever looked at the thread.
class GatedPlayer : public Player {
  public:
    GatedPlayer(std::unique_ptr<Player> inner, std::shared_future<void> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}
    Command next(const War& war) override {
        // Bounded, so that a match that asked on its own thread fails the test instead of hanging.
        gate_.wait_for(std::chrono::seconds(2));
        return inner_->next(war);
    }
    int droppedPlans() const override { return inner_->droppedPlans(); }
    void forgetTurn() override { inner_->forgetTurn(); }

  private:
    std::unique_ptr<Player> inner_;
    std::shared_future<void> gate_;
};

// Hard thinks out its turn on a worker thread: the match goes on ticking meanwhile and its note
// says so, until the first command; the rest of the turn comes at the usual pace, H hurrying it.
TEST_F(ComputerTurn, HardThinksOffTheFrameUntilItsFirstCommand) {
    loadUnitSprites(); // the frame draws the units
    startWar({{{8, 3}, NeutralVillage}});
    m.seats.level[1] = Level::Hard;
    place(0, 0, Warrior, 4, 5);
    place(1, 0, Militia, 12, 3);
    place(1, 1, Knight, 12, 6);
    redEndsTurn();
    // Hard thinks for at least three ticks, whatever the machine's load.
    std::promise<void> gate;
    bool opened = false;
    auto open = [&] {
        if (!opened) gate.set_value();
        opened = true;
    };
    struct OpenAtEnd {
        std::function<void()> open;
        ~OpenAtEnd() { open(); }
    } openAtEnd{open};
    m.computer.players[1] = std::make_unique<GatedPlayer>(
        makePlayer(computerAt(Level::Hard), m.computer.seed + 1), gate.get_future().share());
    int thinkingTicks = 0, firstCommand = 0;
    const std::vector<int> ticks = playBlueTurn(
        [&](int n) {
            if (n == 2 * computerPace) press(KEY_H);
        },
        [&](int n) {
            if (computerThinking(m)) {
                if (++thinkingTicks == 3) open();
                composeMatchFrame(m);
                EXPECT_TRUE(showsText(backBuffer, "is thinking", 530, 476, colourBrown())) << "tick " << n;
                waitAFrame();
            } else if (m.war.currentPlayer == 1 && firstCommand) {
                composeMatchFrame(m);
                EXPECT_TRUE(showsText(backBuffer, "is playing", 530, 476, colourBrown())) << "tick " << n;
            }
            if (!firstCommand && m.computer.commands > 0) firstCommand = n;
            EXPECT_FALSE(computerThinking(m) && m.computer.commands > 0) << "tick " << n;
        });
    EXPECT_GE(thinkingTicks, 3) << "the first command was thought out off the frame, the ticks going on";
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks.front(), computerPace);
    EXPECT_TRUE(m.computer.hurried);
    EXPECT_EQ(m.war.currentPlayer, 0);
    expectCleanTurns(1);
}
} // namespace
