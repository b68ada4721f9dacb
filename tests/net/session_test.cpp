// Two machines over loopback: the handshake and its refusals, bad input that never reaches the turn
// rules, the war sent again and digests over the wire, a dropped joiner coming back in the middle of a
// war, and killed machines noticed.
#include "support.h"

#include "ai/player.h"
#include "net/headless.h"
#include "rules/digest.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
using net::Message;
using net::MessageKind;
using net::Session;
using net::SessionState;
using nettest::newHost;
using nettest::newJoiner;
using nettest::RawMachine;
using nettest::serviceUntil;
using nettest::testCode;

// Builds a Commands message for the given epoch and first index; the list is moved in, so callers
// can pass a temporary. Tests either encode it to bytes for a raw send or send it as it is.
Message commands(uint32_t epoch, uint32_t index, std::vector<Command> list) {
    Message message;
    message.kind = MessageKind::Commands;
    message.epoch = epoch;
    message.index = index;
    message.commands = std::move(list);
    return message;
}

// A host with a war on MicroZem and a bare machine joined to it as blue; on blue's turn when asked.
struct HostAndRaw {
    // Members are set up in declaration order: war is declared before offer so that newWar fills
    // it before the offer is made from it, and raw stays empty until the constructor has made the
    // host offer.
    std::unique_ptr<Session> host = newHost();
    War war;
    net::WarOffer offer = nettest::newWar(war, "MicroZem");
    std::unique_ptr<RawMachine> raw;

    // Offers the war, connects the bare machine, greets and presents the test code, then runs the
    // host until it is Playing. The bare machine must read a Welcome first and a War of epoch 1
    // last before either turn is set up.
    explicit HostAndRaw(bool bluesTurn) {
        host->offer(offer);
        raw = std::make_unique<RawMachine>(host->port());
        EXPECT_TRUE(raw->connected());
        raw->hello();
        raw->present(testCode);
        EXPECT_TRUE(serviceUntil(*host, [&] { return host->state() == SessionState::Playing; }));
        std::vector<Message> got;
        EXPECT_TRUE(raw->receiveUntil(MessageKind::War, got));
        EXPECT_EQ(got.front().kind, MessageKind::Welcome);
        EXPECT_EQ(got.back().epoch, 1u);
        // Left here, it is red's (the host's) turn.
        if (!bluesTurn) return;
        // The host plays red's end of turn and reports it with true and the day's digest, as every
        // machine does here for a command it plays itself. The bare machine reads up to the
        // Digest, so blue's turn has begun for both.
        playCommand(war, Command::endTurn());
        host->applied(Command::endTurn(), true, war.day, warDigest(war));
        got.clear();
        EXPECT_TRUE(raw->receiveUntil(MessageKind::Digest, got));
    }

    // Sends the bytes and then a note as a mark, and runs the host, taking and applying the
    // joiner's commands, until the mark has come: everything sent before it has been worked out.
    std::vector<Command> deliver(const std::vector<uint8_t>& bytes) {
        // The bytes go first and the mark after, so the mark coming back through takeNote shows
        // the host has already worked through everything sent before it.
        raw->send(bytes);
        Message mark;
        mark.kind = MessageKind::Note;
        mark.note = {'m', 'a', 'r', 'k'};
        raw->send(mark);
        std::vector<Command> taken;
        std::vector<uint8_t> note;
        bool marked = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Bounded at 5 s, so a mark the host never passes on fails the test rather than hanging
        // it.
        while (!marked && std::chrono::steady_clock::now() < until) {
            host->service(10);
            marked = host->takeNote(note);
            Command command;
            // Every command the host hands over is played into the host's war and reported with
            // false and digest 0, as a command taken from the peer. The caller gets the list, so
            // an empty list means nothing reached the turn rules.
            while (host->nextCommand(war, command)) {
                taken.push_back(command);
                playCommand(war, command);
                host->applied(command, false, war.day, 0);
            }
        }
        EXPECT_TRUE(marked) << "the mark never came";
        EXPECT_EQ(note, mark.note) << "the note passed on as it was sent";
        return taken;
    }
    // What the host sent the bare machine since, up to its note in answer to the mark.
    std::vector<Message> answer() {
        // The host's own note closes the answer: raw reads everything up to that note, which is
        // all the host sent since the last read.
        host->sendNote({'m', 'a', 'r', 'k'});
        std::vector<Message> got;
        EXPECT_TRUE(raw->receiveUntil(MessageKind::Note, got));
        return got;
    }
};

