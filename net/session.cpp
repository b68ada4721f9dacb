// The session on ENet: the connection (net/connection.h), which moves messages and knows no war,
// joined with the turn rules (net/turns.h), which know the war and no connection. What came in is
// worked out only in the caller's calls, on its thread; the connection's thread asks the session
// only what a joiner taking its seat needs.
#include "net/session.h"

#include "net/connection.h"
#include "net/turns.h"

#include <deque>

namespace net {
namespace {
// The other machine's notes waiting to be taken.
constexpr std::size_t waitingNotesLimit = 64;

class EnetSession final : public Session {
  public:
    EnetSession(bool host, const Versions& versions, std::string code, bool watching = false)
        : turns_(host, watching), connection_(host, versions, std::move(code),
                                              {[this] { return !turns_.finished() && !warOver(state_); },
                                               [this] { answer(turns_.seated()); }, [this] { pumped(); },
                                               [this](uint32_t watcher) { watcherSeated(watcher); }},
                                              watching),
          watching_(watching) {}

    bool listen(uint16_t port, std::string& why) { return connection_.listen(port, why); }
    bool connect(const std::string& address, uint16_t port, std::string& why) {
        return connection_.connect(address, port, why);
    }

    bool isHost() const override { return connection_.isHost(); }
    uint16_t port() const override { return connection_.port(); }
    const std::string& code() const override { return connection_.code(); }
    bool isWatcher() const override { return watching_; }
    int watchers() const override {
        std::lock_guard lock(connection_.mutex());
        return connection_.isHost() ? static_cast<int>(connection_.watchers()) : watchersTold_;
    }
    int roundTripMs() const override {
        std::lock_guard lock(connection_.mutex());
        return connection_.roundTripMs();
    }
    void service(int waitMs) override;
    SessionState state() const override {
        std::lock_guard lock(connection_.mutex());
        return state_;
    }
    // Changed only in the caller's own calls, so the text stays as it is until its next call.
    const std::string& reason() const override {
        std::lock_guard lock(connection_.mutex());
        return reason_;
    }
    void offer(const WarOffer& offer) override;
    bool takeOffer(WarOffer& offer) override {
        std::lock_guard lock(connection_.mutex());
        return turns_.takeOffer(offer);
    }
    bool offered() const override {
        std::lock_guard lock(connection_.mutex());
        return turns_.offered();
    }
    void applied(const Command& command, bool ours, int day, uint64_t digest) override;
    bool nextCommand(const War& war, Command& command) override;
    int disagreedDay() const override {
        std::lock_guard lock(connection_.mutex());
        return turns_.disagreedDay();
    }
    void leave() override;
    void finish() override;
    void sendNote(const std::vector<uint8_t>& note) override;
    bool takeNote(std::vector<uint8_t>& note) override;
    uint64_t bytesSent() const override {
        std::lock_guard lock(connection_.mutex());
        return connection_.bytesSent();
    }
    uint64_t bytesReceived() const override {
        std::lock_guard lock(connection_.mutex());
        return connection_.bytesReceived();
    }

  private:
    // With the lock held.
    void told(Connection::Event& event);
    void answer(const TurnAnswer& answer);
    void sendWar();
    void pumped();
    void watcherSeated(uint32_t watcher);
    void tellWatchers();
    void setState(SessionState state, std::string why) {
        state_ = state;
        reason_ = std::move(why);
    }

