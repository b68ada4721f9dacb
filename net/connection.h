// The connection between two machines of a war, on ENet: it moves messages and knows no war. One UDP
// socket, reliable ordered packets on one channel, one message a packet, a thread of its own that
// keeps the connection alive, the inbox of what came, and the handshake each machine goes through
// (Hello, then the join code, then told why not or seated) with every defence against a stranger who
// reaches the host's port. What the messages of a war mean is the turn rules' (net/turns.h).
#pragma once

#include "net/protocol.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

namespace net {
class Connection {
  public:
    using Clock = std::chrono::steady_clock;

    // What the owner answers the connection, asked with the lock held, on either thread.
    struct Owner {
        // The host: whether a machine with the right versions and code may still take the seat ("This
        // war is over." when not).
        std::function<bool()> seatOpen;
        // The host: a machine took the seat; the first thing sent to it was the Welcome.
        std::function<void()> seated;
        // After every look at the socket, on either thread.
        std::function<void()> pumped;
        // The host: a watcher took a watcher's seat (the connection's number); it was sent the Welcome.
        std::function<void(uint32_t)> watching;
    };

    // What the caller's thread is told, in order.
    struct Event {
        enum Type {
            Seated,   // the host: a machine took the joiner's seat (its state changes now)
            Received, // a message of the other machine, once its handshake is over
            Dropped,  // the other machine's connection (the joiner's: any attempt's) is gone
            Refused,  // the joiner: the host refused it, or its versions differ, or the host's name
                      // cannot be found; the reason in why
        } type;
        Message message;
        std::string why;
    };

    // Watchers beside the joiner, and how far behind one may fall: what it has not acknowledged,
    // beyond the last war it was sent, before it is let go.
    static constexpr std::size_t watcherLimit = maxWatchers;
    static constexpr std::size_t watcherBacklog = 1u << 20;