// What the joiner's commands may be is the turn rules' (turns_test.cpp); here, what never reaches them.
TEST(Session, BadInputFromTheJoinerLeavesTheHostsWarAsItWas) {
    // Each case is bytes the host must throw away before they become a command: undecodable bytes,
    // a Commands message one command over maxCommandsPerMessage, and a Finish, which only a host
    // sends.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bytes that are not a message", {0xEE, 0x01, 0x02}},
        {"a message too long for its kind",
         net::encodeMessage(
             commands(1, 1, std::vector<Command>(net::maxCommandsPerMessage + 1, Command::park())))},
        {"a message only the host sends", net::encodeMessage([] {
             Message m;
             m.kind = MessageKind::Finish;
             return m;
         }())},
    };
    for (const auto& c : cases) {
        // A fresh pair for each case, so a drop or a resent war in one case cannot show up in the
        // next.
        HostAndRaw machines(true);
        const uint64_t before = warDigest(machines.war);
        // An empty list, an unchanged digest, a host still Playing and no War in the answer
        // together show the bad input left the war as it was.
        EXPECT_TRUE(machines.deliver(c.bytes).empty()) << c.name;
        EXPECT_EQ(warDigest(machines.war), before) << c.name;
        EXPECT_EQ(machines.host->state(), SessionState::Playing) << c.name;
        for (const Message& message : machines.answer())
            EXPECT_NE(message.kind, MessageKind::War) << c.name << ": the war is not sent again";
    }
}

// More commands than may wait, for the epoch given.
void overflow(RawMachine& raw, uint32_t epoch) {
    // Nine full messages per epoch, their first indexes 1, 513, 1025, … 4097 (1 + run × 512),
    // queued on the bare machine.
    for (uint32_t run = 0; run < 9; ++run)
        raw.queue(net::encodeMessage(commands(
            epoch, 1 + run * 512, std::vector<Command>(net::maxCommandsPerMessage, Command::park()))));
}

TEST(Session, AJoinerForcingTheWarAgainAndAgainIsDroppedAndOneWarAtATimeIsInFlight) {
    // Blue's turn, so the joiner's commands count for the epochs being flooded.
    HostAndRaw machines(true);
    // Too many waiting commands for each epoch the one before begins, all at once: each would have
    // the host queue its whole war again.
    for (uint32_t epoch = 1; epoch <= 20; ++epoch)
        overflow(*machines.raw, epoch);
    // A lone byte of the Leave kind follows the flood. The loop then services the host and counts
    // each War message until the bare machine is cut off or 3 s pass.
    machines.raw->send(std::vector<uint8_t>{static_cast<uint8_t>(MessageKind::Leave)});
    int wars = 0;
    Message message;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (machines.raw->connected() && std::chrono::steady_clock::now() < until) {
        machines.host->service(5);
        while (machines.raw->receive(message, 1))
            wars += message.kind == MessageKind::War;
    }
    EXPECT_FALSE(machines.raw->connected()) << "the joiner was never dropped";
    // More than two wars would mean the host queued a whole war again for each flooded epoch.
    EXPECT_LE(wars, 2) << "Wars sent to the joiner";
    // Losing the joiner is expected to end as PeerGone on the host.
    EXPECT_TRUE(
        serviceUntil(*machines.host, [&] { return machines.host->state() == SessionState::PeerGone; }));
}

TEST(Session, AMessageLongerThanAnyIsNeverPutTogether) {
    HostAndRaw machines(true);
    const uint64_t before = warDigest(machines.war);
    // One byte over maxMessageSize, all 0x03 except a Commands kind byte at the front.
    std::vector<uint8_t> huge(net::maxMessageSize + 1, 0x03);
    huge[0] = static_cast<uint8_t>(MessageKind::Commands);
    machines.raw->send(huge);
    Command command;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        machines.host->service(5);
        // Both sides are serviced, so the bare machine keeps sending pieces and reading
        // acknowledgements while the host gets the chance to put them together.
        machines.raw->serve(5);
        // Checked every round, so a command built from the huge message at any moment fails the
        // test.
        EXPECT_FALSE(machines.host->nextCommand(machines.war, command));
    }
    // The host refuses every piece of it: none is ever acknowledged, none put together.
    EXPECT_FALSE(machines.raw->allAcknowledged()) << "the host took the whole of it in";
    EXPECT_EQ(warDigest(machines.war), before);
}

