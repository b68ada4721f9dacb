// The turn rules of host and joiner, handed messages directly: the joiner's commands checked by the
// host, epochs, digests compared after each EndTurn, the war sent again and its limit. No socket and
// no waiting; the time is handed in.
#include "support.h"

#include "net/headless.h"
#include "net/turns.h"
#include "rules/digest.h"

#include <functional>

namespace {
using net::Message;
using net::MessageKind;
using net::SessionState;
using net::TurnAnswer;
using net::Turns;
using Clock = Turns::Clock;
constexpr SessionState playing = SessionState::Playing;

Message commands(uint32_t epoch, uint32_t index, std::vector<Command> list) {
    Message message;
    message.kind = MessageKind::Commands;
    message.epoch = epoch;
    message.index = index;
    message.commands = std::move(list);
    return message;
}

Message digest(uint32_t epoch, uint32_t endTurn, int day, uint64_t sum) {
    Message message;
    message.kind = MessageKind::Digest;
    message.epoch = epoch;
    message.endTurn = endTurn;
    message.day = day;
    message.digest = sum;
    return message;
}

// The host's rules with a war on MicroZem offered and sent to a joiner playing blue (epoch 1); on
// blue's turn when asked.
struct Host {
    Turns turns{true};
    War war;
    net::WarOffer offer = nettest::newWar(war, "MicroZem");
    Clock::time_point now = Clock::now();

