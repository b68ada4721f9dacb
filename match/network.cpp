// A war between two machines on the match screen: the session with the other machine served every
// pass, each command this machine applied told to it, the other machine's commands shown as a
// computer's are, and what the match does when the other machine goes away, leaves or disagrees.
#include "match/match.h"
#include "match/savedmatch.h"
#include "match/savefolder.h"
#include "match/source.h"
#include "rules/digest.h"
#include "rules/fight.h"
#include "rules/replay.h"

#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <cstdlib>

namespace {
bool waitingForPeer(const Match& m) {
    return m.net.session && (m.net.session->state() != net::SessionState::Playing || m.net.adoption.going);
}

// The war as it stands, saved at once without a question: the other machine went away, or the two
// disagree. False when it could not be written.
bool saveAtOnce(Match& m) {
    return savefolder::writeReplacing(networkSaveName(m), encodeSavedGame(captureMatch(m)));
}

// The war ends on this machine with a word on why; the statistics follow.
void endNetworkWar(Match& m, const std::string& why) {
    if (m.war.warEnd != WarEnd::GoingOn) return;
    showNotice(why.c_str());
    applyKept(m, Command::leave());
}
} // namespace

Match::Network::~Network() {
    if (session) setPassWork(nullptr);
}

void attachSession(Match& m, std::unique_ptr<net::Session> session) {
    m.net.session = std::move(session);
    net::Session* served = m.net.session.get();
    setPassWork([served] { served->service(0); });
}

bool networkWar(const Match& m) {
    return m.net.session != nullptr;
}

bool watchingLive(const Match& m) {
    return m.net.session && m.net.session->isWatcher();
}

bool networkPaused(const Match& m) {
    return waitingForPeer(m) && m.war.warEnd == WarEnd::GoingOn;
}

bool remoteToMove(const Match& m) {
    return m.war.warEnd == WarEnd::GoingOn && m.seats.side[m.war.currentPlayer] == Controller::Remote &&
           !networkPaused(m);
}

std::string fileNameMap(const Match& m) {
    // The joining machine has no map file of its own, and the map's path came from the other
    // machine: only its file name is used.
    if (!m.net.session || m.net.session->isHost()) return m.mapPath;
    return savefolder::cleanMapName(m.mapPath);
}

std::string networkSaveName(const Match& m) {
    if (m.net.session && m.net.session->isHost()) return saveFileName(m.mapPath);
    // The joining machine keeps its saved game in the player's own data folder.
    const std::string player = savefolder::playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!player.empty()) savefolder::makeFolders(player);
    return savefolder::saveNameIn(fileNameMap(m), false, player.empty() ? "." : player);
}

void offerWar(Match& m) {
    if (!m.net.session || !m.net.session->isHost()) return;
    // The joining machine never opens the host's map file: its clean file name is all the war
    // tells, and the host's own record names the map the same way, so that both machines keep the
    // same record.
    m.record.mapPath = savefolder::cleanMapName(m.mapPath);
    net::WarOffer offer;
    offer.record = m.record;
    offer.remoteSide = m.seats.side[0] == Controller::Remote ? 0 : 1;
    m.net.session->offer(offer);
}

void adoptWar(Match& m, const WarRecord& offered, int mySide) {
    for (int side = 0; side < 2; ++side)
        m.seats.side[side] = side == mySide ? Controller::Human : Controller::Remote;
    // No path of the host's is kept: its match and its record name the map by its file name alone.
    m.mapPath = savefolder::cleanMapName(offered.mapPath);
    m.record = offered;
    m.record.mapPath = m.mapPath;
    m.record.commands.clear();
    m.record.digests.clear();
    m.record.end = RecordEnd::GoingOn;
    m.recording = true;

    beginMatchFromRecord(m, offered);
    m.net.saved = false;
    // The war as it stands: every command the host applied so far, each strike fought out at once,
    // through the checks every command from outside passes, a part each tick. A command no player
    // of a war between two machines gives, or a digest that differs, refuses the whole war.
    m.net.adoption.going = true;
    m.net.adoption.offered = offered;
    m.net.adoption.check = RecordCheck();
    adoptMore(m);
}

