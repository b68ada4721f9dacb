// Watchers of a war between two machines, over loopback: what a watcher may send, a watcher joining
// in the middle of a war, and one that never reads, which must cost the players nothing and the host
// no more than its allowance.
#include "support.h"

#include "ai/headless.h"
#include "net/connection.h"
#include "net/headless.h"
#include "rules/digest.h"

#include <atomic>
#include <thread>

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

// A bare machine that greets as a watcher; the messages it got up to the war, when it reads them.
std::unique_ptr<RawMachine> bareWatcher(uint16_t port, std::vector<Message>* upToWar = nullptr) {
    auto raw = std::make_unique<RawMachine>(port);
    EXPECT_TRUE(raw->connected());
    raw->hello();
    raw->watch(testCode);
    if (upToWar) {
        EXPECT_TRUE(raw->receiveUntil(MessageKind::War, *upToWar));
    }
    return raw;
}

// Whether the bare machine is let go within the time, as it reads.
bool letGo(RawMachine& raw, int limitMs = 3000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until)
        if (!raw.serve(10)) return true;
    return false;
}

// A watcher's only messages are its greeting and Leave: whatever else it sends, even a command red
// could give now, drops it, and neither the host's war nor its joiner sees anything of it.
TEST(Watch, AWatchersCommandIsRefusedAndTheWatcherDropped) {
    Message command;
    command.kind = MessageKind::Commands;
    command.epoch = 1;
    command.commands = {Command::endTurn()};
    Message digest;
    digest.kind = MessageKind::Digest;
    digest.epoch = 1;
    digest.endTurn = 1;
    digest.day = 1;
    Message note;
    note.kind = MessageKind::Note;
    note.note = {1, 2, 3};
    Message hello;
    hello.kind = MessageKind::Hello;
    hello.protocol = net::protocolVersion;
    hello.text = record::gameVersion;
    Message leave;
    leave.kind = MessageKind::Leave;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"red's EndTurn", net::encodeMessage(command)},
        {"a digest", net::encodeMessage(digest)},
        {"a note", net::encodeMessage(note)},
        {"a second greeting", net::encodeMessage(hello)},
        {"bytes that are no message", {0xFF, 1, 2}},
        {"Leave, the one it may send", net::encodeMessage(leave)},
    };
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    auto joiner = newJoiner(host->port());
    net::WarOffer offer;
    ASSERT_TRUE(serviceUntil(*joiner, [&] { return joiner->takeOffer(offer); }));
    ASSERT_TRUE(serviceUntil(*host, [&] { return host->state() == SessionState::Playing; }));
    for (const auto& c : cases) {
        std::vector<Message> got;
        auto raw = bareWatcher(host->port(), &got);
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got.front().kind, MessageKind::Welcome) << c.name;
        EXPECT_EQ(got.back().offer, offer) << c.name << ": the war as the joiner has it";
        ASSERT_TRUE(serviceUntil(*host, [&] { return host->watchers() == 1; })) << c.name;
        raw->send(c.bytes);
        EXPECT_TRUE(letGo(*raw)) << c.name;
        EXPECT_TRUE(serviceUntil(*host, [&] { return host->watchers() == 0; })) << c.name;
        Command taken;
        EXPECT_FALSE(host->nextCommand(war, taken)) << c.name;
        joiner->service(10);
        EXPECT_EQ(host->state(), SessionState::Playing) << c.name;
        EXPECT_EQ(joiner->state(), SessionState::Playing) << c.name;
        EXPECT_FALSE(joiner->offered()) << c.name << ": the joiner was not sent the war again";
    }
    // The host plays on: its next command reaches the joiner as ever.
    playCommand(war, Command::endTurn());
    host->applied(Command::endTurn(), true, war.day, warDigest(war));
    War joined;
    std::string why;
    ASSERT_TRUE(net::warFromRecord(offer.record, joined, why)) << why;
    Command next;
    ASSERT_TRUE(serviceUntil(*joiner, [&] { return joiner->nextCommand(joined, next); }));
    EXPECT_EQ(next, Command::endTurn());
}