    explicit Host(bool bluesTurn) {
        const TurnAnswer offered = turns.offer(offer);
        EXPECT_TRUE(offered.sendWar);
        EXPECT_EQ(turns.warMessage().epoch, 1u);
        if (bluesTurn) play(Command::endTurn(), true);
    }
    // A command applied to the host's war, its own or the joiner's.
    TurnAnswer play(const Command& command, bool ours) {
        playCommand(war, command);
        return turns.applied(command, ours, war.day,
                             command.kind == CommandKind::EndTurn ? warDigest(war) : 0, playing);
    }
    // The joiner's commands that pass, applied; what the last refusal answered in refused.
    std::vector<Command> take(const Message& message, TurnAnswer& refused) {
        EXPECT_FALSE(turns.received(message, playing, now).sendWar);
        std::vector<Command> taken;
        Command command;
        for (;;) {
            TurnAnswer answer;
            const bool next = turns.nextCommand(war, playing, now, command, answer);
            if (!next) {
                if (answer.sendWar || answer.cutOff || answer.enter) refused = answer;
                return taken;
            }
            taken.push_back(command);
            play(command, false);
        }
    }
};

TEST(Turns, AJoinersCommandThatFailsACheckIsDroppedWithThoseAfterItAndTheWarIsSentAgain) {
    const struct {
        const char* name;
        bool bluesTurn;
        Message message;
    } cases[] = {
        {"a command for the side not to move", false, commands(1, 0, {Command::select(2, 2)})},
        {"a hidden chord: money", true, commands(1, 1, {Command::giftMoney()})},
        {"a hidden chord: a unit", true, commands(1, 1, {Command::giftUnit(0)})},
        {"Leave as a command", true, commands(1, 1, {Command::leave()})},
        {"a tile off the board", true, commands(1, 1, {Command::select(99, 0)})},
        {"a command the rules refuse", true, commands(1, 1, {Command::step(1, 0), Command::select(2, 2)})},
        {"a command out of order", true, commands(1, 2, {Command::select(2, 2)})},
    };
    for (const auto& c : cases) {
        Host host(c.bluesTurn);
        const uint64_t before = warDigest(host.war);
        TurnAnswer refused;
        EXPECT_TRUE(host.take(c.message, refused).empty()) << c.name;
        EXPECT_EQ(warDigest(host.war), before) << c.name;
        EXPECT_TRUE(refused.sendWar && refused.newEpoch && !refused.cutOff && !refused.enter) << c.name;
        const Message war = host.turns.warMessage();
        EXPECT_EQ(war.epoch, 2u) << c.name;
        EXPECT_EQ(war.offer.record.commands.size(), c.bluesTurn ? 1u : 0u)
            << c.name << ": the war as it stands";
        // Nothing queued behind the refused command is left to take.
        Command command;
        TurnAnswer answer;
        EXPECT_FALSE(host.turns.nextCommand(host.war, playing, host.now, command, answer)) << c.name;
        EXPECT_FALSE(answer.sendWar) << c.name;
    }
}

TEST(Turns, CommandsOfAnEpochThatIsNotTheCurrentOneAreDropped) {
    Host host(true);
    TurnAnswer refused;
    EXPECT_EQ(host.take(commands(1, 1, {Command::select(2, 2)}), refused),
              (std::vector<Command>{Command::select(2, 2)}));
    EXPECT_TRUE(host.take(commands(7, 2, {Command::select(3, 3)}), refused).empty())
        << "an epoch never begun";
    EXPECT_FALSE(refused.sendWar) << "dropped without a word";
    // A chord makes the host send its war again (epoch 2): what the joiner sent for epoch 1 is void.
    host.take(commands(1, 2, {Command::giftMoney()}), refused);
    ASSERT_EQ(host.turns.warMessage().epoch, 2u);
    refused = {};
    EXPECT_TRUE(host.take(commands(1, 2, {Command::select(3, 3)}), refused).empty());
    EXPECT_FALSE(refused.sendWar);
    EXPECT_EQ(host.take(commands(2, 2, {Command::select(3, 3), Command::park()}), refused),
              (std::vector<Command>{Command::select(3, 3)}))
        << "a park with no unit is refused";
    // Digests of the old epoch are dropped too: a wrong one changes nothing.
    EXPECT_FALSE(host.turns.received(digest(1, 1, 1, 12345), playing, host.now).enter);
}

TEST(Turns, WaitingCommandsPastTheCapAreDroppedAndTheWarIsSentAgain) {
    Host host(true);
    TurnAnswer answer;
    for (uint32_t run = 0; run < 8; ++run)
        answer = host.turns.received(
            commands(1, 1 + run * 512, std::vector<Command>(net::maxCommandsPerMessage, Command::park())),
            playing, host.now);
    EXPECT_FALSE(answer.sendWar) << "4096 may wait";
    answer = host.turns.received(commands(1, 1 + 8 * 512, {Command::park()}), playing, host.now);
    EXPECT_TRUE(answer.sendWar && answer.newEpoch);
    Command command;
    EXPECT_FALSE(host.turns.nextCommand(host.war, playing, host.now, command, answer))
        << "none waits any more";
}

TEST(Turns, AJoinerForcingTheWarAgainTooOftenIsCutOff) {
    const struct {
        const char* name;
        std::chrono::seconds apart;
        bool cutOff;
    } cases[] = {
        {"six times in a moment", std::chrono::seconds(0), true},
        {"six times, one every 3 s", std::chrono::seconds(3), false},
    };
    for (const auto& c : cases) {
        Host host(true);
        bool cutOff = false;
        for (int time = 0; time < 6; ++time) {
            TurnAnswer refused;
            host.take(commands(host.turns.epoch(), 1, {Command::giftMoney()}), refused);
            EXPECT_EQ(refused.sendWar, !refused.cutOff) << c.name << ", time " << time + 1;
            cutOff = cutOff || refused.cutOff;
            if (refused.sendWar) host.turns.warMessage();
            host.now += c.apart;
        }
        EXPECT_EQ(cutOff, c.cutOff) << c.name;
    }
}

// The host's rules after one EndTurn of each side's digest; the joiner's claim comes first or last.
TEST(Turns, DigestsThatDifferAfterAnEndTurnAreADisagreementOnThatDay) {
    const struct {
        const char* name;
        int dayOff;
        uint64_t digestOff;
        bool theirsFirst;
        bool disagree;
    } cases[] = {
        {"the same", 0, 0, false, false},        {"the same, theirs first", 0, 0, true, false},
        {"another digest", 0, 1, false, true},   {"another digest, theirs first", 0, 1, true, true},
        {"only another day", 1, 0, false, true}, {"only another day, theirs first", 1, 0, true, true},
    };
    for (const auto& c : cases) {
        Turns turns(true);
        War war;
        turns.offer(nettest::newWar(war, "MicroZem"));
        playCommand(war, Command::endTurn());
        const Message theirs = digest(1, 1, war.day + c.dayOff, warDigest(war) ^ c.digestOff);
        if (c.theirsFirst) {
            EXPECT_FALSE(turns.received(theirs, playing, Clock::now()).enter) << c.name;
        }
        const TurnAnswer answer = turns.applied(Command::endTurn(), true, war.day, warDigest(war), playing);
        ASSERT_EQ(answer.send.size(), 2u) << c.name << ": the EndTurn and the digest go";
        EXPECT_EQ(answer.send[1], digest(1, 1, war.day, warDigest(war))) << c.name;
        const std::optional<SessionState> entered =
            c.theirsFirst ? answer.enter : turns.received(theirs, playing, Clock::now()).enter;
        EXPECT_EQ(entered == SessionState::Disagreed, c.disagree) << c.name;
        if (c.disagree) {
            EXPECT_EQ(turns.disagreedDay(), 1) << c.name;
        }
    }
}

TEST(Turns, DigestsFarAheadAreDroppedAndPushNoRealOneOut) {
    Host host(true);
    // The joiner's digest of the second EndTurn, which the host has not reached yet, and a wrong one;
    // then a hundred far past the window, among them the EndTurn the host reaches next but one.
    EXPECT_FALSE(host.turns.received(digest(1, 2, 2, 12345), playing, host.now).enter);
    for (uint32_t endTurn = 19; endTurn < 119; ++endTurn)
        EXPECT_FALSE(host.turns.received(digest(1, endTurn, 2, 12345), playing, host.now).enter);
    // Blue ends its turn: the host's digest of the second EndTurn meets the claim.
    EXPECT_EQ(host.play(Command::endTurn(), false).enter, SessionState::Disagreed);
    EXPECT_EQ(host.turns.disagreedDay(), 2);

    // A wrong claim beyond the window is never compared, even once the host gets there.
    Host far(true);
    far.turns.received(digest(1, 18, 9, 12345), playing, far.now);
    for (int endTurn = 2; endTurn <= 18; ++endTurn)
        EXPECT_FALSE(far.play(Command::endTurn(), endTurn % 2 == 1).enter) << "EndTurn " << endTurn;
}

TEST(Turns, AHostsCommandThatTheJoinersWarRefusesIsADisagreement) {
    War war;
    net::WarOffer offer = nettest::newWar(war, "MicroZem");
    Turns joiner(false);
    Message sent;
    sent.kind = MessageKind::War;
    sent.epoch = 1;
    sent.offer = offer;
    EXPECT_EQ(joiner.received(sent, SessionState::Waiting, Clock::now()).enter, playing);
    net::WarOffer taken;
    ASSERT_TRUE(joiner.takeOffer(taken));
    const uint64_t before = warDigest(war);
    // Red steps with nothing selected: the host's caller would never apply it, but the joiner has
    // to be safe from a host that does.
    joiner.received(commands(1, 0, {Command::step(1, 0)}), playing, Clock::now());
    Command command;
    TurnAnswer answer;
    EXPECT_FALSE(joiner.nextCommand(war, playing, Clock::now(), command, answer));
    EXPECT_EQ(answer.enter, SessionState::Disagreed);
    EXPECT_FALSE(answer.sendWar) << "only the host sends its war";
    EXPECT_EQ(joiner.disagreedDay(), 1);
    EXPECT_EQ(warDigest(war), before);
}
} // namespace

