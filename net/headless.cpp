// One machine's half of a war between two machines, turn by turn, without a screen.
#include "net/headless.h"

#include "net/protocol.h"
#include "net/remoteplayer.h"
#include "rules/digest.h"
#include "rules/replay.h"

#include <chrono>
#include <utility>

namespace net {
// Builds the war by starting a replay of the record and then playing each of its commands; true
// only when the replay agrees with the record, and otherwise why tells where it differed.
bool warFromRecord(const WarRecord& record, War& war, std::string& why, std::unique_ptr<Board> board) {
    SavedViews views;
    beginReplay(record, war, views, std::move(board));
    CommandPlay play;
    play.withChords = false; // the host's war: the chords do nothing between two machines
    const RecordCheck check = playCommands(record, war, play);
    if (!check.agrees) why = check.differs;
    return check.agrees;
}

namespace {
// Plays the war from where it stands to its end: this machine's side by its player, the other's
// as its commands come.
void playOn(Session& session, War& war, int ourSide, Player& local, const HalfOptions& options,
            HalfWar& half) {
    WarResult& result = half.result;
    bool stop = false;
    // Each applied command is recorded and reported to the session. The digest is taken only after
    // EndTurn and is 0 otherwise. When options.applied answers false, stop is set, and the loops
    // check it before the next command or turn.
    auto apply = [&](const Command& command, bool ours) {
        recordCommand(half.record, command, war);
        session.applied(command, ours, war.day, command.kind == CommandKind::EndTurn ? warDigest(war) : 0);
        if (options.applied && !options.applied(war, command)) stop = true;
    };
    // Only the joiner takes a new offer from the host. It replaces the record and rebuilds the war
    // from it. The result is false for the host, when no offer could be taken, or when the rebuild
    // fails.
    auto sentAgain = [&] {
        WarOffer offer;
        if (session.isHost() || !session.takeOffer(offer)) return false;
        half.record = offer.record;
        // What the player planned or did for the war it had is void: its turn begins again.
        local.forgetTurn();
        return warFromRecord(offer.record, war, half.why);
    };
    while (war.warEnd == WarEnd::GoingOn && !stop) {
        const int mover = war.currentPlayer;
        // Our turn: playTurn drives the local player, and each of its commands is applied as ours,
        // with refusals and cut-short plans added to our side's tallies.
        if (mover == ourSide) {
            const TurnReport report =
                playTurn(war, local, [&](const Command& command) { apply(command, true); });
            result.refused[mover] += report.refused;
            result.commands[mover] += report.commands;
            result.cutShort[mover] += report.cutShort;
        } else {
            // The other side's turn: commands are read one at a time until EndTurn, the end of the
            // war, or a stop.
            RemotePlayer remote(session, options.waitLimitMs);
            while (!stop) {
                const Command command = remote.next(war);
                if (remote.stopped()) break;
                // The session checked it against this very war.
                playCommand(war, command);
                result.commands[mover] += 1;
                apply(command, false);
                if (command.kind == CommandKind::EndTurn || war.warEnd != WarEnd::GoingOn) break;
            }
            // A stopped remote with a new offer that rebuilds cleanly starts the loop again on the
            // new war. Otherwise the half ends, keeping any reason a failed rebuild already wrote.
            if (remote.stopped()) {
                if (session.offered() && sentAgain()) continue;
                if (half.why.empty()) half.why = remote.why();
                return;
            }
        }
        // Polls the session without waiting, so that a leave, disagreement, refusal or finish seen
        // since is caught before the next turn.
        session.service(0);
        switch (session.state()) {
        case SessionState::PeerLeft:
        case SessionState::Disagreed:
        case SessionState::Refused:
        case SessionState::Finished:
            half.why = session.reason();
            return;
        default:
            break;
        }
        // An offer waiting after a turn means the war starts over. When sentAgain fails, which it
        // always does on the host, the half ends here.
        if (session.offered() && !sentAgain()) return;
    }
    // A stop asked for by options.applied, with the war still going, is marked "stopped".
    if (stop && war.warEnd == WarEnd::GoingOn) half.why = "stopped";
}

void finishHalf(const War& war, Player& local, int ourSide, HalfWar& half) {
    half.result.winner = war.winner;
    // Days are capped at the limit, so a limit of 20 reached on day 21 gives 20. A limit of 0
    // keeps the day as it is.
    half.result.days = war.dayLimit != 0 && war.day > war.dayLimit ? war.dayLimit : war.day;
    half.result.dropped[ourSide] = local.droppedPlans();
    half.digest = warDigest(war);
}
} // namespace

HalfWar hostWar(Session& session, War& war, const WarOffer& offer, Player& local,
                const HalfOptions& options) {
    HalfWar half;
    half.record = offer.record;
    // Sides are 0 and 1, so remoteSide 1 gives ourSide 0.
    const int ourSide = 1 - offer.remoteSide;
    session.offer(offer);
    playOn(session, war, ourSide, local, options, half);
    finishHalf(war, local, ourSide, half);
    return half;
}

HalfWar joinWar(Session& session, const WarOffer& offer, Player& local, const HalfOptions& options) {
    HalfWar half;
    half.record = offer.record;
    War war;
    // The joiner builds its war from the host's record. If that fails, the half comes back with
    // only why set.
    if (!warFromRecord(offer.record, war, half.why)) return half;
    playOn(session, war, offer.remoteSide, local, options, half);
    finishHalf(war, local, offer.remoteSide, half);
    return half;
}
// A watcher plays no side. It applies the host's commands as they come and starts over from each
// new offer, until the war ends.
HalfWar watchWar(Session& session, const WarOffer& first, const HalfOptions& options) {
    using Clock = std::chrono::steady_clock;
    HalfWar half;
    WarOffer offer = first;
    War war;
    for (;;) {
        half.record = offer.record;
        if (!warFromRecord(offer.record, war, half.why)) return half;
        // Holds the time of the last command; a silence longer than waitLimitMs ends the watch.
        auto heard = Clock::now();
        while (war.warEnd == WarEnd::GoingOn && !session.offered()) {
            Command command;
            if (session.nextCommand(war, command)) {
                // The session checked it against this very war.
                playCommand(war, command);
                recordCommand(half.record, command, war);
                session.applied(command, false, war.day,
                                command.kind == CommandKind::EndTurn ? warDigest(war) : 0);
                if (options.applied && !options.applied(war, command)) {
                    half.why = "stopped";
                    return half;
                }
                heard = Clock::now();
                continue;
            }
            switch (session.state()) {
            case SessionState::PeerLeft:
            case SessionState::Disagreed:
            case SessionState::Refused:
            case SessionState::Finished:
                half.why = session.reason();
                return half;
            default:
                break;
            }
            if (Clock::now() - heard > std::chrono::milliseconds(options.waitLimitMs)) {
                half.why = "nothing came from the host";
                return half;
            }
            // Waits up to 5 ms for more to come before looking again.
            session.service(5);
        }
        // Only a new offer leaves the inner loop with the war still going; it is taken, and the
        // war is rebuilt from it.
        if (war.warEnd != WarEnd::GoingOn) break;
        session.takeOffer(offer);
    }
    half.result.winner = war.winner;
    half.result.days = war.dayLimit != 0 && war.day > war.dayLimit ? war.dayLimit : war.day;
    half.digest = warDigest(war);
    return half;
}
} // namespace net
