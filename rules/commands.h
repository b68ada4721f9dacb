// Every change a player makes to the war goes through one door: a command is first checked against
// the war as it stands at that moment, which gives permission or the refusal the game shows, and
// only a permitted command is applied. Nothing here asks or shows anything: the match screen turns
// keys and the pointer into commands, shows refusals and animates what the rules decided.
#pragma once

#include "rules/war.h"

enum class CommandKind {
    Select,     // the unit on the tile (x, y), or nothing; the cursor moves there either way
    SelectNext, // the current player's next unit with move points left, from where the last search stopped
    Step,       // the selected unit one tile in the direction (x, y): (1, 0), (0, 1), (-1, 0) or (0, -1)
    Park,       // the selected unit stops walking and keeps the move points it has left for later in the turn
    Attack,     // the selected unit starts an attack on the enemy on the tile (x, y)
    Capture,    // the selected foot soldier takes the building it stands on
    Buy,        // the current player buys a unit of the kind x; it stands on the cursor's tile
    EndTurn,    // the current player hands over to the other
    Leave,      // the players leave the war undecided ("Back to main menu?")
    // The hidden chords of the match screen.
    GiftMoney, // the current player gets giftedMoney for nothing
    GiftUnit,  // a free unit of the kind x for the current player on the cursor's tile, in the
               // highest free slot of its row, selected at once
    // What the match gives after each tick of a walk.
    Halt, // the selected walker, which can afford no step onto a neighbouring tile it could enter
          // (whoever stands there), loses the move points it has left
};

// What GiftMoney gives.
constexpr int giftedMoney = 1000;

struct Command {
    CommandKind kind;
    int x = 0, y = 0;

    static Command select(int x, int y) { return {CommandKind::Select, x, y}; }
    static Command selectNext() { return {CommandKind::SelectNext}; }
    static Command step(int dx, int dy) { return {CommandKind::Step, dx, dy}; }
    static Command park() { return {CommandKind::Park}; }
    static Command attack(int x, int y) { return {CommandKind::Attack, x, y}; }
    static Command capture() { return {CommandKind::Capture}; }
    static Command buy(int kind) { return {CommandKind::Buy, kind}; }
    static Command endTurn() { return {CommandKind::EndTurn}; }
    static Command leave() { return {CommandKind::Leave}; }
    static Command giftMoney() { return {CommandKind::GiftMoney}; }
    static Command giftUnit(int kind) { return {CommandKind::GiftUnit, kind}; }
    static Command halt() { return {CommandKind::Halt}; }

    bool operator==(const Command&) const = default;
};

// Permission, or a refusal: with the text the game shows for it, or none when the game refuses
// silently (a step into a river, a click on an empty tile while picking a target).
struct Verdict {
    bool allowed = true;
    const char* refusal = nullptr;

    static Verdict permit() { return {}; }
    static Verdict refuse(const char* text = nullptr) { return {false, text}; }
    explicit operator bool() const { return allowed; }
};

// What an applied command settled that the screen has to show.
struct Outcome {
    bool dayLimitReached = false; // EndTurn: the war ended undecided with this hand-over
};

// The board check of a command that comes from outside this match (the other machine, a record):
// a tile of the board for Select and Attack, a step of one tile, a unit kind that exists. The
// hidden chords and Leave come only withChords (a record, whose war may have been played at one
// screen); a war between two machines has no chords, and its Leave travels as a message of its own.
// checkCommand comes after it.
bool commandFits(const War& war, const Command& command, bool withChords = false);

Verdict checkCommand(const War& war, const Command& command);
// Applies a command that checkCommand permits against the same war.
Outcome applyCommand(War& war, const Command& command);

// The first part of Buy's check, which the barracks asks before the buy dialog opens: a free slot
// in the current player's row. GiftUnit's check is the same.
Verdict checkRoomToBuy(const War& war);
// The second part: the door a unit is bought at. The cursor stands on one of the current player's
// barracks, nothing is selected and no unit stands there (the match opens the buy dialog only there).
bool atBuyingDoor(const War& war);

// The slot of the enemy an Attack would strike (the unit on its tile of the side not selected), or
// emptySlot: where the attack question looks before the Attack is applied.
int attackTargetSlot(const War& war, const Command& attack);

// The permissions the panel shows and the checks of Attack and Capture are made of.
// The selected unit is the current player's, has not acted, and an enemy stands in its range.
bool mayAttack(const War& war);
// Whether the player may take a building with this tile code: a neutral village or barracks, or
// the other player's village, barracks or castle.
bool capturableBy(int player, int code);
// The rule of mayCapture for a unit of the current player's row, selected or not: a living foot
// soldier with full move points on a building the current player may take.
bool unitMayCapture(const War& war, const Unit& unit);
// The selected unit is the current player's foot soldier, with full move points, on a neutral or
// enemy village or barracks or the enemy castle.
bool mayCapture(const War& war);
