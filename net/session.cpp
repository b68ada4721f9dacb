// The session on ENet: one UDP socket, reliable ordered packets on one channel, one message a packet.
// A thread of the session keeps the connection alive on its own (acknowledgements, keep-alive,
// time-outs, messages held to go together), so that a machine busy in a box or a long turn is not
// taken for gone; what the messages mean is worked out only in the caller's calls, on its thread.
#include "net/session.h"

#include "net/protocol.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace net {
namespace {
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// A peer that acknowledges nothing for timeoutMaximum is gone, or for timeoutMinimum once its
// retries have backed off timeoutLimit times; keep-alive asks every pingInterval when nothing else
// goes. A killed machine is noticed within about three seconds. A connection that only paused (a
// network hiccup) costs little more: the joiner comes back by itself within a second.
constexpr enet_uint32 timeoutLimit = 32, timeoutMinimum = 1500, timeoutMaximum = 2500, pingInterval = 500;
// The joiner tries again this often while it has no connection.
constexpr auto retryEvery = std::chrono::seconds(1);
// Commands and digests wait this long after the first of them, so that a run of commands applied
// in quick succession travels as one packet; far below a tick of the match.
constexpr auto holdFor = Milliseconds(2);
// The session's thread looks at the connection this often while something it sent waits to be
// acknowledged (ENet resends it, or gives the peer up), and at least this often when all is quiet
// (keep-alive asks every pingInterval).
constexpr int busyWakeMs = 5, idleWakeMs = 250;
// The joiner, its old connection lingering after a rejoin, and machines greeting or being told why
// not. One slot is always kept free: when a newcomer takes the last but one, the machine that has
// been greeting longest is dropped, so that machines that never greet cannot keep the joiner out.
constexpr std::size_t peerSlots = 8;
// At most this many connections from one address: the joiner coming back while its old connection
// lingers, and no more.
constexpr std::size_t connectionsPerAddress = 2;
// A machine that connects must greet, and present the join code, within this.
constexpr auto greetingLimit = std::chrono::seconds(5);
// What may pile up unread before the machine that sends it is cut off; each event costs its bytes
// and this much besides, so that empty or tiny packets are not free.
constexpr std::size_t inboxLimit = 4 * maxMessageSize;
constexpr std::size_t eventCost = 128;
constexpr int eventsPerPump = 512;
// Commands of the other machine waiting to be taken, and digests waiting for their pair.
constexpr std::size_t waitingCommandsLimit = 4096;
constexpr std::size_t waitingDigestsLimit = 64;
// The other machine's digests are taken only for EndTurns this near to the war as it stands here:
// neither machine gets more than a turn or so ahead of the other.
constexpr uint32_t digestWindow = 16;
constexpr std::size_t waitingTalliesLimit = 64;
// A joiner that makes the host send its war again more often than this in this long is dropped: a
// person's game needs it after a load or a rare race, never many times in a row.
constexpr std::size_t warsAgainLimit = 5;
constexpr auto warsAgainWithin = std::chrono::seconds(10);

std::once_flag enetStarted;
bool enetReady = false;
bool startEnet() {
    std::call_once(enetStarted, [] {
        enetReady = enet_initialize() == 0;
        if (enetReady) std::atexit(enet_deinitialize);
    });
    return enetReady;
}

// One thread wakes another through an eventfd: a count written, read back to nothing.
void notify(int fd) {
    if (fd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void drain(int fd) {
    uint64_t count;
    [[maybe_unused]] const ssize_t read = ::read(fd, &count, sizeof count);
}

bool over(SessionState state) {
    return state == SessionState::PeerLeft || state == SessionState::Disagreed ||
           state == SessionState::Refused || state == SessionState::Finished;
}

// What the session's thread took off the connection, for the caller's thread to work out. Each
// connection gets a number of its own, so that a peer slot ENet hands on to a newcomer is not taken
// for the machine that had it.
struct Event {
    enum Type { Connected, Received, Disconnected } type;
    uint32_t connection; // 0: a connection attempt that never connected
    ENetPeer* peer;
    enet_uint32 data;
    std::vector<uint8_t> bytes;
};

class EnetSession final : public Session {
  public:
    EnetSession(bool host, const Versions& versions, std::string code)
        : host_(host), versions_(versions), code_(std::move(code)) {}
    ~EnetSession() override;

    bool listen(uint16_t port, std::string& why);
    bool connect(const std::string& address, uint16_t port, std::string& why);

    bool isHost() const override { return host_; }
    uint16_t port() const override { return port_; }
    const std::string& code() const override { return code_; }
    int roundTripMs() const override {
        std::lock_guard lock(mutex_);
        return roundTripMs_;
    }
    void service(int waitMs) override;
    SessionState state() const override {
        std::lock_guard lock(mutex_);
        return state_;
    }
    // Changed only in the caller's own calls, so the text stays as it is until its next call.
    const std::string& reason() const override {
        std::lock_guard lock(mutex_);
        return reason_;
    }
    void offer(const WarOffer& offer) override;
    bool takeOffer(WarOffer& offer) override;
    bool offered() const override {
        std::lock_guard lock(mutex_);
        return fresh_.has_value();
    }
    void applied(const Command& command, bool ours, int day, uint64_t digest) override;
    bool nextCommand(const War& war, Command& command) override;
    int disagreedDay() const override {
        std::lock_guard lock(mutex_);
        return disagreedDay_;
    }
    void leave() override;
    void finish() override;
    void sendTally(const Tally& tally) override;
    bool takeTally(Tally& tally) override;
    uint64_t bytesSent() const override {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    uint64_t bytesReceived() const override {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    // The connection, with the lock held.
    void start();
    void run();
    bool pump();
    void wake();
    ENetPeer* peerOf(uint32_t connection) const;
    void send(uint32_t connection, const Message& message);
    void hold(const Message& message);
    void sendHeld();
    void dropHeld();
    void refuse(ENetPeer* peer, const std::string& why);

    // What the messages mean, with the lock held, on the caller's thread.
    void work();
    void hostEvent(Event& event);
    void joinerEvent(Event& event);
    void fromJoiner(const Message& message);
    void fromHost(const Message& message);
    bool fromEither(const Message& message);
    Message greeting(MessageKind kind) const;
    void handshake(uint32_t connection, ENetPeer* peer, const uint8_t* data, std::size_t size);
    void seat(uint32_t connection, ENetPeer* peer);
    void cutOff(ENetPeer* peer);
    void dropLateGreetings();
    void hostConnected(ENetPeer* peer, enet_uint32 data);
    ENetPeer* longestGreeting(uint32_t but, const enet_uint32* address) const;
    void takeCommands(const Message& message);
    void takeDigest(const Message& message);
    void compareDigests();
    void sendWar();
    void sendWarAgain();
    static void warAcknowledged(ENetPacket* packet);
    void beginEpoch();
    void setState(SessionState state, std::string why);
    void retry();
    void looked();

    const bool host_;
    const Versions versions_;
    const std::string code_;
    uint16_t port_ = 0;
    int roundTripMs_ = -1;

    mutable std::mutex mutex_;
    std::thread thread_;
    bool stop_ = false;
    int wakeFd_ = -1;    // wakes the session's thread
    int arrivedFd_ = -1; // tells a caller waiting in service() that the thread took something in
    ENetHost* enet_ = nullptr;
    uint32_t connections_ = 0;
    std::map<ENetPeer*, uint32_t> connectionOf_;
    std::deque<Event> inbox_;
    std::size_t inboxBytes_ = 0;
    std::vector<Message> held_;
    bool holding_ = false;
    Clock::time_point holdUntil_;
    uint64_t sent_ = 0, received_ = 0;

    SessionState state_ = SessionState::Waiting;
    std::string reason_;
    // The host: the joiner, once it greeted; machines that connected and have not greeted yet.
    // The joiner: the host, once connected, and the attempt under way.
    uint32_t other_ = 0;
    // A machine connected to the host, until it has the joiner's seat: the handshake in order.
    struct Greeting {
        enum Stage {
            Hello, // it must greet first, with its versions
            Code,  // then present the join code
            Told,  // refused, and told why: whatever else it sends is dropped until it is gone
        } stage = Hello;
        Clock::time_point since;
    };
    std::map<uint32_t, Greeting> greeting_;
    ENetPeer* attempt_ = nullptr;
    ENetAddress address_{};
    struct Lookup {
        std::mutex mutex;
        std::string name;
        bool done = false, found = false;
        ENetAddress address{};
        int wakeFd = -1; // tells a caller waiting in service() that the lookup is over
        ~Lookup() {
            if (wakeFd >= 0) close(wakeFd);
        }
    };
    std::shared_ptr<Lookup> lookup_;
    Clock::time_point lastAttempt_;
    bool welcomed_ = false;
    bool left_ = false, finished_ = false, joinedOnce_ = false;

    // The war: the host's latest offer with every command applied since, or the war the joiner
    // was sent, kept up to date the same way; the epoch it belongs to.
    bool haveWar_ = false;
    WarOffer war_;
    uint32_t epoch_ = 0;
    bool epochSent_ = false; // the host: a joiner had the war of this epoch
    // The host: a War sent and not yet acknowledged (at most one is in flight); one more to send
    // once it is, the war as it stands then; when the last ones were sent again.
    bool warInFlight_ = false, warWanted_ = false;
    std::deque<Clock::time_point> warsAgain_;
    std::optional<WarOffer> fresh_;
    struct Waiting {
        uint32_t index;
        Command command;
    };
    std::deque<Waiting> incoming_;
    struct Digest {
        int32_t day;
        uint64_t digest;
    };
    std::map<uint32_t, Digest> ourDigests_, theirDigests_;
    int disagreedDay_ = 0;
    std::deque<Tally> tallies_;
};

EnetSession::~EnetSession() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake();
        thread_.join();
    }
    if (enet_) {
        // A clean goodbye: what was queued goes out first, and the other machine learns at once that
        // this one is gone, instead of after the time-out. Over a slow, lossy link the last message
        // (the host's Finish) may be lost and is sent again only after more than a round trip, so
        // the wait grows with the slowest peer's round trip, up to as long as a silent peer is
        // waited for anyway; on a quick link it is half a second, as a peer that never answers the
        // goodbye costs.
        sendHeld();
        bool waiting = false;
        enet_uint32 roundTrip = 0;
        for (const auto& [peer, connection] : connectionOf_) {
            enet_peer_disconnect_later(peer, 0);
            roundTrip = std::max(roundTrip, peer->roundTripTime);
            waiting = true;
        }
        if (attempt_ && !connectionOf_.count(attempt_)) enet_peer_reset(attempt_);
        const auto until =
            Clock::now() + Milliseconds(std::min<enet_uint32>(500 + 8 * roundTrip, timeoutMaximum));
        ENetEvent event;
        while (waiting && Clock::now() < until && enet_host_service(enet_, &event, 10) >= 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) connectionOf_.erase(event.peer);
            waiting = !connectionOf_.empty();
        }
        enet_host_destroy(enet_);
    }
    if (wakeFd_ >= 0) close(wakeFd_);
    if (arrivedFd_ >= 0) close(arrivedFd_);
}

bool EnetSession::listen(uint16_t port, std::string& why) {
    if (!startEnet()) {
        why = "the network library could not start";
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    enet_ = enet_host_create(&address, peerSlots, 1, 0, 0);
    if (!enet_) {
        why = "cannot listen on UDP port " + std::to_string(port) + " (another program may be using it)";
        return false;
    }
    ENetAddress bound{};
    port_ = enet_socket_get_address(enet_->socket, &bound) == 0 ? bound.port : port;
    start();
    return true;
}

bool EnetSession::connect(const std::string& address, uint16_t port, std::string& why) {
    if (!startEnet()) {
        why = "the network library could not start";
        return false;
    }
    enet_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!enet_) {
        why = "cannot open a UDP socket";
        return false;
    }
    std::lock_guard lock(mutex_);
    start();
    // The name is looked up on a thread of its own, which may outlive the session: a lookup can
    // take seconds, and neither the caller nor the session's end waits for it.
    lookup_ = std::make_shared<Lookup>();
    lookup_->name = address;
    lookup_->wakeFd = dup(arrivedFd_);
    std::thread([lookup = lookup_, port] {
        ENetAddress found{};
        const bool ok = !lookup->name.empty() && enet_address_set_host(&found, lookup->name.c_str()) == 0;
        found.port = port;
        {
            std::lock_guard lock(lookup->mutex);
            lookup->done = true;
            lookup->found = ok;
            lookup->address = found;
        }
        notify(lookup->wakeFd);
    }).detach();
    return true;
}

// The joiner: once the host's name is looked up, the first attempt, or the end of the join.
void EnetSession::looked() {
    std::lock_guard lock(lookup_->mutex);
    if (!lookup_->done) return;
    if (lookup_->found) {
        address_ = lookup_->address;
        retry();
    } else {
        setState(SessionState::Refused, "cannot find the machine " + lookup_->name);
    }
    lookup_.reset();
}

void EnetSession::start() {
    enet_->maximumPacketSize = maxMessageSize;
    enet_->maximumWaitingData = 2 * maxMessageSize;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    arrivedFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

// The session's thread: wakes when a datagram comes in, when held messages are due, when the
// caller asks, and for ENet's own clocks (resending, keep-alive, time-outs).
void EnetSession::run() {
    for (;;) {
        int timeout = idleWakeMs;
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            if (pump()) timeout = 0;
            if (holding_ && Clock::now() >= holdUntil_) sendHeld();
            for (ENetPeer* peer = enet_->peers; peer < enet_->peers + enet_->peerCount; ++peer)
                if (!enet_list_empty(&peer->sentReliableCommands) ||
                    !enet_list_empty(&peer->outgoingCommands))
                    timeout = std::min(timeout, busyWakeMs);
            if (holding_) {
                const auto left = std::chrono::ceil<Milliseconds>(holdUntil_ - Clock::now()).count();
                timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(left, timeout)));
            }
        }
        pollfd fds[2] = {{enet_->socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        poll(fds, 2, timeout);
        if (fds[1].revents & POLLIN) drain(wakeFd_);
    }
}

void EnetSession::wake() {
    notify(wakeFd_);
}

// Everything ENet has for us, into the inbox; the traffic counted.
bool EnetSession::pump() {
    ENetEvent event;
    bool any = false;
    // A flood must not hold the lock, and with it the game's screen: at most this many events a
    // call, the rest at the next.
    int events = 0;
    while (events < eventsPerPump && enet_host_service(enet_, &event, 0) > 0) {
        any = true;
        ++events;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            if (host_) {
                hostConnected(event.peer, event.data);
                break;
            }
            const uint32_t connection = ++connections_;
            connectionOf_[event.peer] = connection;
            enet_peer_timeout(event.peer, timeoutLimit, timeoutMinimum, timeoutMaximum);
            enet_peer_ping_interval(event.peer, pingInterval);
            inbox_.push_back({Event::Connected, connection, event.peer, event.data, {}});
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const auto found = connectionOf_.find(event.peer);
            const std::size_t size = event.packet->dataLength;
            const uint32_t connection = found == connectionOf_.end() ? 0 : found->second;
            if (connection == 0) {
                // A machine already let go.
            } else if (size == 0) {
                // No message is empty: not a machine of this game.
                cutOff(event.peer);
            } else if (host_ && connection != other_) {
                // A machine greeting: worked out here and now, whatever screen the game is on.
                if (greeting_.count(connection)) handshake(connection, event.peer, event.packet->data, size);
            } else if (inboxBytes_ + size + eventCost <= inboxLimit) {
                inboxBytes_ += size + eventCost;
                inbox_.push_back({Event::Received, connection, event.peer, 0,
                                  std::vector<uint8_t>(event.packet->data, event.packet->data + size)});
            } else {
                // Only the other machine's messages wait in the inbox: it floods faster than the
                // game reads, and is cut off.
                cutOff(event.peer);
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const auto found = connectionOf_.find(event.peer);
            const uint32_t connection = found == connectionOf_.end() ? 0 : found->second;
            if (found != connectionOf_.end()) connectionOf_.erase(found);
            greeting_.erase(connection);
            // The host hears only of its joiner's; the joiner of every attempt's.
            if (!host_ || (connection != 0 && connection == other_))
                inbox_.push_back({Event::Disconnected, connection, event.peer, 0, {}});
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    if (ENetPeer* peer = peerOf(other_); peer && peer->state == ENET_PEER_STATE_CONNECTED)
        roundTripMs_ = static_cast<int>(peer->roundTripTime);
    sent_ += enet_->totalSentData;
    received_ += enet_->totalReceivedData;
    enet_->totalSentData = enet_->totalReceivedData = 0;
    if (host_) {
        dropLateGreetings();
        if (warWanted_ && !warInFlight_) sendWar();
    }
    if (any && std::this_thread::get_id() == thread_.get_id()) notify(arrivedFd_);
    return events == eventsPerPump;
}

// The machine that has been greeting longest, of those from the address given (or of all), but
// the connection given; null when there is none.
ENetPeer* EnetSession::longestGreeting(uint32_t but, const enet_uint32* address) const {
    ENetPeer* longest = nullptr;
    Clock::time_point since;
    for (const auto& [connection, greeting] : greeting_) {
        ENetPeer* peer = peerOf(connection);
        if (!peer || connection == but || (address && peer->address.host != *address)) continue;
        if (!longest || greeting.since < since) {
            longest = peer;
            since = greeting.since;
        }
    }
    return longest;
}

// A machine connects to the host: one without the game's mark is dropped at once. A third from one
// address takes the place of the one of them that has been greeting longest (only one can hold the
// seat), and the machine greeting longest makes way when the slots run short.
void EnetSession::hostConnected(ENetPeer* peer, enet_uint32 data) {
    if (data != connectionMark) {
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    std::size_t sameAddress = 0;
    for (const auto& [other, number] : connectionOf_)
        if (other->address.host == peer->address.host) ++sameAddress;
    if (sameAddress >= connectionsPerAddress) {
        ENetPeer* longest = longestGreeting(0, &peer->address.host);
        if (!longest) {
            enet_peer_disconnect_now(peer, 0);
            return;
        }
        cutOff(longest);
    }
    const uint32_t connection = ++connections_;
    connectionOf_[peer] = connection;
    enet_peer_timeout(peer, timeoutLimit, timeoutMinimum, timeoutMaximum);
    enet_peer_ping_interval(peer, pingInterval);
    greeting_[connection] = {Greeting::Hello, Clock::now()};
    if (connectionOf_.size() + 1 >= peerSlots)
        if (ENetPeer* longest = longestGreeting(connection, nullptr)) cutOff(longest);
}

// Lets a machine go at once, without a word.
void EnetSession::cutOff(ENetPeer* peer) {
    const auto found = connectionOf_.find(peer);
    if (found == connectionOf_.end()) return;
    const uint32_t connection = found->second;
    connectionOf_.erase(found);
    greeting_.erase(connection);
    enet_peer_disconnect_now(peer, 0);
    if (connection == other_) inbox_.push_back({Event::Disconnected, connection, peer, 0, {}});
}

void EnetSession::dropLateGreetings() {
    const auto now = Clock::now();
    std::vector<ENetPeer*> late;
    for (const auto& [connection, greeting] : greeting_)
        if (now - greeting.since > greetingLimit)
            if (ENetPeer* peer = peerOf(connection)) late.push_back(peer);
    for (ENetPeer* peer : late)
        cutOff(peer);
}

// One message of a machine greeting: Hello first, with both versions the host's own, then the join
// code; anything else, or anything out of order, and it is dropped. Told why when the versions or
// the code differ; seated when all is right.
void EnetSession::handshake(uint32_t connection, ENetPeer* peer, const uint8_t* data, std::size_t size) {
    Greeting& greeting = greeting_[connection];
    if (greeting.stage == Greeting::Told) return;
    Message message;
    const bool read = decodeMessage(data, size, message);
    if (read && greeting.stage == Greeting::Hello && message.kind == MessageKind::Hello) {
        const Versions theirs{message.protocol, message.text};
        if (theirs != versions_) {
            // The host goes on waiting for a machine of its own versions.
            refuse(peer, versionsDiffer(theirs, versions_));
            greeting.stage = Greeting::Told;
        } else {
            greeting.stage = Greeting::Code;
        }
    } else if (read && greeting.stage == Greeting::Code && message.kind == MessageKind::Code) {
        if (normalCode(message.text) != code_) {
            refuse(peer, "The join code is wrong.");
            greeting.stage = Greeting::Told;
        } else if (finished_ || over(state_)) {
            refuse(peer, "This war is over.");
            greeting.stage = Greeting::Told;
        } else {
            seat(connection, peer);
        }
    } else {
        // Not a machine of this game, or one that does not greet first.
        cutOff(peer);
    }
}

// The machine with the code takes the joiner's seat, at once: a joiner coming back before the host
// has seen its old connection drop takes the seat from it.
void EnetSession::seat(uint32_t connection, ENetPeer* peer) {
    greeting_.erase(connection);
    if (ENetPeer* old = peerOf(other_)) {
        connectionOf_.erase(old);
        enet_peer_disconnect_now(old, 0);
    }
    other_ = connection;
    dropHeld();
    send(other_, greeting(MessageKind::Welcome));
    // The caller's thread sets the state when it works the inbox out.
    inbox_.push_back({Event::Connected, connection, peer, 0, {}});
    // A joiner coming back gets the war as it stands in an epoch of its own: whatever it sent in the
    // last one, before the drop, is void.
    if (haveWar_) {
        if (epochSent_) beginEpoch();
        sendWar();
    }
}

ENetPeer* EnetSession::peerOf(uint32_t connection) const {
    if (connection == 0) return nullptr;
    for (const auto& [peer, number] : connectionOf_)
        if (number == connection) return peer;
    return nullptr;
}

void EnetSession::send(uint32_t connection, const Message& message) {
    sendHeld();
    ENetPeer* peer = peerOf(connection);
    if (!peer) return;
    const std::vector<uint8_t> bytes = encodeMessage(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(enet_);
}

// Commands and digests wait a moment for the ones that follow, and go together.
void EnetSession::hold(const Message& message) {
    if (!held_.empty() && message.kind == MessageKind::Commands) {
        Message& last = held_.back();
        if (last.kind == MessageKind::Commands && last.epoch == message.epoch &&
            last.index + last.commands.size() == message.index &&
            last.commands.size() + message.commands.size() <= maxCommandsPerMessage) {
            last.commands.insert(last.commands.end(), message.commands.begin(), message.commands.end());
            if (Clock::now() >= holdUntil_) sendHeld();
            return;
        }
    }
    held_.push_back(message);
    if (!holding_) {
        holding_ = true;
        holdUntil_ = Clock::now() + holdFor;
        wake();
    } else if (Clock::now() >= holdUntil_) {
        // Due: sent from here rather than waiting for the session's thread to be given the processor.
        sendHeld();
    }
}

void EnetSession::sendHeld() {
    holding_ = false;
    if (held_.empty()) return;
    ENetPeer* peer = peerOf(other_);
    for (const Message& message : held_) {
        if (!peer) break;
        const std::vector<uint8_t> bytes = encodeMessage(message);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    }
    held_.clear();
    enet_host_flush(enet_);
}

void EnetSession::dropHeld() {
    held_.clear();
    holding_ = false;
}

void EnetSession::refuse(ENetPeer* peer, const std::string& why) {
    Message refusal;
    refusal.kind = MessageKind::Refusal;
    refusal.text = why.substr(0, maxReasonText);
    const std::vector<uint8_t> bytes = encodeMessage(refusal);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    enet_peer_disconnect_later(peer, 0);
    enet_host_flush(enet_);
}

void EnetSession::setState(SessionState state, std::string why) {
    state_ = state;
    reason_ = std::move(why);
}

// A caller that waits watches the socket itself, so that what comes in reaches it without a
// hand-over from the session's thread; it also hears when the thread took something in first.
void EnetSession::service(int waitMs) {
    std::unique_lock lock(mutex_);
    pump();
    const auto until = Clock::now() + Milliseconds(waitMs);
    while (inbox_.empty() && waitMs > 0) {
        const auto left = std::chrono::ceil<Milliseconds>(until - Clock::now()).count();
        if (left <= 0) break;
        lock.unlock();
        pollfd fds[2] = {{enet_->socket, POLLIN, 0}, {arrivedFd_, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(left));
        lock.lock();
        if (fds[1].revents & POLLIN) drain(arrivedFd_);
        pump();
    }
    work();
    if (holding_ && Clock::now() >= holdUntil_) sendHeld();
}

// The inbox worked out, and what time alone decides: greetings that never came, the joiner's next try.
void EnetSession::work() {
    while (!inbox_.empty()) {
        Event event = std::move(inbox_.front());
        inbox_.pop_front();
        if (event.type == Event::Received) inboxBytes_ -= event.bytes.size() + eventCost;
        if (host_)
            hostEvent(event);
        else
            joinerEvent(event);
    }
    const auto now = Clock::now();
    if (lookup_) looked();
    if (!host_ && !lookup_ && other_ == 0 && !left_ && !over(state_) && now - lastAttempt_ >= retryEvery) {
        retry();
    }
}

void EnetSession::retry() {
    if (attempt_) enet_peer_reset(attempt_);
    attempt_ = enet_host_connect(enet_, &address_, 1, connectionMark);
    if (attempt_) enet_peer_timeout(attempt_, timeoutLimit, timeoutMinimum, timeoutMaximum);
    lastAttempt_ = Clock::now();
    wake();
}

// What the session's thread passes on from the joiner: its seat taken, its messages, its drop.
void EnetSession::hostEvent(Event& event) {
    if (event.connection == 0 || event.connection != other_) return; // one that has since made way
    switch (event.type) {
    case Event::Connected:
        joinedOnce_ = true;
        if (!over(state_)) setState(SessionState::Playing, "");
        return;
    case Event::Disconnected:
        other_ = 0;
        dropHeld();
        if (state_ == SessionState::Playing)
            setState(SessionState::PeerGone, "The connection to the other machine dropped.");
        return;
    case Event::Received:
        break;
    }
    // Anything from the joiner that is not a message changes nothing: dropped. A command lost this
    // way shows as the next one's index, which is refused, and the war is sent again.
    Message message;
    if (decodeMessage(event.bytes.data(), event.bytes.size(), message)) fromJoiner(message);
}

// The Hello a joiner greets with, or the host's Welcome: the versions this machine runs.
Message EnetSession::greeting(MessageKind kind) const {
    Message message;
    message.kind = kind;
    message.protocol = versions_.protocol;
    message.text = versions_.game;
    return message;
}

// What either machine sends in a war: its commands, its digests, its leaving and the arena's tallies.
// False for any other message.
bool EnetSession::fromEither(const Message& message) {
    switch (message.kind) {
    case MessageKind::Commands:
        takeCommands(message);
        return true;
    case MessageKind::Digest:
        takeDigest(message);
        return true;
    case MessageKind::Leave:
        if (!over(state_)) setState(SessionState::PeerLeft, "The other player left the war.");
        return true;
    case MessageKind::Tally:
        if (tallies_.size() < waitingTalliesLimit) tallies_.push_back(message.tally);
        return true;
    default:
        return false;
    }
}

void EnetSession::fromJoiner(const Message& message) {
    fromEither(message); // the host's own messages mean nothing coming from the joiner
}

void EnetSession::joinerEvent(Event& event) {
    switch (event.type) {
    case Event::Connected:
        if (event.peer != attempt_) return;
        other_ = event.connection;
        welcomed_ = false;
        send(other_, greeting(MessageKind::Hello));
        {
            Message code;
            code.kind = MessageKind::Code;
            code.text = code_;
            send(other_, code);
        }
        return;
    case Event::Disconnected:
        if (event.peer == attempt_ && (event.connection == 0 || event.connection == other_)) {
            attempt_ = nullptr;
            other_ = 0;
            welcomed_ = false;
            dropHeld();
            if (!over(state_) && haveWar_)
                setState(SessionState::PeerGone, "The connection to the host dropped.");
        }
        return;
    case Event::Received:
        break;
    }
    Message message;
    if (event.connection != other_ || !decodeMessage(event.bytes.data(), event.bytes.size(), message)) return;
    fromHost(message);
}

void EnetSession::fromHost(const Message& message) {
    if (over(state_)) return;
    if (message.kind == MessageKind::Refusal) {
        setState(SessionState::Refused, message.text);
        if (ENetPeer* peer = peerOf(other_)) enet_peer_disconnect(peer, 0);
        return;
    }
    if (message.kind == MessageKind::Welcome) {
        const Versions theirs{message.protocol, message.text};
        if (theirs != versions_) {
            setState(SessionState::Refused, versionsDiffer(versions_, theirs));
            if (ENetPeer* peer = peerOf(other_)) enet_peer_disconnect(peer, 0);
            return;
        }
        welcomed_ = true;
        return;
    }
    if (!welcomed_) return;
    switch (message.kind) {
    case MessageKind::War:
        epoch_ = message.epoch;
        war_ = message.offer;
        haveWar_ = true;
        fresh_ = message.offer;
        incoming_.clear();
        dropHeld();
        ourDigests_.clear();
        theirDigests_.clear();
        setState(SessionState::Playing, "");
        break;
    case MessageKind::Finish:
        setState(SessionState::Finished, "The host has no more wars.");
        break;
    default:
        fromEither(message);
        break;
    }
}

void EnetSession::takeCommands(const Message& message) {
    // Commands of an earlier war, or of the war before it was sent again, are void.
    if (!haveWar_ || message.epoch != epoch_) return;
    for (std::size_t i = 0; i < message.commands.size(); ++i)
        incoming_.push_back({message.index + static_cast<uint32_t>(i), message.commands[i]});
    if (incoming_.size() > waitingCommandsLimit) {
        incoming_.clear();
        if (host_) sendWarAgain();
    }
}

void EnetSession::takeDigest(const Message& message) {
    if (!haveWar_ || message.epoch != epoch_) return;
    const uint32_t ours = static_cast<uint32_t>(war_.record.digests.size());
    if (message.endTurn > ours + digestWindow || message.endTurn + digestWindow < ours) return;
    theirDigests_[message.endTurn] = {message.day, message.digest};
    // The farthest ahead go first: the next to be compared stay.
    while (theirDigests_.size() > waitingDigestsLimit)
        theirDigests_.erase(std::prev(theirDigests_.end()));
    compareDigests();
}

void EnetSession::compareDigests() {
    for (auto ours = ourDigests_.begin(); ours != ourDigests_.end();) {
        const auto theirs = theirDigests_.find(ours->first);
        if (theirs == theirDigests_.end()) {
            ++ours;
            continue;
        }
        if (ours->second.day != theirs->second.day || ours->second.digest != theirs->second.digest) {
            disagreedDay_ = ours->second.day;
            setState(SessionState::Disagreed,
                     "The two machines disagree about the war (day " + std::to_string(disagreedDay_) + ").");
        }
        theirDigests_.erase(theirs);
        ours = ourDigests_.erase(ours);
    }
}

void EnetSession::beginEpoch() {
    ++epoch_;
    epochSent_ = false;
    incoming_.clear();
    dropHeld();
    ourDigests_.clear();
    theirDigests_.clear();
}

void EnetSession::sendWar() {
    if (other_ == 0 || !haveWar_) return;
    if (warInFlight_) {
        warWanted_ = true;
        return;
    }
    ENetPeer* peer = peerOf(other_);
    if (!peer) return;
    sendHeld();
    Message war;
    war.kind = MessageKind::War;
    war.epoch = epoch_;
    war.offer = war_;
    const std::vector<uint8_t> bytes = encodeMessage(war);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    // ENet lets the packet go once the joiner acknowledged all of it (or the connection is gone).
    packet->userData = this;
    packet->freeCallback = warAcknowledged;
    warInFlight_ = true;
    warWanted_ = false;
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(enet_);
    epochSent_ = true;
}

// Called by ENet with the lock held, from within the connection's calls.
void EnetSession::warAcknowledged(ENetPacket* packet) {
    static_cast<EnetSession*>(packet->userData)->warInFlight_ = false;
}

// The joiner's war is not the host's: it gets the host's again in a new epoch, and what it sent for
// the other one is void. One that forces this more often than a person's game could is dropped.
void EnetSession::sendWarAgain() {
    const auto now = Clock::now();
    while (!warsAgain_.empty() && now - warsAgain_.front() > warsAgainWithin)
        warsAgain_.pop_front();
    warsAgain_.push_back(now);
    beginEpoch();
    if (warsAgain_.size() > warsAgainLimit) {
        warsAgain_.clear();
        if (ENetPeer* peer = peerOf(other_)) cutOff(peer);
        return;
    }
    sendWar();
}

void EnetSession::offer(const WarOffer& offer) {
    std::lock_guard lock(mutex_);
    if (!host_ || finished_) return;
    war_ = offer;
    haveWar_ = true;
    beginEpoch();
    sendWar();
}

bool EnetSession::takeOffer(WarOffer& offer) {
    std::lock_guard lock(mutex_);
    if (!fresh_) return false;
    offer = std::move(*fresh_);
    fresh_.reset();
    return true;
}

void EnetSession::applied(const Command& command, bool ours, int day, uint64_t digest) {
    std::lock_guard lock(mutex_);
    // A command of a war the host has since sent again belongs to no war the host knows.
    if (!haveWar_ || fresh_) return;
    const uint32_t index = static_cast<uint32_t>(war_.record.commands.size());
    war_.record.commands.push_back(command);
    // The host seats its joiner on the session's thread, a moment before the state says so.
    const bool sending = other_ != 0 && !over(state_) && (host_ || welcomed_);
    if (ours && sending) {
        Message run;
        run.kind = MessageKind::Commands;
        run.epoch = epoch_;
        run.index = index;
        run.commands = {command};
        hold(run);
    }
    if (command.kind != CommandKind::EndTurn) return;
    war_.record.digests.push_back(digest);
    const uint32_t endTurn = static_cast<uint32_t>(war_.record.digests.size());
    ourDigests_[endTurn] = {day, digest};
    while (ourDigests_.size() > waitingDigestsLimit)
        ourDigests_.erase(ourDigests_.begin());
    if (sending) {
        Message sum;
        sum.kind = MessageKind::Digest;
        sum.epoch = epoch_;
        sum.endTurn = endTurn;
        sum.day = day;
        sum.digest = digest;
        hold(sum);
    }
    if (state_ == SessionState::Playing) compareDigests();
}

bool EnetSession::nextCommand(const War& war, Command& command) {
    std::lock_guard lock(mutex_);
    if (state_ != SessionState::Playing || !haveWar_ || fresh_ || incoming_.empty()) return false;
    const Waiting next = incoming_.front();
    const int theirSide = host_ ? war_.remoteSide : 1 - war_.remoteSide;
    const bool fits = next.index == war_.record.commands.size() && war.warEnd == WarEnd::GoingOn &&
                      war.currentPlayer == theirSide && commandFits(war, next.command) &&
                      checkCommand(war, next.command);
    if (fits) {
        incoming_.pop_front();
        command = next.command;
        return true;
    }
    if (host_) {
        sendWarAgain();
    } else {
        // The host is the authority: a command of its that this war refuses means the two wars differ.
        disagreedDay_ = war.day;
        setState(SessionState::Disagreed,
                 "The two machines disagree about the war (day " + std::to_string(war.day) + ").");
    }
    return false;
}

void EnetSession::leave() {
    std::lock_guard lock(mutex_);
    left_ = true;
    if (other_ == 0) return;
    Message leave;
    leave.kind = MessageKind::Leave;
    send(other_, leave);
    if (ENetPeer* peer = peerOf(other_)) enet_peer_disconnect_later(peer, 0);
}

void EnetSession::finish() {
    std::lock_guard lock(mutex_);
    if (!host_) return;
    finished_ = true;
    haveWar_ = false;
    if (other_ == 0) return;
    Message finish;
    finish.kind = MessageKind::Finish;
    send(other_, finish);
}

void EnetSession::sendTally(const Tally& tally) {
    std::lock_guard lock(mutex_);
    if (other_ == 0) return;
    Message message;
    message.kind = MessageKind::Tally;
    message.tally = tally;
    send(other_, message);
}

bool EnetSession::takeTally(Tally& tally) {
    std::lock_guard lock(mutex_);
    if (tallies_.empty()) return false;
    tally = std::move(tallies_.front());
    tallies_.pop_front();
    return true;
}
} // namespace

std::unique_ptr<Session> Session::host(uint16_t port, std::string& why, const Versions& versions,
                                       const std::string& code) {
    if (!code.empty() && !validCode(code)) {
        why = "a join code is letters and digits, 1 to " + std::to_string(maxCodeLength) + " of them";
        return nullptr;
    }
    auto session =
        std::make_unique<EnetSession>(true, versions, code.empty() ? madeUpCode() : normalCode(code));
    if (!session->listen(port, why)) return nullptr;
    return session;
}

std::unique_ptr<Session> Session::join(const std::string& address, uint16_t port, const std::string& code,
                                       std::string& why, const Versions& versions) {
    auto session = std::make_unique<EnetSession>(false, versions, normalCode(code));
    if (!session->connect(address, port, why)) return nullptr;
    return session;
}
} // namespace net