// The first message a bare machine is sent, the host serviced meanwhile.
bool firstAnswer(Session& host, RawMachine& machine, Message& message, int limitMs = 5000) {
    // Alternates 5 ms of host service with a 5 ms receive; returns false when limitMs runs out
    // with nothing received.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until) {
        host.service(5);
        if (machine.receive(message, 5)) return true;
    }
    return false;
}

TEST(Session, AMachineWithoutTheJoinCodeIsRefusedAndGetsNothingOfTheWar) {
    const struct {
        const char* name;
        // true uses the HostAndRaw host, already playing with its joiner; false uses a fresh host
        // still Waiting for one.
        bool playing; // a joiner already in the war
        std::vector<std::string> codes;
    } cases[] = {
        {"a wrong code", false, {"W4S"}},
        {"an empty code", false, {""}},
        {"the code's start", false, {"W4"}},
        {"no code at all, a command instead", false, {}},
        {"a wrong code while a war is played", true, {"NOPE"}},
    };
    for (const auto& c : cases) {
        HostAndRaw machines(true);
        std::unique_ptr<Session> fresh;
        Session* host = machines.host.get();
        // For the waiting cases, the stranger connects to a second host that has offered a war of
        // its own. The playing pair stays alive but unused.
        if (!c.playing) {
            fresh = newHost();
            War war;
            fresh->offer(nettest::newWar(war, "MicroZem"));
            host = fresh.get();
        }
        RawMachine stranger(host->port());
        ASSERT_TRUE(stranger.connected()) << c.name;
        stranger.hello();
        // Each code is presented in turn; with none, the stranger sends a command without ever
        // presenting a code.
        for (const std::string& code : c.codes)
            stranger.present(code);
        if (c.codes.empty()) stranger.send(commands(1, 0, {Command::select(2, 2)}));
        Message answer;
        std::vector<MessageKind> got;
        // Collects at most four answers, waiting 5 s for the first and 300 ms for each later one,
        // so the loop ends soon after the last message.
        while (got.size() < 4 && firstAnswer(*host, stranger, answer, got.empty() ? 5000 : 300))
            got.push_back(answer.kind);
        // Told why when it greeted; let go without a word when it did not.
        EXPECT_EQ(got, c.codes.empty() ? std::vector<MessageKind>{}
                                       : std::vector<MessageKind>{MessageKind::Refusal})
            << c.name;
        // With got holding only a Refusal, answer still holds that last message received, so its
        // text is the refusal's.
        if (!got.empty() && got.front() == MessageKind::Refusal && !c.codes.empty()) {
            EXPECT_EQ(answer.text, "The join code is wrong.") << c.name;
        }
        EXPECT_EQ(host->state(), c.playing ? SessionState::Playing : SessionState::Waiting) << c.name;
        if (c.playing) {
            // The stranger must not have disturbed the existing joiner: one select from it still
            // comes through the host.
            EXPECT_EQ(machines.deliver(net::encodeMessage(commands(1, 1, {Command::select(2, 2)}))).size(),
                      1u)
                << c.name << ": the war goes on with its joiner";
        }
    }
}

