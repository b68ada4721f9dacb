// A UDP relay that plays a poor link between two machines on one: the joining machine sends to the
// relay's port, the relay passes each datagram on to the host and the host's answers back, each way
// with a fixed delay, some lost, some held back behind those that follow, and, when asked, a cut
// during which nothing passes either way (see relay_link.h). Plain sockets and poll; it runs until
// it is sent SIGTERM or SIGINT, then prints what it did on standard error.
//
// Usage: link_relay --target=ADDRESS:PORT [--listen=PORT] [--delay-ms=MS] [--loss=F] [--reorder=F]
//                   [--reorder-ms=MS] [--cut-at-ms=MS] [--cut-for-ms=MS] [--seed=N]
// --listen 0 (the default) takes any free port; the port is told on standard error as
// "link_relay: listening on UDP port N". The cut begins --cut-at-ms after the relay started, or
// whenever the relay is sent SIGUSR1 (then it tells "link_relay: cut for MS ms" on standard error
// once the cut has begun); either way it lasts --cut-for-ms.
#include "relay_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopping = 0, cutAsked = 0;
void stop(int) {
    stopping = 1;
}
void askCut(int) {
    cutAsked = 1;
}

// A machine that sends to the relay: its address, and the socket the relay speaks to the target
// from on its behalf, so that the target sees each sender as a machine of its own.
struct Sender {
    sockaddr_in address{};
    int socket = -1;
};

// A datagram on its way.
struct Pending {
    int64_t dueMs;
    uint64_t order; // among datagrams due at the same moment, the one that arrived first goes first
    int socket;     // sent from
    bool towardTarget;
    sockaddr_in to; // toward a sender: its address
    std::vector<uint8_t> bytes;
    bool operator>(const Pending& other) const {
        return dueMs != other.dueMs ? dueMs > other.dueMs : order > other.order;
    }
};

// At most this many senders, and this many bytes on the way: the relay never grows without bound.
constexpr std::size_t mostSenders = 16;
constexpr std::size_t mostBytesOnTheWay = 64u << 20;

struct Tally {
    uint64_t arrived = 0, passed = 0, lost = 0, cut = 0, held = 0;
    uint64_t passedAfterCut = 0; // passed once the cut was over
};

bool number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

bool readAddress(const std::string& text, sockaddr_in& address) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    double port;
    if (!number(text.c_str() + colon + 1, port) || port < 1 || port > 65535) return false;
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    return inet_pton(AF_INET, text.substr(0, colon).c_str(), &address.sin_addr) == 1;
}

