// A whole war between two machines over loopback, one side each, in two threads of this process: the
// time from a command applied on one machine to its arrival on the other (median and worst, both
// ways), the war's traffic (both directions, ENet's headers included) against its record, the map
// and the start, and what two connected sessions add to a loop of ticks at rest.
#include "ai/headless.h"
#include "net/headless.h"
#include "net/protocol.h"
#include "rules/digest.h"
#include "rules/settings.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// The arena's third match of seed 1 on Kingdoms, computer against computer: it goes to the day limit.
constexpr uint32_t redSeed = 2 + 2 * 7919, blueSeed = 3 + 2 * 7919;
constexpr int income = incomeChoices[3];
// The war's length, and how the two machines reach each other: by default straight over loopback,
// the host on a port the system chooses; with --host-port and --join-port the joining machine goes
// through whatever listens on the second (link_relay, a poor link), which passes it to the first.
int dayLimit = 150;
uint16_t hostPort = 0, joinPort = 0;
// Each command a machine's own player gives is followed by this pause: a person's pace.
int paceMs = 0;
// Machines that watch the war from before its first command: all of them read and follow it but one,
// which never reads its socket.
int watcherCount = 0;
constexpr std::size_t mostCommands = 1 << 20;

// When each command of the war was applied on the machine that gave it, and when it came out of
// the session on the other, by its index in the war.
std::vector<Clock::time_point> sentAt(mostCommands), arrivedAt(mostCommands);

