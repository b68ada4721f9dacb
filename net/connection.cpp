// The connection on ENet. Its thread keeps the connection alive on its own (acknowledgements,
// keep-alive, time-outs, messages held to go together), so that a machine busy in a box or a long
// turn is not taken for gone, and on the host serves the port from the moment it opens: a machine
// that has not taken the seat never waits for the game. What the seated machine's messages are is
// told to the caller's thread, in its own calls.
#include "net/connection.h"

#include "net/joincode.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>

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
// The connection's thread looks at the socket this often while something it sent waits to be
// acknowledged (ENet resends it, or gives the peer up), and at least this often when all is quiet
// (keep-alive asks every pingInterval).
constexpr int busyWakeMs = 5, idleWakeMs = 250;
// The joiner, its old connection lingering after a rejoin, machines greeting or being told why not,
// and the watchers (at most Connection::watcherLimit, so that eight slots are never theirs). One slot
// is always kept free: when a newcomer takes the last but one, the machine that has been greeting
// longest is dropped, so that machines that never greet cannot keep the joiner out.
constexpr std::size_t peerSlots = 16;
// At most this many connections from one address besides its watchers: the joiner coming back while
// its old connection lingers, and no more.
constexpr std::size_t connectionsPerAddress = 2;
// A machine that connects must greet, and present the join code, within this.
constexpr auto greetingLimit = std::chrono::seconds(5);
// What may pile up unread before the machine that sends it is cut off; each arrival costs its bytes
// and this much besides, so that empty or tiny packets are not free.
constexpr std::size_t inboxLimit = 4 * maxMessageSize;
constexpr std::size_t eventCost = 128;
constexpr int eventsPerPump = 512;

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
} // namespace

// The joiner's lookup of the host's name, on a thread of its own that may outlive the connection.
struct Connection::Lookup {
    std::mutex mutex;
    std::string name;
    bool done = false, found = false;
    ENetAddress address{};
    int wakeFd = -1; // tells a caller waiting in wait() that the lookup is over
    ~Lookup() {
        if (wakeFd >= 0) close(wakeFd);
    }
};

// What a packet to a watcher carries, so that its acknowledgement is counted against that watcher.
struct Connection::WatcherPacket {
    Connection* connection;
    uint32_t watcher;
};

Connection::Connection(bool host, const Versions& versions, std::string code, Owner owner, bool watching)
    : host_(host), watching_(!host && watching), versions_(versions), code_(std::move(code)),
      owner_(std::move(owner)) {}