// What the host hands its watchers: both sides' commands and every digest, in an epoch of their own
// that only a new war begins; a joiner sent the war again changes nothing for them.
TEST(Turns, WatchersGetBothSidesAndTheirEpochOnlyANewWarBegins) {
    Host host(false);
    TurnAnswer red = host.play(Command::endTurn(), true);
    ASSERT_EQ(red.watch.size(), 2u) << "red's EndTurn and the digest after it";
    EXPECT_EQ(red.watch[0], commands(1, 0, {Command::endTurn()}));
    EXPECT_EQ(red.watch[1], digest(1, 1, host.war.day, warDigest(host.war)));
    TurnAnswer refused;
    EXPECT_EQ(host.take(commands(1, 1, {Command::select(2, 2)}), refused).size(), 1u);
    const TurnAnswer blue = host.play(Command::endTurn(), false);
    ASSERT_EQ(blue.send.size(), 1u) << "the joiner's own command is never sent back";
    EXPECT_EQ(blue.send[0].kind, MessageKind::Digest);
    ASSERT_EQ(blue.watch.size(), 2u);
    EXPECT_EQ(blue.watch[0], commands(1, 2, {Command::endTurn()}));

    host.take(commands(1, 3, {Command::giftMoney()}), refused);
    ASSERT_TRUE(refused.sendWar);
    EXPECT_EQ(host.turns.warMessage().epoch, 2u);
    EXPECT_FALSE(refused.watchWar);
    const Message war = host.turns.watchMessage();
    EXPECT_EQ(war.epoch, 1u) << "the joiner's new epoch is not the watchers'";
    EXPECT_EQ(war.offer.record.commands.size(), 3u) << "the war as it stands";
    EXPECT_EQ(host.play(Command::endTurn(), true).watch[0].epoch, 1u);

    const TurnAnswer offered = host.turns.offer(host.offer);
    EXPECT_TRUE(offered.watchWar);
    EXPECT_EQ(host.turns.watchMessage().epoch, 2u);
    EXPECT_TRUE(host.turns.watchMessage().offer.record.commands.empty());
}