TEST(Session, AJoinerComingBackWithTheCodeTakesItsSeatBeforeTheHostSawTheDrop) {
    // The bare machine is the joiner whose game was killed: it answers nothing any more, and the
    // host would take seconds to give it up.
    HostAndRaw machines(true);
    const auto started = std::chrono::steady_clock::now();
    auto joiner = newJoiner(machines.host->port());
    net::WarOffer offer;
    // The new joiner is serviced alongside the host for up to 5 s; taking the offer means it got
    // the seat.
    while (!joiner->takeOffer(offer) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        machines.host->service(5);
        joiner->service(5);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(joiner->state(), SessionState::Playing) << joiner->reason();
    EXPECT_LT(seconds, 1.0) << "the seat was taken at once";
    // One command: red's end of turn, played in the HostAndRaw constructor.
    EXPECT_EQ(offer.record.commands.size(), 1u) << "the war as it stands";
    EXPECT_EQ(machines.host->state(), SessionState::Playing);
    // The old connection is dropped.
    Message message;
    // Drains the old connection until it has been silent for 500 ms; by then the host must have
    // let it go.
    while (machines.raw->receive(message, 500)) {
    }
    EXPECT_FALSE(machines.raw->connected());
}

TEST(Session, AMachineThatCannotBeFoundEndsTheJoinWithoutHoldingTheCaller) {
    // Neither name can be found; one is empty, and the expected reason for it ends in the trailing
    // space.
    for (const std::string name : {"no-such-machine.invalid", ""}) {
        std::string why;
        const auto started = std::chrono::steady_clock::now();
        // join must return within 0.2 s; the failure turns up only later, as Refused, while the
        // session is serviced (up to 20 s).
        auto joiner = Session::join(name, net::defaultPort, testCode, why);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 0.2)
            << name;
        ASSERT_TRUE(joiner) << why;
        EXPECT_TRUE(serviceUntil(
            *joiner, [&] { return joiner->state() == SessionState::Refused; }, 20000))
            << name;
        EXPECT_EQ(joiner->reason(), "cannot find the machine " + name);
    }
}

TEST(Session, TheJoinCodeIsTakenInAnyCase) {
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    // The host's code is read back as W4R, and the joiner given w4r in lower case holds W4R too,
    // so the two match.
    EXPECT_EQ(host->code(), "W4R");
    auto joiner = newJoiner(host->port(), {}, "w4r");
    EXPECT_EQ(joiner->code(), "W4R");
    net::WarOffer offer;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!joiner->takeOffer(offer) && std::chrono::steady_clock::now() < until) {
        host->service(5);
        joiner->service(5);
    }
    EXPECT_EQ(joiner->state(), SessionState::Playing);
    std::string why;
    // A code with spaces is refused, the reason given through why. With no code at all, the host
    // makes one of madeUpCodeLength.
    EXPECT_FALSE(Session::host(0, why, {}, "no spaces")) << "a code of letters and digits only";
    EXPECT_EQ(why, "a join code is letters and digits, 1 to 16 of them");
    auto madeUp = Session::host(0, why);
    ASSERT_TRUE(madeUp) << why;
    EXPECT_EQ(madeUp->code().size(), net::madeUpCodeLength);
}

TEST(Session, MachinesOfDifferentVersionsAreBothToldBothVersions) {
    const net::Versions ours;
    // Versions defaults to ours. The cases are: the same protocol with another game version, the
    // joiner one protocol ahead, and the host ahead in both.
    const struct {
        net::Versions host, joiner;
    } cases[] = {
        {ours, {ours.protocol, "Dravik 1.1"}},
        {ours, {ours.protocol + 1, ours.game}},
        {{ours.protocol + 1, "Dravik 2.0"}, ours},
    };
    for (const auto& c : cases) {
        auto host = newHost(0, c.host);
        War war;
        host->offer(nettest::newWar(war, "MicroZem"));
        auto joiner = newJoiner(host->port(), c.joiner);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (joiner->state() != SessionState::Refused && std::chrono::steady_clock::now() < until) {
            host->service(5);
            joiner->service(5);
        }
        ASSERT_EQ(joiner->state(), SessionState::Refused) << c.joiner.game;
        EXPECT_EQ(host->state(), SessionState::Waiting) << c.joiner.game << ": the host goes on waiting";
        // The reason is versionsDiffer with the joiner's versions first, the same text the host is
        // expected to send.
        EXPECT_EQ(joiner->reason(), net::versionsDiffer(c.joiner, c.host));
        net::WarOffer offer;
        EXPECT_FALSE(joiner->takeOffer(offer)) << "no war";
    }
}

// A host and a joiner over loopback with the war on MicroZem taken by the joiner.
struct Pair {
    // joiner is built after host because it needs host's port; hostWar comes before offer because
    // newWar fills it.
    std::unique_ptr<Session> host = newHost();
    std::unique_ptr<Session> joiner = newJoiner(host->port());
    War hostWar, joinerWar;
    net::WarOffer offer = nettest::newWar(hostWar, "MicroZem");

