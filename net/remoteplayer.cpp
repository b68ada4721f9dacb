// The other machine's commands, waited for.
#include "net/remoteplayer.h"

#include <chrono>

namespace net {
// The deadline is set once per call, so time spent while the connection is dropped counts against
// it too. A call made after the player has stopped skips the loop and answers Leave at once. The
// limit is shown in whole seconds: 1500 ms reads 1 s.
Command RemotePlayer::next(const War& war) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitLimitMs_);
    Command command;
    while (!stopped()) {
        if (session_.nextCommand(war, command)) return command;
        switch (session_.state()) {
        case SessionState::Waiting:
        case SessionState::Playing:
        case SessionState::PeerGone: // the joiner may come back, or the host be found again
            break;
        case SessionState::PeerLeft:
        case SessionState::Disagreed:
        case SessionState::Refused:
        case SessionState::Finished:
            why_ = session_.reason();
            break;
        }
        if (!stopped() && session_.offered()) why_ = "the host sent the war again";
        if (!stopped() && std::chrono::steady_clock::now() >= until)
            why_ = "no command came from the other machine in " + std::to_string(waitLimitMs_ / 1000) + " s";
        if (!stopped()) session_.service(20);
    }
    return Command::leave();
}
} // namespace net