Connection::~Connection() {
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

bool Connection::listen(uint16_t port, std::string& why) {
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
    std::lock_guard lock(mutex_);
    start();
    return true;
}

bool Connection::connect(const std::string& address, uint16_t port, std::string& why) {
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
    // The name is looked up on a thread of its own, which may outlive the connection: a lookup can
    // take seconds, and neither the caller nor the connection's end waits for it.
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
void Connection::looked() {
    std::lock_guard lock(lookup_->mutex);
    if (!lookup_->done) return;
    if (lookup_->found) {
        addressHost_ = lookup_->address.host;
        addressPort_ = lookup_->address.port;
        retry();
    } else {
        told_.push_back({Event::Refused, {}, "cannot find the machine " + lookup_->name});
    }
    lookup_.reset();
}

void Connection::start() {
    enet_->maximumPacketSize = maxMessageSize;
    enet_->maximumWaitingData = 2 * maxMessageSize;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    arrivedFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

// The connection's thread: wakes when a datagram comes in, when held messages are due, when the
// caller asks, and for ENet's own clocks (resending, keep-alive, time-outs).
void Connection::run() {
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

void Connection::wake() {
    notify(wakeFd_);
}

// Everything ENet has for us, into the inbox; the traffic counted.
bool Connection::pump() {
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
            inbox_.push_back({Arrival::Connected, connection, event.peer, {}});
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
            } else if (host_ && watchers_.count(connection)) {
                // A watcher: worked out here, it never waits for the game.
                watcherSaid(event.peer, event.packet->data, size);
            } else if (host_ && connection != other_) {
                // A machine greeting: worked out here and now, whatever screen the game is on.
                if (greeting_.count(connection)) handshake(connection, event.peer, event.packet->data, size);
            } else if (inboxBytes_ + size + eventCost <= inboxLimit) {
                inboxBytes_ += size + eventCost;
                inbox_.push_back({Arrival::Received, connection, event.peer,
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
            watchers_.erase(connection);
            // The host hears only of its joiner's; the joiner of every attempt's.
            if (!host_ || (connection != 0 && connection == other_))
                inbox_.push_back({Arrival::Disconnected, connection, event.peer, {}});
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
    if (host_) dropLateGreetings();
    if (owner_.pumped) owner_.pumped();
    if (any && std::this_thread::get_id() == thread_.get_id()) notify(arrivedFd_);
    return events == eventsPerPump;
}

// The machine that has been greeting longest, of those from the address given (or of all), but
// the connection given; null when there is none.
ENetPeer* Connection::longestGreeting(uint32_t but, const uint32_t* address) const {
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
void Connection::hostConnected(ENetPeer* peer, uint32_t data) {
    if (data != connectionMark) {
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    std::size_t sameAddress = 0;
    for (const auto& [other, number] : connectionOf_)
        if (other->address.host == peer->address.host && !watchers_.count(number)) ++sameAddress;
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
void Connection::cutOff(ENetPeer* peer) {
    const auto found = connectionOf_.find(peer);
    if (found == connectionOf_.end()) return;
    const uint32_t connection = found->second;
    connectionOf_.erase(found);
    greeting_.erase(connection);
    watchers_.erase(connection);
    enet_peer_disconnect_now(peer, 0);
    if (connection == other_) inbox_.push_back({Arrival::Disconnected, connection, peer, {}});
}

void Connection::cutOff() {
    if (ENetPeer* peer = peerOf(other_)) cutOff(peer);
}

void Connection::hangUp() {
    if (ENetPeer* peer = peerOf(other_)) enet_peer_disconnect(peer, 0);
}

void Connection::hangUpLater() {
    if (ENetPeer* peer = peerOf(other_)) enet_peer_disconnect_later(peer, 0);
}

void Connection::dropLateGreetings() {
    const auto now = Clock::now();
    std::vector<ENetPeer*> late;
    for (const auto& [connection, greeting] : greeting_)
        if (now - greeting.since > greetingLimit)
            if (ENetPeer* peer = peerOf(connection)) late.push_back(peer);
    for (ENetPeer* peer : late)
        cutOff(peer);
}

// The Hello a joiner greets with, or the host's Welcome: the versions this machine runs.
Message Connection::greeting(MessageKind kind) const {
    Message message;
    message.kind = kind;
    message.protocol = versions_.protocol;
    message.text = versions_.game;
    return message;
}

// One message of a machine greeting: Hello first, with both versions the host's own, then the join
// code; anything else, or anything out of order, and it is dropped. Told why when the versions or
// the code differ; seated when all is right.
void Connection::handshake(uint32_t connection, ENetPeer* peer, const uint8_t* data, std::size_t size) {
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
    } else if (read && greeting.stage == Greeting::Code &&
               (message.kind == MessageKind::Code || message.kind == MessageKind::Watch)) {
        const bool watcher = message.kind == MessageKind::Watch;
        if (normalCode(message.text) != code_) {
            refuse(peer, "The join code is wrong.");
            greeting.stage = Greeting::Told;
        } else if (owner_.seatOpen && !owner_.seatOpen()) {
            refuse(peer, "This war is over.");
            greeting.stage = Greeting::Told;
        } else if (watcher && watchers_.size() >= watcherLimit) {
            refuse(peer, "This war has as many watchers as it takes (" + std::to_string(watcherLimit) + ").");
            greeting.stage = Greeting::Told;
        } else if (watcher) {
            // What waits for the watchers already seated belongs to the war this one is sent whole.
            sendHeld();
            greeting_.erase(connection);
            watchers_[connection] = {};
            const std::vector<uint8_t> welcome = encodeMessage(this->greeting(MessageKind::Welcome));
            toWatcher(connection, welcome, false);
            if (owner_.watching) owner_.watching(connection);
            enet_host_flush(enet_);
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
void Connection::seat(uint32_t connection, ENetPeer* peer) {
    greeting_.erase(connection);
    if (ENetPeer* old = peerOf(other_)) {
        connectionOf_.erase(old);
        enet_peer_disconnect_now(old, 0);
    }
    other_ = connection;
    dropHeld();
    send(greeting(MessageKind::Welcome));
    // The caller's thread changes the state when it is told.
    inbox_.push_back({Arrival::Connected, connection, peer, {}});
    if (owner_.seated) owner_.seated();
}

void Connection::refuse(ENetPeer* peer, const std::string& why) {
    Message refusal;
    refusal.kind = MessageKind::Refusal;
    refusal.text = why.substr(0, maxReasonText);
    const std::vector<uint8_t> bytes = encodeMessage(refusal);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    enet_peer_disconnect_later(peer, 0);
    enet_host_flush(enet_);
}

ENetPeer* Connection::peerOf(uint32_t connection) const {
    if (connection == 0) return nullptr;
    for (const auto& [peer, number] : connectionOf_)
        if (number == connection) return peer;
    return nullptr;
}

void Connection::send(const Message& message) {
    sendHeld();
    ENetPeer* peer = peerOf(other_);
    if (!peer) return;
    const std::vector<uint8_t> bytes = encodeMessage(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(enet_);
}

bool Connection::canSendNow() const {
    return peerOf(other_) != nullptr;
}

void Connection::sendOneAtATime(const Message& message) {
    ENetPeer* peer = peerOf(other_);
    if (!peer) return;
    sendHeld();
    const std::vector<uint8_t> bytes = encodeMessage(message);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    // ENet lets the packet go once the other machine acknowledged all of it (or the connection is gone).
    packet->userData = this;
    packet->freeCallback = acknowledged;
    inFlight_ = true;
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    enet_host_flush(enet_);
}

// Called by ENet with the lock held, from within the connection's calls.
void Connection::acknowledged(ENetPacket* packet) {
    static_cast<Connection*>(packet->userData)->inFlight_ = false;
}

void Connection::hold(const Message& message) {
    if (joinsLastHeld(held_, message)) {
        if (Clock::now() >= holdUntil_) sendHeld();
        return;
    }
    held_.push_back(message);
    startHolding();
}

bool Connection::joinsLastHeld(std::vector<Message>& held, const Message& message) {
    if (held.empty() || message.kind != MessageKind::Commands) return false;
    Message& last = held.back();
    if (last.kind != MessageKind::Commands || last.epoch != message.epoch ||
        last.index + last.commands.size() != message.index ||
        last.commands.size() + message.commands.size() > maxCommandsPerMessage)
        return false;
    last.commands.insert(last.commands.end(), message.commands.begin(), message.commands.end());
    return true;
}

void Connection::startHolding() {
    if (!holding_) {
        holding_ = true;
        holdUntil_ = Clock::now() + holdFor;
        wake();
    } else if (Clock::now() >= holdUntil_) {
        // Due: sent from here rather than waiting for the connection's thread to be given the processor.
        sendHeld();
    }
}

void Connection::sendHeld() {
    holding_ = false;
    if (held_.empty() && watchHeld_.empty()) return;
    ENetPeer* peer = peerOf(other_);
    for (const Message& message : held_) {
        if (!peer) break;
        const std::vector<uint8_t> bytes = encodeMessage(message);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    }
    held_.clear();
    if (!watchHeld_.empty()) {
        std::vector<Message> held = std::move(watchHeld_);
        watchHeld_.clear();
        std::vector<uint32_t> all;
        for (const auto& [connection, watcher] : watchers_)
            all.push_back(connection);
        for (const Message& message : held) {
            const std::vector<uint8_t> bytes = encodeMessage(message);
            for (uint32_t connection : all)
                toWatcher(connection, bytes, false);
        }
    }
    enet_host_flush(enet_);
}

void Connection::dropHeld() {
    held_.clear();
    holding_ = !watchHeld_.empty();
}

void Connection::holdForWatchers(const Message& message) {
    if (watchers_.empty()) return;
    if (joinsLastHeld(watchHeld_, message)) return;
    watchHeld_.push_back(message);
    startHolding();
}

void Connection::sendWatchers(const Message& message) {
    sendHeld();
    if (watchers_.empty()) return;
    const std::vector<uint8_t> bytes = encodeMessage(message);
    std::vector<uint32_t> all;
    for (const auto& [connection, watcher] : watchers_)
        all.push_back(connection);
    for (uint32_t connection : all)
        toWatcher(connection, bytes, message.kind == MessageKind::War);
    enet_host_flush(enet_);
}

void Connection::sendWatcher(uint32_t connection, const Message& message) {
    toWatcher(connection, encodeMessage(message), message.kind == MessageKind::War);
    enet_host_flush(enet_);
}

// One message to one watcher, counted until it acknowledges it. A watcher that has more than its
// allowance waiting (a war, and watcherBacklog beyond it) has fallen too far behind, or never reads:
// it is let go, and its machine comes back for the war afresh if it still can.
void Connection::toWatcher(uint32_t connection, const std::vector<uint8_t>& bytes, bool war) {
    const auto found = watchers_.find(connection);
    ENetPeer* peer = peerOf(connection);
    if (found == watchers_.end() || !peer) return;
    Watcher& watcher = found->second;
    if (war) watcher.allowed = bytes.size() + watcherBacklog;
    if (watcher.unacknowledged + bytes.size() > watcher.allowed) {
        cutOff(peer);
        return;
    }
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    watcher.unacknowledged += bytes.size();
    packet->userData = new WatcherPacket{this, connection};
    packet->freeCallback = watcherAcknowledged;
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

// Called by ENet with the lock held (or in the connection's end), once the watcher acknowledged the
// packet or is gone.
void Connection::watcherAcknowledged(ENetPacket* packet) {
    auto* sent = static_cast<WatcherPacket*>(packet->userData);
    const auto found = sent->connection->watchers_.find(sent->watcher);
    if (found != sent->connection->watchers_.end())
        found->second.unacknowledged -= std::min(found->second.unacknowledged, packet->dataLength);
    delete sent;
}

// A watcher's only message once seated is Leave; anything else and it is let go at once.
void Connection::watcherSaid(ENetPeer* peer, const uint8_t* data, std::size_t size) {
    Message message;
    const auto found = connectionOf_.find(peer);
    if (decodeMessage(data, size, message) && message.kind == MessageKind::Leave) {
        watchers_.erase(found->second);
        enet_peer_disconnect_later(peer, 0);
        return;
    }
    cutOff(peer);
}

void Connection::sendDue() {
    if (holding_ && Clock::now() >= holdUntil_) sendHeld();
}

// A caller that waits watches the socket itself, so that what comes in reaches it without a
// hand-over from the connection's thread; it also hears when the thread took something in first.
void Connection::wait(std::unique_lock<std::mutex>& lock, int waitMs) {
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
}

bool Connection::next(Event& event) {
    while (!inbox_.empty() || !told_.empty()) {
        if (!told_.empty()) {
            event = std::move(told_.front());
            told_.pop_front();
            return true;
        }
        Arrival arrival = std::move(inbox_.front());
        inbox_.pop_front();
        if (arrival.type == Arrival::Received) inboxBytes_ -= arrival.bytes.size() + eventCost;
        if (!host_) {
            if (joinerArrival(arrival, event)) return true;
            continue;
        }
        // The host hears of its joiner: its seat taken, its messages, its drop.
        if (arrival.connection == 0 || arrival.connection != other_) continue; // one that has since made way
        switch (arrival.type) {
        case Arrival::Connected:
            event = {Event::Seated, {}, {}};
            return true;
        case Arrival::Disconnected:
            other_ = 0;
            dropHeld();
            event = {Event::Dropped, {}, {}};
            return true;
        case Arrival::Received:
            // Anything from the joiner that is not a message changes nothing: dropped. A command lost
            // this way shows as the next one's index, which is refused, and the war is sent again.
            event = {Event::Received, {}, {}};
            if (decodeMessage(arrival.bytes.data(), arrival.bytes.size(), event.message)) return true;
            break;
        }
    }
    return false;
}

// The joiner's side of the handshake: Hello and the code once connected, then the host's Welcome
// with its versions, or its Refusal. Nothing else of the host's counts before the Welcome.
bool Connection::joinerArrival(Arrival& arrival, Event& event) {
    switch (arrival.type) {
    case Arrival::Connected:
        if (arrival.peer != attempt_) return false;
        other_ = arrival.connection;
        welcomed_ = false;
        send(greeting(MessageKind::Hello));
        {
            Message code;
            code.kind = watching_ ? MessageKind::Watch : MessageKind::Code;
            code.text = code_;
            send(code);
        }
        return false;
    case Arrival::Disconnected:
        if (arrival.peer != attempt_ || (arrival.connection != 0 && arrival.connection != other_))
            return false;
        attempt_ = nullptr;
        other_ = 0;
        welcomed_ = false;
        dropHeld();
        event = {Event::Dropped, {}, {}};
        return true;
    case Arrival::Received:
        break;
    }
    Message message;
    if (arrival.connection != other_ || !decodeMessage(arrival.bytes.data(), arrival.bytes.size(), message))
        return false;
    if (message.kind == MessageKind::Refusal) {
        event = {Event::Refused, {}, message.text};
        return true;
    }
    if (message.kind == MessageKind::Welcome) {
        const Versions theirs{message.protocol, message.text};
        if (theirs != versions_) {
            event = {Event::Refused, {}, versionsDiffer(versions_, theirs)};
            return true;
        }
        welcomed_ = true;
        return false;
    }
    if (!welcomed_) return false;
    event = {Event::Received, std::move(message), {}};
    return true;
}

void Connection::tend(bool tryAgain) {
    if (host_) return;
    if (lookup_) {
        looked();
        if (!told_.empty()) return;
    }
    if (!lookup_ && other_ == 0 && tryAgain && Clock::now() - lastAttempt_ >= retryEvery) retry();
}

void Connection::retry() {
    if (attempt_) enet_peer_reset(attempt_);
    ENetAddress address{};
    address.host = addressHost_;
    address.port = addressPort_;
    attempt_ = enet_host_connect(enet_, &address, 1, connectionMark);
    if (attempt_) enet_peer_timeout(attempt_, timeoutLimit, timeoutMinimum, timeoutMaximum);
    lastAttempt_ = Clock::now();
    wake();
}
} // namespace net