    // The host offers, both are serviced until the joiner takes the offer, and joinerWar is then
    // built from the same map the way the joiner would build it.
    Pair() {
        host->offer(offer);
        net::WarOffer taken;
        EXPECT_TRUE(serviceBoth([&] { return joiner->takeOffer(taken); }));
        nettest::newWar(joinerWar, "MicroZem");
    }
    // Services both until done() (asked once a round) or the time runs out.
    template <class Done> bool serviceBoth(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            host->service(2);
            joiner->service(2);
        }
        return false;
    }
};

TEST(Session, DigestsThatDifferAfterAnEndTurnStopTheWarOnBothMachines) {
    Pair pair;
    playCommand(pair.hostWar, Command::endTurn());
    pair.host->applied(Command::endTurn(), true, pair.hostWar.day, warDigest(pair.hostWar));
    Command command;
    ASSERT_TRUE(pair.serviceBoth([&] { return pair.joiner->nextCommand(pair.joinerWar, command); }));
    EXPECT_EQ(command, Command::endTurn());
    playCommand(pair.joinerWar, command);
    // XOR with 1 flips the lowest bit, so the joiner's digest surely differs from the host's for
    // the same war.
    pair.joiner->applied(command, false, pair.joinerWar.day, warDigest(pair.joinerWar) ^ 1);
    EXPECT_TRUE(pair.serviceBoth([&] {
        return pair.host->state() == SessionState::Disagreed &&
               pair.joiner->state() == SessionState::Disagreed;
    }));
    // Day 1 is the day given with the end of turn that disagreed.
    EXPECT_EQ(pair.host->disagreedDay(), 1);
    EXPECT_EQ(pair.joiner->disagreedDay(), 1);
    EXPECT_EQ(pair.host->reason(), "The two machines disagree about the war (day 1).");
}

TEST(Session, AJoinerSentTheWarAgainCarriesOnWithIt) {
    Pair pair;
    // The joiner applies a command of its side on red's turn: the host refuses it and sends its war
    // again, as it stands.
    pair.joiner->applied(Command::select(2, 2), true, pair.joinerWar.day, 0);
    Command command;
    net::WarOffer again;
    ASSERT_TRUE(pair.serviceBoth([&] {
        // The host's nextCommand is called every round so that the host takes in the joiner's
        // command; its result is not checked here.
        pair.host->nextCommand(pair.hostWar, command);
        return pair.joiner->takeOffer(again);
    }));
    // Nothing had been played on the host, so the war sent again equals the first offer.
    EXPECT_EQ(again, pair.offer);
    EXPECT_EQ(pair.joiner->state(), SessionState::Playing);
    // A new local war stands for the joiner starting over from the offer it was sent again; it
    // hides pair.joinerWar.
    War joinerWar;
    nettest::newWar(joinerWar, "MicroZem");
    // Red ends its turn; the joiner takes it and blue's first command reaches the host.
    playCommand(pair.hostWar, Command::endTurn());
    pair.host->applied(Command::endTurn(), true, pair.hostWar.day, warDigest(pair.hostWar));
    ASSERT_TRUE(pair.serviceBoth([&] { return pair.joiner->nextCommand(joinerWar, command); }));
    EXPECT_EQ(command, Command::endTurn());
    playCommand(joinerWar, command);
    pair.joiner->applied(command, false, joinerWar.day, warDigest(joinerWar));
    playCommand(joinerWar, Command::select(2, 2));
    // Blue's select goes out with digest 0, like every command here that is not an end of turn.
    pair.joiner->applied(Command::select(2, 2), true, joinerWar.day, 0);
    EXPECT_TRUE(pair.serviceBoth([&] { return pair.host->nextCommand(pair.hostWar, command); }));
    EXPECT_EQ(command, Command::select(2, 2));
    EXPECT_EQ(pair.host->state(), SessionState::Playing);
    EXPECT_EQ(pair.joiner->state(), SessionState::Playing);
}

TEST(Session, AMachineJoiningAWarThatIsOverIsToldSo) {
    Pair pair;
    // Only after the host has seen PeerLeft does a second joiner come; the test expects it refused
    // with "This war is over."
    pair.joiner->leave();
    ASSERT_TRUE(pair.serviceBoth([&] { return pair.host->state() == SessionState::PeerLeft; }));
    auto late = newJoiner(pair.host->port());
    EXPECT_TRUE(pair.serviceBoth([&] {
        late->service(2);
        return late->state() == SessionState::Refused;
    }));
    EXPECT_EQ(late->reason(), "This war is over.");
}