// A watcher that joins on day 3 of a war between two computers gets the war so far, catches up and
// follows it to the same end as both players; beside it from the start, a watcher that never reads
// its socket changes nothing for the players.
TEST(Watch, AWatcherJoiningMidWarCatchesUpAndOneThatNeverReadsChangesNothing) {
    War alone;
    net::WarOffer offer = nettest::newWar(alone, "MicroZem", 2000, 20);
    WarResult aloneResult;
    uint64_t aloneDigest = 0;
    {
        auto red = makePlayer(PlayerKind::Computer, 11), blue = makePlayer(PlayerKind::Greedy);
        aloneResult = playWar(nettest::shippedMap("MicroZem"), *red, *blue, 2000, 20,
                              [&](const War& war) { aloneDigest = warDigest(war); });
    }

    auto host = newHost();
    auto silent = bareWatcher(host->port());
    ASSERT_TRUE(serviceUntil(*host, [&] { return host->watchers() == 1; }));
    std::atomic<int> hostDay{0};
    net::HalfWar hosted, joined;
    std::thread hostMachine([&] {
        War war;
        const net::WarOffer offered = nettest::newWar(war, "MicroZem", 2000, 20);
        auto red = makePlayer(PlayerKind::Computer, 11);
        net::HalfOptions options;
        options.waitLimitMs = 20000;
        options.applied = [&](const War& w, const Command&) {
            hostDay = w.day;
            return true;
        };
        hosted = net::hostWar(*host, war, offered, *red, options);
    });
    std::thread joinMachine([&] {
        auto joiner = newJoiner(host->port());
        net::WarOffer offered;
        if (!serviceUntil(*joiner, [&] { return joiner->takeOffer(offered); })) return;
        auto blue = makePlayer(PlayerKind::Greedy);
        joined = net::joinWar(*joiner, offered, *blue);
    });

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (hostDay < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string why;
    auto watcher = Session::watch("127.0.0.1", host->port(), testCode, why);
    ASSERT_TRUE(watcher) << why;
    net::WarOffer sofar;
    ASSERT_TRUE(serviceUntil(*watcher, [&] { return watcher->takeOffer(sofar); }));
    EXPECT_GE(sofar.record.digests.size(), 4u) << "the war so far, from day 3 on";
    net::HalfWar watched = net::watchWar(*watcher, sofar);
    hostMachine.join();
    joinMachine.join();

    EXPECT_EQ(hosted.why, "");
    EXPECT_EQ(joined.why, "");
    EXPECT_EQ(watched.why, "");
    for (const net::HalfWar* half : {&hosted, &joined, &watched}) {
        EXPECT_EQ(half->digest, aloneDigest);
        EXPECT_EQ(half->result.winner, aloneResult.winner);
        EXPECT_EQ(half->result.days, aloneResult.days);
    }
    EXPECT_TRUE(watched.record.commands == hosted.record.commands);
}

// A watcher that never reads is let go once what it has not acknowledged passes its allowance (the
// last war it was sent and a mebibyte beyond it): the host never keeps more for it, however many wars
// and commands it is sent. Here the host offers its war again and again, as a host whose players
// load wars would.
TEST(Watch, AWatcherThatNeverReadsCostsTheHostNoMoreThanItsAllowance) {
    auto host = newHost();
    War war;
    const net::WarOffer offer = nettest::newWar(war, "Kingdoms");
    host->offer(offer);
    auto silent = bareWatcher(host->port());
    ASSERT_TRUE(serviceUntil(*host, [&] { return host->watchers() == 1; }));
    Message sent;
    sent.kind = MessageKind::War;
    sent.epoch = 1;
    sent.offer = offer;
    const std::size_t warBytes = net::encodeMessage(sent).size();
    const std::size_t offers = net::Connection::watcherBacklog / warBytes + 2;
    std::size_t offered = 0;
    while (host->watchers() == 1 && offered < 4 * offers) {
        host->offer(offer);
        host->service(0);
        ++offered;
    }
    EXPECT_EQ(host->watchers(), 0);
    EXPECT_LE(offered, offers) << "let go as soon as it fell its allowance behind, not by a time-out";
    // A watcher that reads is seated again in the slot.
    std::vector<Message> got;
    auto reading = bareWatcher(host->port(), &got);
    EXPECT_EQ(got.back().offer, offer);
}
} // namespace

