// A war between two machines: the connection between the host, which holds the war and is its
// authority, and the machine that joins it. Plain C++ on the rules, without a screen: the match and
// the arena drive it alike, once a tick or in a loop. How the messages look and what is checked where
// is told in docs/network.md; net/connection.h moves the messages and net/turns.h holds the turn
// rules, and the session joins the two.
#pragma once

#include "net/joincode.h"
#include "net/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace net {
class Session {
  public:
    // The host listens on the port given, on every address of this machine, and takes only a machine
    // that presents its join code (the one given, or one made up when it is empty); the joiner
    // connects to the address and port and presents the code. Null, with the reason in one line,
    // when that cannot be done (a port in use, a code that is not letters and digits).
    static std::unique_ptr<Session> host(uint16_t port, std::string& why, const Versions& versions = {},
                                         const std::string& code = {});
    static std::unique_ptr<Session> join(const std::string& address, uint16_t port, const std::string& code,
                                         std::string& why, const Versions& versions = {});
    // A watcher connects as the joiner does and presents the code as a watcher: it is sent the war as
    // it stands, then every command of both sides and every digest as the host applies them. It
    // checks each command and compares each digest as the joiner does (takeOffer, nextCommand,
    // applied with ours false), and sends nothing but its greeting and Leave.
    static std::unique_ptr<Session> watch(const std::string& address, uint16_t port, const std::string& code,
                                          std::string& why, const Versions& versions = {});
    virtual ~Session() = default;

    virtual bool isHost() const = 0;
    virtual bool isWatcher() const { return false; }
    // The host: how many watch the war now (at most 8).
    virtual int watchers() const { return 0; }
    // The host: the port it listens on (the one the system chose, when it was asked for port 0).
    virtual uint16_t port() const = 0;
    // The host's join code; the joiner's, as it presents it. Upper case.
    virtual const std::string& code() const {
        static const std::string none;
        return none;
    }
    // The last round trip to the other machine in milliseconds; -1 while there is none yet.
    virtual int roundTripMs() const { return -1; }
    // Sends what is queued and reads what came in; waits up to waitMs for something to come in
    // (0: never blocks, the match's once-a-tick call).
    virtual void service(int waitMs = 0) = 0;
    virtual SessionState state() const = 0;
    // Why the session refused or stopped, as the game shows it: both versions on a mismatch, "This
    // war already has two players." to a third machine, and so on.
    virtual const std::string& reason() const = 0;

    // The host: the war the joining machine plays, sent now when one is there and again to any that
    // comes back. A new offer (a new war, a war loaded) begins a new epoch: commands the joiner sent
    // for the old one are dropped.
    virtual void offer(const WarOffer& offer) = 0;
    // The joiner: a war the host sent (the first, or the war as it stands after a rejoin, a load or a
    // command the host refused); true once per war sent.
    virtual bool takeOffer(WarOffer& offer) = 0;
    // The joiner: a war the host sent waits to be taken; until it is, nextCommand gives nothing.
    virtual bool offered() const = 0;

    // Every command this machine applied to the war, in order: ours, the side this machine
    // commands (sent to the other machine), or not ours, one that came from nextCommand. After an
    // EndTurn, day and digest are the war's after it: sent and compared with the other machine's.
    virtual void applied(const Command& command, bool ours, int day, uint64_t digest) = 0;
    // The other machine's next command, in order, ready to apply: only one that passed its checks
    // against the war as it stands (the side to move is the other machine's, the board check with
    // no hidden chord and no Leave, checkCommand), so the match applies it without checking it
    // again. On the host any other is dropped and the joiner is sent the war again; on the joiner
    // one of the host's that this war refuses is a disagreement.
    virtual bool nextCommand(const War& war, Command& command) = 0;
    // The day of the EndTurn whose digests differed (state Disagreed).
    virtual int disagreedDay() const = 0;

    // This machine leaves the war: the other one sees PeerLeft.
    virtual void leave() = 0;
    // The host: there are no more wars (the joiner sees Finished).
    virtual void finish() = 0;

    // A note of the program that drives the session for the other machine's, in its own layout (the
    // arena's tally of a war that is over), at most maxNoteSize bytes; and the other machine's notes,
    // in order. The session carries them without reading them; the game sends none.
    virtual void sendNote(const std::vector<uint8_t>&) {}
    virtual bool takeNote(std::vector<uint8_t>&) { return false; }

    // Bytes sent and received so far, ENet's headers included.
    virtual uint64_t bytesSent() const = 0;
    virtual uint64_t bytesReceived() const = 0;
};
} // namespace net
