// The turn rules of a war between host and joiner: the war as both machines play it, its epochs, the
// index of every command, the host's checks of the joiner's commands, the digests after each EndTurn
// and the war sent again. No connection, no thread and no clock here: each call is handed the
// messages that came and the time where a rule needs it, and answers with what to send and the state
// to enter, so that a test can play both machines' parts message by message.
#pragma once

#include "net/protocol.h"

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace net {
// A war that is over stays over: no message of the other machine changes that.
bool warOver(SessionState state);

// What the turn rules ask for after a call.
struct TurnAnswer {
    // To the other machine, in order: this machine's commands and digests, which may wait a moment
    // for those that follow and travel together.
    std::vector<Message> send;
    // A new epoch began: what waits to be sent belongs to the old one and is dropped.
    bool newEpoch = false;
    // The host: send the joiner the war as it stands (warMessage), once it can be sent.
    bool sendWar = false;
    // The host: let the joiner go, it forced the war again more often than a person's game could.
    bool cutOff = false;
    // The host: to every watcher, in order, every command the war applied (either side's) and the
    // digest after every EndTurn; they may wait a moment and travel together.
    std::vector<Message> watch;
    // The host: send every watcher the war as it stands (watchMessage): a new war was offered.
    bool watchWar = false;
    // The state the session enters, and why.
    std::optional<SessionState> enter;
    std::string why;
};

class Turns {
  public:
    using Clock = std::chrono::steady_clock;

    // Commands of the other machine waiting to be taken, and digests waiting for their pair.
    static constexpr std::size_t waitingCommandsLimit = 4096;
    static constexpr std::size_t waitingDigestsLimit = 64;
    // The other machine's digests are taken only for EndTurns this near to the war as it stands here:
    // neither machine gets more than a turn or so ahead of the other.
    static constexpr uint32_t digestWindow = 16;
    // A joiner that makes the host send its war again more often than this in this long is dropped:
    // a person's game needs it after a load or a rare race, never many times in a row.
    static constexpr std::size_t warsAgainLimit = 5;
    static constexpr auto warsAgainWithin = std::chrono::seconds(10);

    // A watcher keeps this many of the host's digests: it may be far behind, taking a long war while
    // the commands that follow it come.
    static constexpr std::size_t watcherDigestsLimit = 1u << 14;

    // The host's rules, the joiner's, or a watcher's: a watcher takes the host's war and every
    // command of both sides as the joiner does, checks them and compares the digests, and sends none.
    explicit Turns(bool host, bool watcher = false) : host_(host), watcher_(!host && watcher) {}

    // The host: a new war (a new war, a war loaded) in a new epoch, to be sent to the joiner.
    TurnAnswer offer(const WarOffer& offer);
    // The host: a joiner took its seat, the first or one coming back. It gets the war as it stands,
    // in an epoch of its own once a joiner had the war of this one: whatever the last one sent before
    // the drop is void.
    TurnAnswer seated();
    // The host: the War message of the war as it stands, noted as sent to the joiner.
    Message warMessage();
    // The host: the War message of the war as it stands for a watcher, in the watchers' own epoch,
    // which only a new offer begins: a joiner sent the war again changes nothing for them.
    Message watchMessage() const;
    // The host: there are no more wars.
    void finish();
    bool finished() const { return finished_; }

    // A message of the other machine once the handshake is over (Commands, Digest, Leave; on the
    // joiner War and Finish too), with the state the session is in.
    TurnAnswer received(const Message& message, SessionState state, Clock::time_point now);
    // A command this machine applied (ours, or one nextCommand gave), with the day and digest after
    // it when it is an EndTurn. Digests are compared only while the war is being played.
    TurnAnswer applied(const Command& command, bool ours, int day, uint64_t digest, SessionState state);
    // The other machine's next command when it passes the checks against the war as it stands; when
    // one does not, the host answers with its war again, and the joiner enters Disagreed.
    bool nextCommand(const War& war, SessionState state, Clock::time_point now, Command& command,
                     TurnAnswer& answer);

    // The joiner: a war the host sent, not taken yet.
    bool takeOffer(WarOffer& offer);
    bool offered() const { return fresh_.has_value(); }
    // Commands of the other machine wait to be taken.
    bool waiting() const { return !incoming_.empty(); }

    bool haveWar() const { return haveWar_; }
    uint32_t epoch() const { return epoch_; }
    int disagreedDay() const { return disagreedDay_; }

  private:
    struct Waiting {
        uint32_t index;
        Command command;
    };
    struct Digest {
        int32_t day;
        uint64_t digest;
    };

    void beginEpoch(TurnAnswer& answer);
    void sendWarAgain(Clock::time_point now, TurnAnswer& answer);
    void takeCommands(const Message& message, Clock::time_point now, TurnAnswer& answer);
    void takeDigest(const Message& message, TurnAnswer& answer);
    void compareDigests(TurnAnswer& answer);
    void disagree(int day, TurnAnswer& answer);

    const bool host_;
    const bool watcher_;
    bool finished_ = false;
    uint32_t watchEpoch_ = 0; // the host: the epoch of the war its watchers follow
    // The war: the host's latest offer with every command applied since, or the war the joiner was
    // sent, kept up to date the same way; the epoch it belongs to.
    bool haveWar_ = false;
    WarOffer war_;
    uint32_t epoch_ = 0;
    bool epochSent_ = false; // the host: a joiner had the war of this epoch
    std::deque<Clock::time_point> warsAgain_;
    std::optional<WarOffer> fresh_;
    std::deque<Waiting> incoming_;
    std::map<uint32_t, Digest> ourDigests_, theirDigests_;
    int disagreedDay_ = 0;
};
} // namespace net