// A watcher takes the host's war and every command of both sides, checked, compares the digests, and
// sends nothing.
TEST(Turns, AWatcherFollowsBothSidesChecksThemAndSendsNothing) {
    Host host(false);
    std::vector<Message> stream{host.turns.watchMessage()};
    auto played = [&](const Command& command, bool ours) {
        for (const Message& message : host.play(command, ours).watch)
            stream.push_back(message);
    };
    played(Command::endTurn(), true);
    played(Command::select(2, 2), false);
    played(Command::endTurn(), false);
    const uint64_t last = warDigest(host.war);

    struct Case {
        const char* name;
        std::function<void(std::vector<Message>&)> change;
        bool agrees;
    } cases[] = {
        {"the host's stream", [](std::vector<Message>&) {}, true},
        {"a digest that differs", [](std::vector<Message>& s) { s.back().digest ^= 1; }, false},
        {"a command the war refuses", [](std::vector<Message>& s) { s[3].commands = {Command::step(1, 0)}; },
         false},
    };
    for (const auto& c : cases) {
        std::vector<Message> sent = stream;
        c.change(sent);
        Turns watcher(false, true);
        SessionState state = SessionState::Waiting;
        War war;
        for (const Message& message : sent) {
            const TurnAnswer answer = watcher.received(message, state, host.now);
            if (answer.enter) state = *answer.enter;
            if (message.kind == MessageKind::War) {
                net::WarOffer offer;
                ASSERT_TRUE(watcher.takeOffer(offer)) << c.name;
                std::string why;
                ASSERT_TRUE(net::warFromRecord(offer.record, war, why)) << c.name << ": " << why;
            }
            Command command;
            TurnAnswer taken;
            while (watcher.nextCommand(war, state, host.now, command, taken)) {
                playCommand(war, command);
                const TurnAnswer applied =
                    watcher.applied(command, false, war.day,
                                    command.kind == CommandKind::EndTurn ? warDigest(war) : 0, state);
                EXPECT_TRUE(applied.send.empty() && applied.watch.empty())
                    << c.name << ": a watcher sends nothing";
                if (applied.enter) state = *applied.enter;
            }
            if (taken.enter) state = *taken.enter;
        }
        EXPECT_EQ(state, c.agrees ? SessionState::Playing : SessionState::Disagreed) << c.name;
        if (c.agrees) {
            EXPECT_EQ(warDigest(war), last) << c.name;
        }
    }
}