TEST(Session, LeavingAndFinishingAreSeenOnTheOtherMachine) {
    {
        // Each scenario has its own Pair in its own block, so its sessions are gone before the
        // next begins.
        Pair pair;
        pair.joiner->leave();
        EXPECT_TRUE(pair.serviceBoth([&] { return pair.host->state() == SessionState::PeerLeft; }));
        EXPECT_EQ(pair.host->reason(), "The other player left the war.");
    }
    {
        Pair pair;
        pair.host->leave();
        EXPECT_TRUE(pair.serviceBoth([&] { return pair.joiner->state() == SessionState::PeerLeft; }));
    }
    {
        Pair pair;
        pair.host->finish();
        EXPECT_TRUE(pair.serviceBoth([&] { return pair.joiner->state() == SessionState::Finished; }));
    }
}

// The reference: the same war played in one process.
struct Ending {
    WarResult result;
    uint64_t digest = 0;
};
// Red is the computer player with redSeed, blue the greedy one. The callback overwrites digest
// each time it is called, so the digest kept is the one from the last call.
Ending playedAlone(const std::string& map, uint32_t redSeed, int income, int dayLimit) {
    auto red = makePlayer(PlayerKind::Computer, redSeed), blue = makePlayer(PlayerKind::Greedy);
    Ending ending;
    ending.result = playWar(nettest::shippedMap(map), *red, *blue, income, dayLimit,
                            [&](const War& war) { ending.digest = warDigest(war); });
    return ending;
}