// A session that notes those moments and otherwise does what the real one does.
class Timed : public net::Session {
  public:
    explicit Timed(std::unique_ptr<net::Session> inner) : inner_(std::move(inner)) {}
    bool isHost() const override { return inner_->isHost(); }
    int watchers() const override { return inner_->watchers(); }
    uint16_t port() const override { return inner_->port(); }
    void service(int waitMs) override { inner_->service(waitMs); }
    net::SessionState state() const override { return inner_->state(); }
    const std::string& reason() const override { return inner_->reason(); }
    void offer(const net::WarOffer& offer) override {
        count_ = offer.record.commands.size();
        inner_->offer(offer);
    }
    bool takeOffer(net::WarOffer& offer) override {
        const bool taken = inner_->takeOffer(offer);
        if (taken) count_ = offer.record.commands.size();
        return taken;
    }
    bool offered() const override { return inner_->offered(); }
    void applied(const Command& command, bool ours, int day, uint64_t digest) override {
        if (ours && count_ < mostCommands) sentAt[count_] = Clock::now();
        ++count_;
        inner_->applied(command, ours, day, digest);
        if (ours && paceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
    }
    bool nextCommand(const War& war, Command& command) override {
        const bool next = inner_->nextCommand(war, command);
        if (next && count_ < mostCommands) arrivedAt[count_] = Clock::now();
        return next;
    }
    int disagreedDay() const override { return inner_->disagreedDay(); }
    void leave() override { inner_->leave(); }
    void finish() override { inner_->finish(); }
    void sendNote(const std::vector<uint8_t>& note) override { inner_->sendNote(note); }
    bool takeNote(std::vector<uint8_t>& note) override { return inner_->takeNote(note); }
    uint64_t bytesSent() const override { return inner_->bytesSent(); }
    uint64_t bytesReceived() const override { return inner_->bytesReceived(); }

  private:
    std::unique_ptr<net::Session> inner_;
    std::size_t count_ = 0;
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The processor time, in ms a second, of two seconds of a loop that rests a tick (28 ms) at a time
// and does the work given in each tick.
template <class Work> double restCost(Work work) {
    const double started = processSeconds();
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
        work();
        std::this_thread::sleep_for(std::chrono::milliseconds(28));
    }
    return (processSeconds() - started) * 1000 / 2;
}

double millisecondsOf(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// What one war between the two machines came to.
struct Figures {
    bool agreed = false; // both machines ended the war as it ends in one process
    std::string why;
    std::size_t commands = 0, timed = 0, sentAlone = 0, turns = 0;
    double seconds = 0, median = 0, p99 = 0, worst = 0;
    uint64_t traffic = 0;
    std::size_t recordSize = 0, mapSize = 0, startSize = 0;
    double share = 0;
    double restMs = 0;
};

// A watcher that greets and never reads its socket again: nothing it is sent is ever acknowledged.
ENetHost* silentWatcher(uint16_t port) {
    ENetHost* machine = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetPeer* peer = enet_host_connect(machine, &address, 1, net::connectionMark);
    ENetEvent event;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until)
        if (enet_host_service(machine, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) break;
    net::Message hello;
    hello.kind = net::MessageKind::Hello;
    hello.protocol = net::protocolVersion;
    hello.text = record::gameVersion;
    net::Message watch;
    watch.kind = net::MessageKind::Watch;
    watch.text = "BENCH";
    for (const net::Message& message : {hello, watch}) {
        const std::vector<uint8_t> bytes = net::encodeMessage(message);
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    enet_host_flush(machine);
    return machine;
}

// Plays the war once between a new host and joiner, timing every command that travels alone.
Figures playOnce(uint64_t aloneDigest) {
    std::fill(sentAt.begin(), sentAt.end(), Clock::time_point());
    std::fill(arrivedAt.begin(), arrivedAt.end(), Clock::time_point());
    Figures figures;
    std::string why;
    Timed host(net::Session::host(hostPort, why, {}, "BENCH"));
    Timed joiner(net::Session::join("127.0.0.1", joinPort != 0 ? joinPort : host.port(), "BENCH", why));
    net::HalfWar hosted, joined;
    // The watchers take their seats before the war begins.
    ENetHost* silent = watcherCount > 0 ? silentWatcher(host.port()) : nullptr;
    std::vector<net::HalfWar> watched(static_cast<std::size_t>(std::max(0, watcherCount - 1)));
    std::vector<std::thread> watching;
    for (std::size_t i = 0; i < watched.size(); ++i)
        watching.emplace_back([&, i] {
            std::string failed;
            auto watcher = net::Session::watch("127.0.0.1", host.port(), "BENCH", failed);
            net::WarOffer offer;
            const auto until = Clock::now() + std::chrono::seconds(20);
            while (watcher && !watcher->takeOffer(offer) && Clock::now() < until)
                watcher->service(10);
            watched[i] = watcher ? net::watchWar(*watcher, offer) : net::HalfWar{{}, failed, {}, 0};
        });
    for (int i = 0; i < 500 && host.watchers() < watcherCount; ++i)
        host.service(10);
    if (host.watchers() < watcherCount) figures.why = "the watchers did not all take their seats; ";
    const auto started = Clock::now();
    std::thread hostMachine([&] {
        War war;
        auto board = std::make_unique<Board>();
        readMapFile("maps/Kingdoms.zem", *board);
        beginWar(war, std::move(board), income, 127, dayLimit);
        net::WarOffer offer;
        offer.record = beginRecord(war, firstViews(*war.board), mapBytesOf(*war.board), "maps/Kingdoms.zem",
                                   "computer", "computer");
        auto red = makePlayer(PlayerKind::Computer, redSeed);
        hosted = net::hostWar(host, war, offer, *red);
    });
    net::WarOffer offer;
    while (!joiner.takeOffer(offer))
        joiner.service(10);
    auto blue = makePlayer(PlayerKind::Computer, blueSeed);
    joined = net::joinWar(joiner, offer, *blue);
    hostMachine.join();
    for (std::thread& watcher : watching)
        watcher.join();
    if (silent) enet_host_destroy(silent);
    figures.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // The last acknowledgements come in.
    for (int i = 0; i < 10; ++i) {
        host.service(10);
        joiner.service(10);
    }
    figures.agreed = hosted.why.empty() && joined.why.empty() && hosted.digest == aloneDigest &&
                     joined.digest == aloneDigest;
    figures.why += hosted.why + joined.why;
    for (const net::HalfWar& half : watched) {
        figures.agreed = figures.agreed && half.why.empty() && half.digest == aloneDigest;
        figures.why += half.why;
    }

    // Red's first commands may have gone with the war itself, before the joining machine took it.
    figures.commands = hosted.record.commands.size();
    figures.turns = hosted.record.digests.size();
    const std::size_t first = offer.record.commands.size();
    figures.sentAlone = figures.commands - first;
    std::vector<double> delays;
    for (std::size_t i = first; i < figures.commands && i < mostCommands; ++i)
        if (sentAt[i] != Clock::time_point() && arrivedAt[i] != Clock::time_point())
            delays.push_back(millisecondsOf(arrivedAt[i] - sentAt[i]));
    std::sort(delays.begin(), delays.end());
    figures.timed = delays.size();
    if (!delays.empty()) {
        figures.median = delays[delays.size() / 2];
        figures.p99 = delays[delays.size() * 99 / 100];
        figures.worst = delays.back();
    }

    figures.traffic = host.bytesSent() + host.bytesReceived();
    figures.recordSize = encodeRecord(hosted.record).size();
    figures.mapSize = hosted.record.map.size();
    figures.startSize = encodeSavedGame(hosted.record.start).size();
    figures.share =
        (static_cast<double>(figures.traffic) - figures.mapSize - figures.startSize) / figures.recordSize;
    figures.restMs = restCost([&] {
        host.service(0);
        joiner.service(0);
    });
    return figures;
}
} // namespace

// Usage: net_bench [--max-median-ms=MS] [--max-p99-ms=MS] [--max-latency-ms=MS]
//                  [--max-traffic-share=F] [--tries=N] [--days=D] [--host-port=P --join-port=P]
//                  [--pace-ms=MS] [--watchers=N], in the runnable folder (tests/net/link_measure.sh plays it
//                  over link_relay).
// With the bounds it fails when the median or the 99th percentile of the commands' delays came to
// more than its MS, when the worst command took longer than --max-latency-ms to arrive, or when the
// traffic beyond the map and the start came to more than F times the record; it fails too when the
// war did not end on both machines as it does in one process. The median and the 99th percentile
// are held by every war played: a stall of the whole machine holds back one run of commands, far
// fewer than a hundredth of the war's, while a session that holds every command back moves them
// all. Only a war whose worst command or traffic misses its bound is played again, up to N times in
// all (default 1), and the run passes on the first that keeps them: on this shared machine a stall
// of the whole machine now and then holds one run of commands back for 100 ms or more.
int main(int argc, char** argv) {
    double maxMedianMs = 0, maxP99Ms = 0, maxLatencyMs = 0, maxShare = 0;
    int tries = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--max-median-ms=", 16) == 0)
            maxMedianMs = std::atof(argv[i] + 16);
        else if (std::strncmp(argv[i], "--max-p99-ms=", 13) == 0)
            maxP99Ms = std::atof(argv[i] + 13);
        else if (std::strncmp(argv[i], "--max-latency-ms=", 17) == 0)
            maxLatencyMs = std::atof(argv[i] + 17);
        else if (std::strncmp(argv[i], "--max-traffic-share=", 20) == 0)
            maxShare = std::atof(argv[i] + 20);
        else if (std::strncmp(argv[i], "--tries=", 8) == 0)
            tries = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--days=", 7) == 0)
            dayLimit = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--host-port=", 12) == 0)
            hostPort = static_cast<uint16_t>(std::atoi(argv[i] + 12));
        else if (std::strncmp(argv[i], "--join-port=", 12) == 0)
            joinPort = static_cast<uint16_t>(std::atoi(argv[i] + 12));
        else if (std::strncmp(argv[i], "--pace-ms=", 10) == 0)
            paceMs = std::max(0, std::atoi(argv[i] + 10));
        else if (std::strncmp(argv[i], "--watchers=", 11) == 0)
            watcherCount = std::clamp(std::atoi(argv[i] + 11), 0, 8);
        else {
            std::fprintf(stderr,
                         "usage: net_bench [--max-median-ms=MS] [--max-p99-ms=MS] [--max-latency-ms=MS] "
                         "[--max-traffic-share=F] [--tries=N] [--days=D] [--host-port=P --join-port=P] "
                         "[--pace-ms=MS] [--watchers=N]\n");
            return 2;
        }
    }
    {
        Board board;
        if (readMapFile("maps/Kingdoms.zem", board) != MapRead::Read) {
            std::printf("FAILED: cannot read maps/Kingdoms.zem (run in the runnable folder)\n");
            return 1;
        }
    }
    // The war in one process, for the ending both machines must come to.
    uint64_t aloneDigest = 0;
    {
        auto red = makePlayer(PlayerKind::Computer, redSeed),
             blue = makePlayer(PlayerKind::Computer, blueSeed);
        auto alone = std::make_unique<Board>();
        readMapFile("maps/Kingdoms.zem", *alone);
        playWar(std::move(alone), *red, *blue, income, dayLimit,
                [&](const War& war) { aloneDigest = warDigest(war); });
    }
    const double aloneRestMs = restCost([] {});

    bool within = false;
    for (int attempt = 1; attempt <= tries && !within; ++attempt) {
        const Figures f = playOnce(aloneDigest);
        std::printf("war %d: %d days on Kingdoms over %s, computer against computer%s, %zu commands in "
                    "%.1f s\n",
                    attempt, dayLimit, joinPort != 0 ? "the link" : "loopback",
                    paceMs > 0 ? (", a command every " + std::to_string(paceMs) + " ms").c_str() : "",
                    f.commands, f.seconds);
        std::printf("  a command from one machine to the other: median %.3f ms, 99th percentile %.3f ms, "
                    "worst %.3f ms\n",
                    f.median, f.p99, f.worst);
        std::printf(
            "  traffic %.1f KB both ways; record %.1f KB (map %.1f KB, start %.1f KB); beyond the map "
            "and the start, %.2f times the record\n",
            f.traffic / 1024.0, f.recordSize / 1024.0, f.mapSize / 1024.0, f.startSize / 1024.0, f.share);
        if (f.turns > 0)
            std::printf("  %zu turns: %.0f bytes a turn both ways beyond the map and the start, %.1f "
                        "commands a turn\n",
                        f.turns,
                        (static_cast<double>(f.traffic) - f.mapSize - f.startSize) /
                            static_cast<double>(f.turns),
                        static_cast<double>(f.commands) / static_cast<double>(f.turns));
        std::printf("  a loop of ticks at rest: %.2f ms of processor time a second alone, %.2f ms with two "
                    "connected sessions serviced every tick\n",
                    aloneRestMs, f.restMs);
        within = true;
        if (!f.agreed) {
            std::printf("FAILED: the war did not end on both machines as in one process (%s)\n",
                        f.why.c_str());
            return 1;
        }
        if (f.timed == 0 || f.timed != f.sentAlone) {
            std::printf("FAILED: %zu of the war's %zu commands sent one by one were timed\n", f.timed,
                        f.sentAlone);
            return 1;
        }
        // Never played again: these hold in every war.
        if (maxMedianMs > 0 && f.median > maxMedianMs) {
            std::printf("FAILED: the median command took more than %.1f ms to arrive\n", maxMedianMs);
            return 1;
        }
        if (maxP99Ms > 0 && f.p99 > maxP99Ms) {
            std::printf("FAILED: the 99th percentile of the commands took more than %.1f ms to arrive\n",
                        maxP99Ms);
            return 1;
        }
        if (maxLatencyMs > 0 && f.worst > maxLatencyMs) {
            std::printf("%s: a command took more than %.0f ms to arrive\n",
                        attempt < tries ? "again" : "FAILED", maxLatencyMs);
            within = false;
        }
        if (maxShare > 0 && f.share > maxShare) {
            std::printf("%s: the traffic beyond the map and the start is more than %.2f times the record\n",
                        attempt < tries ? "again" : "FAILED", maxShare);
            within = false;
        }
    }
    return within ? 0 : 1;
}
