// A player whose commands come from the other machine of a war between two: the arena puts it in
// the seat of the side that machine commands.
#pragma once

#include "ai/player.h"
#include "net/session.h"

#include <string>

namespace net {
class RemotePlayer : public Player {
  public:
    // waitLimitMs: how long one command may be awaited, through a dropped connection too, before
    // the player gives up.
    explicit RemotePlayer(Session& session, int waitLimitMs = 30000)
        : session_(session), waitLimitMs_(waitLimitMs) {}

    // The other machine's next command, checked by the session against the war as it stands; blocks,
    // servicing the session, until it comes. When it cannot come (the other machine left, the
    // machines disagree, a new war was sent, the wait ran out) it answers Leave and stopped() is true.
    Command next(const War& war) override;
    bool stopped() const { return !why_.empty(); }
    // Why it stopped, in one line.
    const std::string& why() const { return why_; }

  private:
    Session& session_;
    int waitLimitMs_;
    std::string why_;
};
} // namespace net