namespace {
// Eight watchers take their seats, all from one address; a ninth is told why not; the joiner still
// takes its seat and gets the war, and the watchers follow what it plays.
TEST(Watch, EightWatchersAtMostAndTheJoinerStillGetsIn) {
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    std::vector<std::unique_ptr<RawMachine>> watchers;
    for (int i = 0; i < 8; ++i) {
        std::vector<Message> got;
        watchers.push_back(bareWatcher(host->port(), &got));
    }
    ASSERT_TRUE(serviceUntil(*host, [&] { return host->watchers() == 8; }));
    std::vector<Message> refused;
    auto ninth = bareWatcher(host->port());
    ASSERT_TRUE(ninth->receiveUntil(MessageKind::Refusal, refused));
    EXPECT_EQ(refused.back().text, "This war has as many watchers as it takes (8).");

    auto joiner = newJoiner(host->port());
    net::WarOffer offer;
    ASSERT_TRUE(serviceUntil(*joiner, [&] {
        host->service(0);
        return joiner->takeOffer(offer);
    }));
    ASSERT_TRUE(serviceUntil(*host, [&] { return host->state() == SessionState::Playing; }));
    EXPECT_EQ(host->watchers(), 8);
    playCommand(war, Command::endTurn());
    host->applied(Command::endTurn(), true, war.day, warDigest(war));
    for (auto& watcher : watchers) {
        std::vector<Message> got;
        ASSERT_TRUE(watcher->receiveUntil(MessageKind::Digest, got));
        // Told how many watch as each took its seat; then the war.
        std::erase_if(got, [](const Message& m) { return m.kind == MessageKind::Watching; });
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].commands, std::vector<Command>{Command::endTurn()});
        EXPECT_EQ(got[1].digest, warDigest(war));
    }
}
} // namespace

namespace {
// A watcher sees the war end as the host does: the joiner leaving, or the host having no more wars.
TEST(Watch, AWatcherSeesAPlayerLeaveAndTheHostFinish) {
    for (const bool joinerLeaves : {true, false}) {
        auto host = newHost();
        War war;
        host->offer(nettest::newWar(war, "MicroZem"));
        auto joiner = newJoiner(host->port());
        std::string why;
        auto watcher = Session::watch("127.0.0.1", host->port(), testCode, why);
        ASSERT_TRUE(watcher) << why;
        net::WarOffer offer, watched;
        ASSERT_TRUE(serviceUntil(*joiner, [&] {
            host->service(0);
            watcher->service(0);
            return joiner->offered() && watcher->takeOffer(watched);
        }));
        if (joinerLeaves) {
            joiner->leave();
            ASSERT_TRUE(serviceUntil(*host, [&] { return host->state() == SessionState::PeerLeft; }));
        } else {
            host->finish();
        }
        const SessionState end = joinerLeaves ? SessionState::PeerLeft : SessionState::Finished;
        EXPECT_TRUE(serviceUntil(*watcher, [&] { return watcher->state() == end; })) << joinerLeaves;
        EXPECT_EQ(watcher->reason(), joinerLeaves ? "A player left the war." : "The host has no more wars.");
    }
}
} // namespace

namespace {
// The joiner and every watcher are told how many watch, as watchers come and go.
TEST(Watch, ThePlayersAndTheWatchersAreToldHowManyWatch) {
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    auto joiner = newJoiner(host->port());
    std::string why;
    auto first = Session::watch("127.0.0.1", host->port(), testCode, why);
    auto second = Session::watch("127.0.0.1", host->port(), testCode, why);
    ASSERT_TRUE(first && second) << why;
    // Each machine takes the war it is sent, and has its count.
    auto told = [&](int count, std::initializer_list<Session*> machines) {
        return serviceUntil(*joiner, [&] {
            net::WarOffer offer;
            host->service(0);
            joiner->takeOffer(offer);
            for (Session* watcher : {first.get(), second.get()}) {
                watcher->service(0);
                watcher->takeOffer(offer);
            }
            for (Session* machine : machines)
                if (machine->watchers() != count) return false;
            return host->watchers() == count;
        });
    };
    EXPECT_TRUE(told(2, {joiner.get(), first.get(), second.get()}));
    second->leave();
    EXPECT_TRUE(told(1, {joiner.get(), first.get()}));
}
} // namespace