    // The turn rules and the session's state go before the connection, so that they outlive its
    // thread, which asks them when a joiner takes its seat.
    Turns turns_;
    SessionState state_ = SessionState::Waiting;
    std::string reason_;
    bool left_ = false;
    // The host: a War is wanted once the one in flight is acknowledged, the war as it stands then.
    bool warWanted_ = false;
    std::deque<std::vector<uint8_t>> notes_;
    // How many watch: the host's count last told (-1: to be told again, to a machine just seated);
    // the joiner's and a watcher's, as the host told it.
    int watchersTold_ = 0;
    Connection connection_;
    const bool watching_;
};

void EnetSession::service(int waitMs) {
    std::unique_lock lock(connection_.mutex());
    connection_.wait(lock, waitMs);
    // A watcher reads on only once the commands it was sent are taken: a war that follows them must
    // not take their place before the war they end is played to its end. What piles up meanwhile is
    // bounded as the joiner's is; past that bound the host is let go, and the watcher comes back for
    // the war afresh.
    auto reading = [&] { return !watching_ || !turns_.waiting(); };
    Connection::Event event;
    while (reading() && connection_.next(event))
        told(event);
    connection_.tend(!left_ && !warOver(state_));
    while (reading() && connection_.next(event))
        told(event);
    if (connection_.isHost()) tellWatchers();
    connection_.sendDue();
}

// The host: the joiner and every watcher hear how many watch whenever that changes, and whenever a
// machine takes its seat.
void EnetSession::tellWatchers() {
    const int watching = static_cast<int>(connection_.watchers());
    if (watching == watchersTold_) return;
    watchersTold_ = watching;
    Message message;
    message.kind = MessageKind::Watching;
    message.watchers = static_cast<uint32_t>(watching);
    if (connection_.ready() && !warOver(state_)) connection_.send(message);
    connection_.sendWatchers(message);
}

// What the connection tells of the other machine, worked out.
void EnetSession::told(Connection::Event& event) {
    switch (event.type) {
    case Connection::Event::Seated:
        if (!warOver(state_)) setState(SessionState::Playing, "");
        watchersTold_ = -1;
        return;
    case Connection::Event::Dropped:
        if (connection_.isHost() ? state_ == SessionState::Playing : !warOver(state_) && turns_.haveWar())
            setState(SessionState::PeerGone, connection_.isHost()
                                                 ? "The connection to the other machine dropped."
                                                 : "The connection to the host dropped.");
        return;
    case Connection::Event::Refused:
        if (warOver(state_)) return;
        setState(SessionState::Refused, event.why);
        connection_.hangUp();
        return;
    case Connection::Event::Received:
        break;
    }
    if (event.message.kind == MessageKind::Watching) {
        if (!connection_.isHost()) watchersTold_ = static_cast<int>(event.message.watchers);
        return;
    }
    if (event.message.kind == MessageKind::Note) {
        if (connection_.isHost() || !warOver(state_))
            if (notes_.size() < waitingNotesLimit) notes_.push_back(std::move(event.message.note));
        return;
    }
    answer(turns_.received(event.message, state_, Turns::Clock::now()));
}

// What the turn rules asked for.
void EnetSession::answer(const TurnAnswer& answer) {
    if (answer.newEpoch) connection_.dropHeld();
    if (!answer.send.empty() && connection_.ready() && !warOver(state_))
        for (const Message& message : answer.send)
            connection_.hold(message);
    for (const Message& message : answer.watch)
        connection_.holdForWatchers(message);
    if (answer.cutOff) connection_.cutOff();
    if (answer.sendWar) sendWar();
    if (answer.watchWar && turns_.haveWar()) connection_.sendWatchers(turns_.watchMessage());
    if (answer.enter) {
        // The watchers see the joiner leave as the host sees it.
        if (connection_.isHost() && *answer.enter == SessionState::PeerLeft && !warOver(state_)) {
            Message leave;
            leave.kind = MessageKind::Leave;
            connection_.sendWatchers(leave);
        }
        setState(*answer.enter, answer.why);
    }
}

// The host: a watcher took its seat; it gets the war as it stands, then follows it.
void EnetSession::watcherSeated(uint32_t watcher) {
    if (turns_.haveWar() && !turns_.finished()) connection_.sendWatcher(watcher, turns_.watchMessage());
    watchersTold_ = -1;
}

// At most one War in flight: the next waits for the joiner to acknowledge it, and goes as the war
// then stands.
void EnetSession::sendWar() {
    if (!connection_.connected() || !turns_.haveWar()) return;
    if (connection_.inFlight()) {
        warWanted_ = true;
        return;
    }
    if (!connection_.canSendNow()) return;
    connection_.sendOneAtATime(turns_.warMessage());
    warWanted_ = false;
}

void EnetSession::pumped() {
    if (connection_.isHost() && warWanted_ && !connection_.inFlight()) sendWar();
}

void EnetSession::offer(const WarOffer& offer) {
    std::lock_guard lock(connection_.mutex());
    answer(turns_.offer(offer));
}

void EnetSession::applied(const Command& command, bool ours, int day, uint64_t digest) {
    std::lock_guard lock(connection_.mutex());
    answer(turns_.applied(command, ours, day, digest, state_));
}

bool EnetSession::nextCommand(const War& war, Command& command) {
    std::lock_guard lock(connection_.mutex());
    TurnAnswer refused;
    const bool next = turns_.nextCommand(war, state_, Turns::Clock::now(), command, refused);
    answer(refused);
    return next;
}

void EnetSession::leave() {
    std::lock_guard lock(connection_.mutex());
    left_ = true;
    Message leave;
    leave.kind = MessageKind::Leave;
    if (connection_.isHost()) connection_.sendWatchers(leave);
    if (!connection_.connected()) return;
    connection_.send(leave);
    connection_.hangUpLater();
}

void EnetSession::finish() {
    std::lock_guard lock(connection_.mutex());
    if (!connection_.isHost()) return;
    turns_.finish();
    Message finish;
    finish.kind = MessageKind::Finish;
    connection_.sendWatchers(finish);
    if (!connection_.connected()) return;
    connection_.send(finish);
}

void EnetSession::sendNote(const std::vector<uint8_t>& note) {
    std::lock_guard lock(connection_.mutex());
    // A watcher only greets and leaves.
    if (watching_ || !connection_.connected() || note.size() > maxNoteSize) return;
    Message message;
    message.kind = MessageKind::Note;
    message.note = note;
    connection_.send(message);
}

bool EnetSession::takeNote(std::vector<uint8_t>& note) {
    std::lock_guard lock(connection_.mutex());
    if (notes_.empty()) return false;
    note = std::move(notes_.front());
    notes_.pop_front();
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

std::unique_ptr<Session> Session::watch(const std::string& address, uint16_t port, const std::string& code,
                                        std::string& why, const Versions& versions) {
    auto session = std::make_unique<EnetSession>(false, versions, normalCode(code), true);
    if (!session->connect(address, port, why)) return nullptr;
    return session;
}
} // namespace net