    // watching: this machine is a watcher; it presents the code as one (Watch in place of Code).
    Connection(bool host, const Versions& versions, std::string code, Owner owner, bool watching = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool listen(uint16_t port, std::string& why);
    bool connect(const std::string& address, uint16_t port, std::string& why);

    bool isHost() const { return host_; }
    uint16_t port() const { return port_; }
    const std::string& code() const { return code_; }
    // The lock every call below is made with, and the owner's hooks are asked with.
    std::mutex& mutex() const { return mutex_; }

    // Reads what came in, waiting up to waitMs for something (the lock is let go meanwhile).
    void wait(std::unique_lock<std::mutex>& lock, int waitMs);
    // The next thing the caller's thread is told; false when there is none.
    bool next(Event& event);
    // What time alone decides on the joiner: the host's name looked up, the next try while there is
    // no connection (when tryAgain). May have something more for next().
    void tend(bool tryAgain);
    // Held messages that are due go out.
    void sendDue();

    // The other machine: the joiner, once seated; the host, once connected (and welcomed: ready).
    bool connected() const { return other_ != 0; }
    bool ready() const { return other_ != 0 && (host_ || welcomed_); }
    // To the other machine now, after whatever is held.
    void send(const Message& message);
    // Commands and digests wait a moment for the ones that follow, and go together.
    void hold(const Message& message);
    void dropHeld();
    // The host's watchers: messages for all of them wait and go with the joiner's; a war goes to
    // all of them at once, after what waits, or to the one that just took its seat. One that falls
    // watcherBacklog behind is let go.
    void holdForWatchers(const Message& message);
    void sendWatchers(const Message& message);
    void sendWatcher(uint32_t connection, const Message& message);
    std::size_t watchers() const { return watchers_.size(); }
    // One message at a time to the other machine: until it has acknowledged all of it, inFlight().
    // False when there is no other machine to send it to.
    bool canSendNow() const;
    void sendOneAtATime(const Message& message);
    bool inFlight() const { return inFlight_; }
    // The other machine is let go: at once without a word, or once what was sent has gone.
    void cutOff();
    void hangUp();
    void hangUpLater();

    int roundTripMs() const { return roundTripMs_; }
    uint64_t bytesSent() const { return sent_; }
    uint64_t bytesReceived() const { return received_; }

  private:
    // What the connection's thread took off the socket, for the caller's thread. Each connection
    // gets a number of its own, so that a peer slot ENet hands on to a newcomer is not taken for
    // the machine that had it.
    struct Arrival {
        enum Type { Connected, Received, Disconnected } type;
        uint32_t connection; // 0: a connection attempt that never connected
        ENetPeer* peer;
        std::vector<uint8_t> bytes;
    };
    // A machine connected to the host, until it has the joiner's seat: the handshake in order.
    struct Greeting {
        enum Stage {
            Hello, // it must greet first, with its versions
            Code,  // then present the join code
            Told,  // refused, and told why: whatever else it sends is dropped until it is gone
        } stage = Hello;
        Clock::time_point since;
    };
    struct Lookup;

    void start();
    void run();
    bool pump();
    void wake();
    ENetPeer* peerOf(uint32_t connection) const;
    void sendHeld();
    // A Commands message that follows the last one held (same epoch, the next index, room left) is
    // added to it: true when it was.
    static bool joinsLastHeld(std::vector<Message>& held, const Message& message);
    // The held messages go out holdFor after the first of a run, or now when that is past.
    void startHolding();
    void refuse(ENetPeer* peer, const std::string& why);
    Message greeting(MessageKind kind) const;
    void handshake(uint32_t connection, ENetPeer* peer, const uint8_t* data, std::size_t size);
    void seat(uint32_t connection, ENetPeer* peer);
    void cutOff(ENetPeer* peer);
    void dropLateGreetings();
    void hostConnected(ENetPeer* peer, uint32_t data);
    ENetPeer* longestGreeting(uint32_t but, const uint32_t* address) const;
    bool joinerArrival(Arrival& arrival, Event& event);
    void looked();
    void retry();
    static void acknowledged(ENetPacket* packet);
    static void watcherAcknowledged(ENetPacket* packet);
    void toWatcher(uint32_t connection, const std::vector<uint8_t>& bytes, bool war);
    void watcherSaid(ENetPeer* peer, const uint8_t* data, std::size_t size);
    struct WatcherPacket;
    // A watcher: what it has not acknowledged yet, and how much may be.
    struct Watcher {
        std::size_t unacknowledged = 0;
        std::size_t allowed = watcherBacklog;
    };

    const bool host_;
    const bool watching_;
    const Versions versions_;
    const std::string code_;
    const Owner owner_;
    uint16_t port_ = 0;
    int roundTripMs_ = -1;

    mutable std::mutex mutex_;
    std::thread thread_;
    bool stop_ = false;
    int wakeFd_ = -1;    // wakes the connection's thread
    int arrivedFd_ = -1; // tells a caller waiting in wait() that the thread took something in
    ENetHost* enet_ = nullptr;
    uint32_t connections_ = 0;
    std::map<ENetPeer*, uint32_t> connectionOf_;
    std::deque<Arrival> inbox_;
    std::size_t inboxBytes_ = 0;
    std::vector<Message> held_;
    bool holding_ = false;
    Clock::time_point holdUntil_;
    bool inFlight_ = false;
    uint64_t sent_ = 0, received_ = 0;
    std::deque<Event> told_; // what the joiner's lookup decided, for next()

    // The host: the joiner, once it greeted; machines that connected and have not greeted yet.
    // The joiner: the host, once connected, and the attempt under way.
    uint32_t other_ = 0;
    std::map<uint32_t, Greeting> greeting_;
    std::map<uint32_t, Watcher> watchers_;
    std::vector<Message> watchHeld_;
    ENetPeer* attempt_ = nullptr;
    std::shared_ptr<Lookup> lookup_;
    uint32_t addressHost_ = 0;
    uint16_t addressPort_ = 0;
    Clock::time_point lastAttempt_;
    bool welcomed_ = false;
};
} // namespace net