TEST(Session, AJoinerThatDropsMidWarComesBackToTheWarAsItStandsAndItEndsAsWithoutTheDrop) {
    // Seed 11, income 2000 and a 20-day limit, the same as the hosted war below, so the digests
    // can be compared.
    const Ending alone = playedAlone("MicroZem", 11, 2000, 20);
    auto host = newHost();
    net::HalfWar hosted;
    // The host session is serviced only by hostWar on this thread. hosted is read only after
    // join(), once the thread is done.
    std::thread hostMachine([&] {
        War war;
        const net::WarOffer offer = nettest::newWar(war, "MicroZem", 2000, 20);
        auto red = makePlayer(PlayerKind::Computer, 11);
        net::HalfOptions options;
        options.waitLimitMs = 20000;
        hosted = net::hostWar(*host, war, offer, *red, options);
    });

    // The first joiner goes away in the middle of red's turn on day 4, three commands into it.
    std::size_t appliedBeforeDrop = 0;
    {
        auto joiner = newJoiner(host->port());
        net::WarOffer offer;
        ASSERT_TRUE(serviceUntil(*joiner, [&] { return joiner->takeOffer(offer); }));
        auto blue = makePlayer(PlayerKind::Greedy);
        int redCommandsOnDay4 = 0;
        net::HalfOptions options;
        // Red is player 0 here. The && chain increments the counter only for red's commands on day
        // 4, so false comes back on the third of them and joinWar stops with why "stopped".
        options.applied = [&](const War& war, const Command&) {
            return !(war.currentPlayer == 0 && war.day == 4 && ++redCommandsOnDay4 == 3);
        };
        const net::HalfWar first = net::joinWar(*joiner, offer, *blue, options);
        EXPECT_EQ(first.why, "stopped");
        appliedBeforeDrop = first.record.commands.size();
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Only sleeps and reads the state: servicing the host from here as well would race the host
    // thread.
    while (host->state() != SessionState::PeerGone && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(host->state(), SessionState::PeerGone);

    auto joiner = newJoiner(host->port());
    net::WarOffer offer;
    ASSERT_TRUE(serviceUntil(*joiner, [&] { return joiner->takeOffer(offer); }));
    // The war offered to the second joiner already holds red's commands made after the drop.
    EXPECT_GT(offer.record.commands.size(), appliedBeforeDrop) << "red went on while blue was away";
    auto blue = makePlayer(PlayerKind::Greedy);
    const net::HalfWar joined = net::joinWar(*joiner, offer, *blue);
    hostMachine.join();

    EXPECT_EQ(hosted.why, "");
    EXPECT_EQ(joined.why, "");
    // Both halves must end with the digest, winner and days of the war played alone.
    EXPECT_EQ(hosted.digest, alone.digest);
    EXPECT_EQ(joined.digest, alone.digest);
    EXPECT_EQ(hosted.result.winner, alone.result.winner);
    EXPECT_EQ(hosted.result.days, alone.result.days);
    EXPECT_EQ(joined.result.days, alone.result.days);
}

// ENet gives a peer up 2.5 s after the first message it leaves unacknowledged, and keep-alive asks
// every half second: a killed machine is noticed within about 3 s, later on a loaded machine. With
// ENet's own time-outs (5 to 30 s) it would take 5 s or more.
constexpr double noticedWithin = 4.5;

// A child process that runs the session until it is killed; the port goes through a pipe.
template <class Body> pid_t child(Body body) {
    // In the child, body runs and _exit follows, so the child never runs the parent's atexit
    // handlers or test teardown. The body loops until killed, so _exit is reached only if it
    // returns early.
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}

// Returns the seconds elapsed whether or not the state was reached; the caller checks the state
// itself.
double secondsUntil(Session& session, SessionState state, int limitMs) {
    const auto started = std::chrono::steady_clock::now();
    serviceUntil(
        session, [&] { return session.state() == state; }, limitMs);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

TEST(Session, AKilledJoinerIsNoticedWithinSeconds) {
    int pipe_[2];
    ASSERT_EQ(pipe(pipe_), 0);
    const pid_t pid = child([&] {
        uint16_t port = 0;
        // The child blocks here until the parent writes the host's port; a short read ends the
        // child.
        if (read(pipe_[0], &port, sizeof port) != sizeof port) return;
        auto joiner = newJoiner(port);
        for (;;)
            joiner->service(50);
    });
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    const uint16_t port = host->port();
    ASSERT_EQ(write(pipe_[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ASSERT_TRUE(serviceUntil(*host, [&] { return host->state() == SessionState::Playing; }));
    // SIGKILL gives the joiner no chance to say goodbye, so only the silence can tell the host;
    // waitpid reaps the child before the timing starts.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const double seconds = secondsUntil(*host, SessionState::PeerGone, 10000);
    EXPECT_EQ(host->state(), SessionState::PeerGone);
    EXPECT_LT(seconds, noticedWithin);
    // Records the time taken in the test's output as well as printing it.
    RecordProperty("noticed_ms", static_cast<int>(seconds * 1000));
    std::printf("a killed joiner was noticed after %.2f s\n", seconds);
}

TEST(Session, AKilledHostIsNoticedAndTheJoinerFindsItsSuccessorOnThePort) {
    int pipe_[2];
    ASSERT_EQ(pipe(pipe_), 0);
    const pid_t pid = child([&] {
        auto host = newHost();
        War war;
        host->offer(nettest::newWar(war, "MicroZem"));
        const uint16_t port = host->port();
        // The host is made in the child, which hands its port back through the pipe to the
        // parent's joiner.
        if (write(pipe_[1], &port, sizeof port) != sizeof port) return;
        for (;;)
            host->service(50);
    });
    uint16_t port = 0;
    ASSERT_EQ(read(pipe_[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    auto joiner = newJoiner(port);
    net::WarOffer offer;
    ASSERT_TRUE(serviceUntil(*joiner, [&] { return joiner->takeOffer(offer); }));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const double seconds = secondsUntil(*joiner, SessionState::PeerGone, 10000);
    EXPECT_EQ(joiner->state(), SessionState::PeerGone);
    EXPECT_LT(seconds, noticedWithin);
    std::printf("a killed host was noticed after %.2f s\n", seconds);

    // The host starts again on the same port with the war (one command further), and the joiner,
    // trying every second, finds it.
    auto host = newHost(port);
    ASSERT_TRUE(host);
    War war;
    net::WarOffer again = nettest::newWar(war, "MicroZem");
    recordCommand(again.record, Command::select(1, 1), war);
    host->offer(again);
    net::WarOffer received;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!joiner->takeOffer(received) && std::chrono::steady_clock::now() < until) {
        host->service(5);
        joiner->service(5);
    }
    EXPECT_EQ(joiner->state(), SessionState::Playing);
    // The war received must be the new host's, select included.
    EXPECT_EQ(received, again);
}
} // namespace