void adoptMore(Match& m) {
    Match::Network::Adoption& adoption = m.net.adoption;
    if (!adoption.going) return;
    // Left meanwhile ("Back to main menu?"): the rest of the host's war is not played.
    if (m.war.warEnd != WarEnd::GoingOn) {
        adoption = Match::Network::Adoption();
        return;
    }
    CommandPlay play;
    play.withChords = false;
    play.before = [&m](const War&, const Command& command) {
        if (command.kind == CommandKind::EndTurn) beforeHandOver(m);
    };
    play.after = [&m](const War&, const Command& command) { keepCommand(m, command); };
    if (!playMoreCommands(adoption.offered, m.war, play, adoption.check, adoptedPerTick)) return;
    m.net.refused =
        adoption.check.agrees ? "" : "The host's war cannot be played here: " + adoption.check.differs + ".";
    adoption = Match::Network::Adoption();
    m.recheckAttack = m.recheckCapture = 1;
    m.cursorTile = m.war.board->tileAt(m.war.cursorX, m.war.cursorY);
}

void networkTick(Match& m) {
    if (!m.net.session) return;
    net::Session& session = *m.net.session;
    session.service(0);
    net::WarOffer offer;
    if (!session.isHost() && m.war.warEnd == WarEnd::GoingOn && session.takeOffer(offer))
        adoptWar(m, offer.record, session.isWatcher() ? -1 : offer.remoteSide);
    else
        adoptMore(m);
    // A war from the host that cannot be played here ends this machine's war, and the host is told
    // this machine left.
    if (!m.net.refused.empty()) {
        endNetworkWar(m, m.net.refused);
        return;
    }
    switch (session.state()) {
    case net::SessionState::Waiting:
    case net::SessionState::Playing:
        break;
    case net::SessionState::PeerGone:
        // Once per absence, with no blow half taken. A watcher saves nothing: the war is the players'.
        if (!m.net.saved && m.war.warEnd == WarEnd::GoingOn && !striking(m) && !m.net.adoption.going &&
            !session.isWatcher()) {
            m.net.saved = true;
            m.net.savedWell = saveAtOnce(m);
        }
        break;
    case net::SessionState::PeerLeft:
        endNetworkWar(m, "The other player left the war.");
        break;
    case net::SessionState::Disagreed: {
        const std::string day = std::to_string(session.disagreedDay());
        if (session.isWatcher()) {
            endNetworkWar(m, "This machine's copy of the war differs from the host's (day " + day + ").");
            break;
        }
        saveAtOnce(m);
        endNetworkWar(m, "The two machines disagree about the war (day " + day + "). It was saved.");
        break;
    }
    case net::SessionState::Refused:
    case net::SessionState::Finished:
        endNetworkWar(m, session.reason());
        break;
    }
    if (session.state() == net::SessionState::Playing) m.net.saved = false;
}

void tellSession(Match& m, const Command& command, int mover) {
    if (!m.net.session) return;
    net::Session& session = *m.net.session;
    if (command.kind == CommandKind::Leave) {
        // This machine's player left: the other one is told so. A war ended for the other
        // machine's leaving, disagreeing or refusing tells it nothing more.
        if (session.state() == net::SessionState::Playing || session.state() == net::SessionState::PeerGone ||
            session.state() == net::SessionState::Waiting)
            session.leave();
        return;
    }
    const bool ours = m.seats.side[mover] != Controller::Remote;
    const uint64_t digest = command.kind == CommandKind::EndTurn ? m.record.digests.back() : 0;
    session.applied(command, ours, m.war.day, digest);
}

namespace {
// The other machine's commands, in order, as the session hands them on. The session has checked
// each against this same war, at the board check and checkCommand: on the host a refusal sends the
// joining machine the war again, on the joining machine it ends the war as a disagreement.
class RemoteSource final : public CommandSource {
  public:
    std::optional<Command> next(Match& m) override {
        Command command;
        if (!m.net.session->nextCommand(m.war, command)) return std::nullopt;
        return command;
    }
    bool checked(const Match&) const override { return true; }
    std::optional<Command> refused(Match&, const Command&) override { return std::nullopt; }
};
} // namespace

CommandSource& remoteSource() {
    static RemoteSource source;
    return source;
}

void pausedTick(Match& m) {
    // A strike under way when the other machine went away is fought to its end; nothing else moves.
    // A person's target whose question has not been asked yet is let go, as a no would.
    if (m.attackAsked) {
        m.attackAsked.reset();
        m.state = MatchState::PickTarget;
        return;
    }
    if (striking(m)) strikeOn(m);
}

const char* networkWaitText(const Match& m) {
    return watchingLive(m) ? "Waiting for the host (Esc: leave)"
                           : "Waiting for the other player (Esc: leave)";
}