int usage() {
    std::fprintf(stderr, "usage: link_relay --target=ADDRESS:PORT [--listen=PORT] [--delay-ms=MS] [--loss=F] "
                         "[--reorder=F] [--reorder-ms=MS] [--cut-at-ms=MS] [--cut-for-ms=MS] [--seed=N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    relay::LinkSetting setting;
    sockaddr_in target{};
    bool haveTarget = false;
    double listenPort = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos) return usage();
        const std::string name = arg.substr(0, equals), text = arg.substr(equals + 1);
        double value = 0;
        if (name == "--target") {
            if (!readAddress(text, target)) return usage();
            haveTarget = true;
            continue;
        }
        if (!number(text.c_str(), value) || value < 0) return usage();
        if (name == "--listen" && value <= 65535)
            listenPort = value;
        else if (name == "--delay-ms")
            setting.delayMs = static_cast<int64_t>(value);
        else if (name == "--loss" && value <= 1)
            setting.loss = value;
        else if (name == "--reorder" && value <= 1)
            setting.reorder = value;
        else if (name == "--reorder-ms")
            setting.reorderMs = static_cast<int64_t>(value);
        else if (name == "--cut-at-ms")
            setting.cutAtMs = static_cast<int64_t>(value);
        else if (name == "--cut-for-ms")
            setting.cutForMs = static_cast<int64_t>(value);
        else if (name == "--seed" && value <= 4294967295.0)
            setting.seed = static_cast<uint32_t>(value);
        else
            return usage();
    }
    if (!haveTarget) return usage();

    const int listening = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in here{};
    here.sin_family = AF_INET;
    here.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    here.sin_port = htons(static_cast<uint16_t>(listenPort));
    socklen_t length = sizeof here;
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 ||
        getsockname(listening, reinterpret_cast<sockaddr*>(&here), &length) != 0) {
        std::fprintf(stderr, "link_relay: cannot listen on UDP port %.0f: %s\n", listenPort,
                     std::strerror(errno));
        return 1;
    }
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    std::signal(SIGUSR1, askCut);
    std::fprintf(stderr, "link_relay: listening on UDP port %u\n", ntohs(here.sin_port));
    std::fflush(stderr);

    relay::Link link(setting);
    const auto started = Clock::now();
    auto nowMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    };
    std::vector<Sender> senders;
    senders.reserve(mostSenders);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> onTheWay;
    std::size_t bytesOnTheWay = 0;
    uint64_t order = 0;
    Tally tally[2]; // [0] toward the target, [1] back toward the senders
    std::vector<uint8_t> buffer(65536);

    auto take = [&](int from, bool towardTarget, const Sender* sender) {
        sockaddr_in source{};
        socklen_t size = sizeof source;
        const ssize_t got = recvfrom(from, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&source), &size);
        if (got < 0) return false;
        if (towardTarget) {
            for (const Sender& known : senders)
                if (known.address.sin_addr.s_addr == source.sin_addr.s_addr &&
                    known.address.sin_port == source.sin_port)
                    sender = &known;
            if (!sender) {
                if (senders.size() >= mostSenders) return true;
                Sender added;
                added.address = source;
                added.socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                if (added.socket < 0 ||
                    connect(added.socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
                    if (added.socket >= 0) close(added.socket);
                    return true;
                }
                senders.push_back(added);
                sender = &senders.back();
            }
        }
        Tally& counts = tally[towardTarget ? 0 : 1];
        ++counts.arrived;
        const relay::Fate fate = link.arrive(nowMs());
        counts.cut += fate.cut;
        counts.lost += fate.lost && !fate.cut;
        counts.held += fate.held;
        if (fate.lost || bytesOnTheWay + static_cast<std::size_t>(got) > mostBytesOnTheWay) return true;
        bytesOnTheWay += static_cast<std::size_t>(got);
        onTheWay.push({fate.dueMs, order++, towardTarget ? sender->socket : listening, towardTarget,
                       sender->address, std::vector<uint8_t>(buffer.begin(), buffer.begin() + got)});
        return true;
    };

    while (!stopping) {
        // The signal wakes the poll below; one that comes just before it is seen within a second.
        if (cutAsked) {
            cutAsked = 0;
            link.cutFrom(nowMs());
            std::fprintf(stderr, "link_relay: cut for %lld ms\n", static_cast<long long>(setting.cutForMs));
            std::fflush(stderr);
        }
        // What is due goes out, unless the cut took it on the way.
        while (!onTheWay.empty() && onTheWay.top().dueMs <= nowMs()) {
            const Pending& due = onTheWay.top();
            relay::Fate fate;
            fate.dueMs = due.dueMs;
            Tally& counts = tally[due.towardTarget ? 0 : 1];
            if (!link.passes(fate)) {
                ++counts.cut;
            } else {
                ++counts.passed;
                const relay::LinkSetting& now = link.setting();
                if (now.cutAtMs >= 0 && due.dueMs >= now.cutAtMs + now.cutForMs) ++counts.passedAfterCut;
                if (due.towardTarget)
                    send(due.socket, due.bytes.data(), due.bytes.size(), MSG_DONTWAIT);
                else
                    sendto(due.socket, due.bytes.data(), due.bytes.size(), MSG_DONTWAIT,
                           reinterpret_cast<const sockaddr*>(&due.to), sizeof due.to);
            }
            bytesOnTheWay -= due.bytes.size();
            onTheWay.pop();
        }
        std::vector<pollfd> watched{{listening, POLLIN, 0}};
        for (const Sender& sender : senders)
            watched.push_back({sender.socket, POLLIN, 0});
        const int timeout =
            onTheWay.empty() ? 1000 : static_cast<int>(std::max<int64_t>(0, onTheWay.top().dueMs - nowMs()));
        if (poll(watched.data(), watched.size(), timeout) <= 0) continue;
        const std::size_t known = senders.size();
        if (watched[0].revents & POLLIN)
            while (take(listening, true, nullptr)) {
            }
        for (std::size_t i = 0; i < known; ++i)
            if (watched[i + 1].revents & POLLIN)
                while (take(senders[i].socket, false, &senders[i])) {
                }
    }
    const char* ways[2] = {"toward the target", "back"};
    for (int way = 0; way < 2; ++way) {
        const std::string afterCut =
            link.setting().cutAtMs >= 0 ? " (" + std::to_string(tally[way].passedAfterCut) + " after the cut)"
                                        : "";
        std::fprintf(
            stderr, "link_relay: %s: %llu datagrams, %llu passed%s, %llu lost, %llu cut, %llu held back\n",
            ways[way], static_cast<unsigned long long>(tally[way].arrived),
            static_cast<unsigned long long>(tally[way].passed), afterCut.c_str(),
            static_cast<unsigned long long>(tally[way].lost), static_cast<unsigned long long>(tally[way].cut),
            static_cast<unsigned long long>(tally[way].held));
    }
    return 0;
}
