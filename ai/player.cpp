// Making players by name, the buying door, and the driver that plays a player's turn headless.
#include "ai/player.h"

#include "ai/players.h"
#include "rules/fight.h"

#include <cstring>

namespace {
struct NamedKind {
    const char* name;
    PlayerKind kind;
};
constexpr NamedKind playerNames[] = {
    {"easy", PlayerKind::Easy},
    {"computer", PlayerKind::Computer},
    {"normal", PlayerKind::Computer},
    {"hard", PlayerKind::Hard},
    {"greedy", PlayerKind::Greedy},
    {"rush", PlayerKind::Rush},
    {"random", PlayerKind::Random},
    {"idle", PlayerKind::Idle},
};
} // namespace

bool playerKindByName(const std::string& name, PlayerKind& kind) {
    for (const NamedKind& named : playerNames)
        if (name == named.name) {
            kind = named.kind;
            return true;
        }
    return false;
}

const char* playerKindName(PlayerKind kind) {
    // Scans in table order, so a kind with two names gives the first: Computer comes back as
    // "computer", never "normal".
    for (const NamedKind& named : playerNames)
        if (named.kind == kind) return named.name;
    // Reached only for a value that no table entry holds.
    return "?";
}

// Normal breaks out of the switch and gets the plain Computer kind.
PlayerKind computerAt(Level level) {
    switch (level) {
    case Level::Easy:
        return PlayerKind::Easy;
    case Level::Hard:
        return PlayerKind::Hard;
    case Level::Normal:
        break;
    }
    return PlayerKind::Computer;
}

// Only Easy, Computer, Hard and Random use the seed; Idle, and any value outside the listed cases,
// fall through to an IdlePlayer.
std::unique_ptr<Player> makePlayer(PlayerKind kind, uint32_t seed) {
    switch (kind) {
    case PlayerKind::Easy:
        return std::make_unique<ComputerPlayer>(seed, easyStyle());
    case PlayerKind::Computer:
        return std::make_unique<ComputerPlayer>(seed);
    case PlayerKind::Hard:
        return std::make_unique<HardPlayer>(seed);
    case PlayerKind::Greedy:
        return std::make_unique<GreedyPlayer>();
    case PlayerKind::Rush:
        return std::make_unique<RushPlayer>();
    case PlayerKind::Random:
        return std::make_unique<RandomPlayer>(seed);
    case PlayerKind::Idle:
        break;
    }
    return std::make_unique<IdlePlayer>();
}

bool playCommand(War& war, const Command& command, Outcome* outcome) {
    return playOut(war, command, outcome);
}

TurnReport playTurn(War& war, Player& player, const std::function<void(const Command&)>& applied) {
    TurnReport report;
    // The mover is kept so that the loop also stops if the side to move changes without the
    // EndTurn branch below being reached.
    const int mover = war.currentPlayer;
    while (war.warEnd == WarEnd::GoingOn && war.currentPlayer == mover) {
        Command command = player.next(war);
        // The player is still asked before the limits are checked, and its answer is thrown away
        // for an EndTurn: with 200 refusals already counted, the 201st command becomes EndTurn. If
        // that forced EndTurn is refused too, the loop keeps forcing it.
        if (report.commands >= commandsPerTurnLimit || report.refused >= refusalsPerTurnLimit) {
            command = Command::endTurn();
            report.cutShort = true;
        }
        // Counts every command tried, refused ones and the closing EndTurn included.
        report.commands += 1;
        Outcome outcome;
        if (!playCommand(war, command, &outcome)) {
            report.refused += 1;
            // A refused command changed nothing, so applied is not called for it, and the player
            // is asked again.
            continue;
        }
        if (applied) applied(command);
        if (command.kind == CommandKind::EndTurn) {
            // Only the applied EndTurn's outcome reports the day limit.
            report.dayLimitReached = outcome.dayLimitReached;
            break;
        }
    }
    return report;
}
