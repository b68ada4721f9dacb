// A host as a stranger who reaches its port sees it: machines that never greet, greet wrongly, flood
// it or hold its connections, while the game sits on a screen that does not service the session.
#include "support.h"

#include <cstdio>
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
using Clock = std::chrono::steady_clock;

// AddressSanitizer keeps freed memory aside for a while by design: the process's size says nothing
// of the host's there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sizeMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sizeMeasured = false;
#else
constexpr bool sizeMeasured = true;
#endif
#else
constexpr bool sizeMeasured = true;
#endif

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's resident memory, in bytes.
long residentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * sysconf(_SC_PAGESIZE);
}

// The joiner with the code, serviced with the host until it has the war or the time runs out.
bool joins(Session& host, int limitMs = 3000) {
    auto joiner = newJoiner(host.port());
    net::WarOffer offer;
    const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < until) {
        host.service(5);
        joiner->service(5);
        if (joiner->takeOffer(offer)) return host.state() == SessionState::Playing;
    }
    return false;
}

// The host's port is served from the moment it opens: the game here never services the session, as
// on its setup screen or the file selector, and still each machine is answered as it should be.
TEST(Stranger, TheHostAnswersEveryMachineWithoutBeingServiced) {
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    struct Case {
        const char* name;
        std::unique_ptr<RawMachine> machine;
        double goneAfter[2]; // dropped no sooner and no later than this many seconds
        bool refused = false;
        double gone = -1;
    };
    const auto started = Clock::now();
    Case cases[4];
    cases[0] = {
        "a connection without the mark", std::make_unique<RawMachine>(host->port(), 0x12345678u), {0, 1.5}};
    cases[1] = {"a first message that is not Hello", std::make_unique<RawMachine>(host->port()), {0, 1.5}};
    cases[1].machine->send(std::vector<uint8_t>{static_cast<uint8_t>(MessageKind::Leave)});
    cases[2] = {"a wrong join code", std::make_unique<RawMachine>(host->port()), {0, 1.5}};
    cases[2].machine->hello();
    cases[2].machine->present("NOPE");
    cases[3] = {"a machine that never greets", std::make_unique<RawMachine>(host->port()), {4.0, 7.0}};
    while (secondsSince(started) < 7.5) {
        bool all = true;
        for (Case& c : cases) {
            if (c.gone >= 0) continue;
            Message message;
            if (c.machine->receive(message, 2) && message.kind == MessageKind::Refusal)
                c.refused = message.text == "The join code is wrong.";
            if (!c.machine->connected()) c.gone = secondsSince(started);
            all = all && c.gone >= 0;
        }
        if (all) break;
    }
    for (const Case& c : cases) {
        EXPECT_GE(c.gone, c.goneAfter[0]) << c.name << (c.gone < 0 ? ": never dropped" : "");
        EXPECT_LE(c.gone, c.goneAfter[1]) << c.name;
    }
    EXPECT_TRUE(cases[2].refused) << "told why";
    EXPECT_EQ(host->state(), SessionState::Waiting);
}

// Empty packets as fast as a machine sends them, at a screen that does not service the session; the
// flooding machine connects again each time it is cut off. The real joiner comes while it goes on.
TEST(Stranger, AFloodBeforeTheWarIsCutOffAndTheHostStaysSmall) {
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    const long before = residentBytes();
    long sent = 0, cutOff = 0;
    std::thread flooder([&] {
        RawMachine flood(host->port(), net::connectionMark, "127.0.0.2");
        const auto started = Clock::now();
        while (secondsSince(started) < 3.0) {
            if (!flood.connected()) {
                ++cutOff;
                flood.connect(500);
                continue;
            }
            for (int i = 0; i < 1000; ++i)
                flood.queue({});
            sent += 1000;
            flood.serve(0);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const long duringFlood = residentBytes() - before;
    EXPECT_TRUE(joins(*host, 1400)) << "the real joiner takes its seat while the flood goes on";
    flooder.join();
    const long grown = std::max(residentBytes() - before, duringFlood);
    std::printf("%ld empty packets in 3 s, cut off %ld times, the process grew by %.1f MB\n", sent, cutOff,
                grown / 1e6);
    RecordProperty("grown_kb", static_cast<int>(grown / 1024));
    EXPECT_GE(cutOff, 1) << "the flooding machine was never cut off";
    // The bound of 32 MB for ten seconds of flood, for the three seconds this one lasts.
    if (sizeMeasured) {
        EXPECT_LT(grown, 8l << 20);
    }
}

// The host's peer slots held by silent machines of one address that connect again as soon as they
// are dropped: the real joiner, from another address, still takes its seat at once.
TEST(Stranger, SilentConnectionsFromOneAddressNeverKeepTheJoinerOut) {
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    std::atomic<bool> stop = false;
    std::atomic<int> connections = 0;
    std::thread holders([&] {
        std::vector<std::unique_ptr<RawMachine>> machines;
        for (int i = 0; i < 6; ++i)
            machines.push_back(std::make_unique<RawMachine>(host->port(), net::connectionMark, "127.0.0.2"));
        while (!stop) {
            for (auto& machine : machines)
                if (!machine->serve(1)) {
                    if (machine->connect(20)) ++connections;
                }
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto started = Clock::now();
    const bool joined = joins(*host, 3000);
    const double seconds = secondsSince(started);
    stop = true;
    holders.join();
    EXPECT_TRUE(joined);
    EXPECT_LT(seconds, 2.0) << "the joiner was kept out";
}

// A machine of another version greets a host that waits for its joiner: it is refused, and the host
// goes on waiting for the right one.
TEST(Stranger, AGreetingOfAnotherVersionDoesNotEndTheHostsWar) {
    const net::Versions ours;
    const net::Versions others[] = {{77, "Dravik 9.9"}, {ours.protocol, "Dravik 1.1"}, {1, ours.game}};
    auto host = newHost();
    War war;
    host->offer(nettest::newWar(war, "MicroZem"));
    for (const net::Versions& theirs : others) {
        RawMachine stranger(host->port());
        stranger.hello(theirs);
        stranger.present(nettest::testCode);
        Message answer;
        bool answered = false;
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (!answered && Clock::now() < until) {
            host->service(5);
            answered = stranger.receive(answer, 5);
        }
        ASSERT_TRUE(answered) << theirs.game;
        EXPECT_EQ(answer.kind, MessageKind::Refusal);
        EXPECT_EQ(answer.text, net::versionsDiffer(theirs, ours));
        EXPECT_EQ(host->state(), SessionState::Waiting) << theirs.game;
    }
    EXPECT_TRUE(joins(*host));
}
} // namespace
