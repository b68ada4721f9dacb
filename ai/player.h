// Players that are not a person at the keyboard: the interface the match and the arena drive them
// through, one command at a time, and the driver that plays one of their turns without a screen.
#pragma once

#include "rules/commands.h"
#include "rules/settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A player is asked for one command at a time for the side to move, seeing the war as it stands,
// until it answers EndTurn. One command at a time, so that a screen can show each selection, step
// and strike at its own pace; the player may be asked again after anything it asked for happened
// (an applied Attack has been fought out by then).
class Player {
  public:
    virtual ~Player() = default;
    virtual Command next(const War& war) = 0;
    // Plans dropped over the war so far, because a command of theirs would have been refused: a
    // player that plans several commands ahead checks each before it hands it out.
    virtual int droppedPlans() const { return 0; }
    // The war it plays was replaced by another (the host sent its own again): the next command it
    // is asked for begins a turn, even one of the same number, and nothing planned or done for the
    // old one counts.
    virtual void forgetTurn() {}
};

// The turn's number, counting both players' turns: a player, or the match driving one, sees a new
// one begin.
inline int turnNumber(const War& war) {
    return war.day * 2 + war.currentPlayer;
}

// Computer is the computer at the Normal level; Easy and Hard are its other levels.
enum class PlayerKind { Easy, Computer, Hard, Greedy, Rush, Random, Idle };

// "easy", "computer" (also "normal"), "hard", "greedy", "rush", "random", "idle"; false for any
// other name.
bool playerKindByName(const std::string& name, PlayerKind& kind);
const char* playerKindName(PlayerKind kind);
// The computer player of the level.
PlayerKind computerAt(Level level);
// The random player draws its commands from the seed, the computer a little chance between walks
// of nearly equal worth; the others ignore it.
std::unique_ptr<Player> makePlayer(PlayerKind kind, uint32_t seed = 1);

// What one turn of a player came to.
struct TurnReport {
    int commands = 0; // commands asked for, EndTurn included
    int refused = 0;  // commands the checks refused; they change nothing
    bool dayLimitReached = false;
    bool cutShort = false; // the player was stopped and its turn ended for it
};

// The most commands one turn may take, and the most refusals, before the driver ends the turn
// for a player that goes round in circles.
constexpr int commandsPerTurnLimit = 20000;
constexpr int refusalsPerTurnLimit = 200;

// Applies one command of the player to move: checked first, an Attack fought out at once (the
// attack question answered yes). Returns false when refused (nothing changed).
bool playCommand(War& war, const Command& command, Outcome* outcome = nullptr);

// Plays the current player's whole turn: asks the player for commands until an EndTurn is
// applied, or the war ends. applied, when given, sees each command the war applied, after it.
TurnReport playTurn(War& war, Player& player, const std::function<void(const Command&)>& applied = nullptr);
