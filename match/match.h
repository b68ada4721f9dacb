// One match from its first turn to its statistics screen: the match record, its loop and the
// rule operations each state runs.
#pragma once

#include "ai/player.h"
#include "battlefield/boardview.h"
#include "battlefield/unitsprites.h"
#include "match/history.h"
#include "match/input.h"
#include "rules/commands.h"
#include "rules/fight.h"
#include "rules/reach.h"
#include "rules/record.h"
#include "rules/settings.h"
#include "rules/war.h"
#include "shell/playlist.h"
#include "shell/widgets.h"

#include <cstdint>
#include <memory>
#include <string>

enum class MatchState : int { Browse = 0, Move, PickTarget, Strike, CounterStrike, Buy, EndRound };

// The match screen's record: the war, and apart from it the view, the phase of the turn, the
// running blow, the permissions shown, key latches, pictures, widgets and music around it.
struct Match {
    // The war's state, which changes only through the commands (rules/commands.h), the fight's
    // settlement (rules/fight.h) and the saved game's fields (savedmatch.h).
    War war;

    std::string mapPath;

    MatchState state = MatchState::Browse;

    // View.
    int scrollX = 0, scrollY = 0;
    int otherScrollX = 0, otherScrollY = 0;
    int cursorTile = -1;
    float pendingDamage = 0;
    int struckKind = -1; // kind of the unit the running blow hits, as it was when the blow was worked out
    int strikeStep = 0;
    bool canAttack = false, recheckAttack = true;
    bool canCapture = false, recheckCapture = true;

    // How each day ended, for the charts after the war.
    WarHistory history;

    // The record of the war, from its start or the load that began it (recording.cpp). A match that
    // shows a record keeps none.
    WarRecord record;
    bool recording = true;

    // Frame counters.
    int fps = 36, frameCount = 0, fpsCountdown = 35;

    // Key latches of the match (ENTER and ESC use the shell's).
    struct Latches {
        bool up = false, down = false, left = false, right = false;
        bool nextUnit = false, attack = false, capture = false, endRound = false, chord = false;
        bool fps = false, play = false, stop = false, previous = false, next = false;
        bool hurry = false;
    } latch;

    // Who gives each side's commands; not saved with the war.
    Seats seats;
    // The computer's turn as the screen shows it (computerturn.cpp).
    struct ComputerTurn {
        // One player per computer side, made when the side first moves in this war, made anew after a load.
        std::unique_ptr<Player> players[2];
        uint32_t seed = 1;
        int turn = -1;        // the turn being played (two a day), -1 before the first
        int wait = 0;         // ticks left before the next command
        bool hurried = false; // the hurry key was pressed: the rest of this turn one command a tick
        int commands = 0;     // commands asked for this turn
        int refused[2] = {};  // per side, over the war: commands the checks refused (each ended a turn)
    } computer;

    // Pictures, widgets and music owned for the length of the match.
    BITMAP* lifebarImage = nullptr;
    BITMAP* lifebarBigImage = nullptr;
    BITMAP* frameImage = nullptr; // "rahmen.tga", the selection frame
    BITMAP* infoImage = nullptr;
    BITMAP* tilesImage = nullptr;
    BITMAP* reachTilesImage = nullptr; // the tile strip washed, for the tiles a moving unit can reach
    ImageButton parkButton, attackButton, noAttackButton, moveButton, noMoveButton, captureButton,
        noCaptureButton, endRoundButton, helpButton, buyButton, cancelButton, mainMenuButton;
    Hotspot mapArea, nextUnitArea;
    std::unique_ptr<Playlist> playlist;

    // The board as drawn: the war's board is always the match's board view.
    BoardView& view() { return static_cast<BoardView&>(*war.board); }
    const BoardView& view() const { return static_cast<const BoardView&>(*war.board); }
};

// The whole match, from loading the map to the statistics screen.
void playMatch(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
               const Seats& seats = {});

// The pieces of playMatch, apart so that tests can run a match tick by tick.
void startMatch(Match& m, const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                const Seats& seats = {});
void runLogicTick(Match& m);
void finishMatch(Match& m); // releases everything the prologue made

// Human input: keys, the pointer and the latches are read in one place, match/input.h, which does
// the screen actions itself and hands the player's commands to the pieces below.

// The match's way to the war's one door: the command is checked against the war as it stands; a
// refusal with a text is shown in a notice (a silent one shows nothing); a permitted command is
// applied. True when it was applied.
bool runCommand(Match& m, const Command& command);

// Applies a command the war's check permitted and keeps it in the war's record; every command the
// match applies goes through here.
Outcome applyKept(Match& m, const Command& command);

// The war's record (recording.cpp). beginRecording starts it from the war as it stands, on the map's
// bytes as read from its file; keepCommand adds a command the war has just applied, and writes the
// record to the folder of records once the war has ended by it (a failure is told on standard
// error and changes nothing else); withdrawAttack takes back the attack just applied when its
// question was answered no, for the record holds only attacks that were fought; recordLoad writes
// the record of the war a saved game has just replaced (it had come to dayBefore) and starts the
// loaded war's own.
void beginRecording(Match& m, std::vector<uint8_t> map);
void keepCommand(Match& m, const Command& command);
void withdrawAttack(Match& m);
void recordLoad(Match& m, int dayBefore);
// Where records are kept: $XDG_DATA_HOME/dravik/replays, or ~/.local/share/dravik/replays; empty
// when neither names an absolute folder.
std::string replayFolder();

// Selection and movement (selection.cpp). selectTile runs a Select, selectNextUnit a SelectNext
// and centres the view on what it found; moveTick walks the selected unit by the steps and park
// the input asks for.
void selectTile(Match& m, const Command& select);
void selectNextUnit(Match& m);
void moveTick(Match& m);

// Combat. Where a unit can go and what it can hit is in rules/reach.h; blowDamage and damageInMoney,
// the fight's arithmetic that the preview uses too, in rules/fight.h. mayAttack (rules/commands.h)
// is the rule behind canAttack: recomputeAttack stores it at the start of a tick, and the attack
// entry asks it again when it fires.
void recomputeAttack(Match& m);
void pickTargetTick(Match& m);
void strikeTick(Match& m);
void counterStrikeTick(Match& m);

// Capture. mayCapture (rules/commands.h) is the rule behind canCapture, asked again as the check of
// the capture command when it fires.
void recomputeCapture(Match& m);
void captureSelected(Match& m);

// Buying.
void buyTick(Match& m);

// The computer's turn (computerturn.cpp): while the side to move is the computer's, the match asks
// its player (ai/player.h) for one command every computerPace ticks instead of reading the human's
// input, checks it at the same door, and shows it: the view follows the unit, a strike and its
// answer run the usual animation, and the attack question and the buy dialog are answered without
// a box. The hurry key makes the rest of the turn one command a tick. A refused command ends the
// computer's turn, and is counted.
constexpr int computerPace = 9;
bool computerToMove(const Match& m);
void computerTick(Match& m);
// After a load: the computer players are made anew, and a computer's turn starts at the pace again.
void restartComputers(Match& m);

// End of round.
void endRoundTick(Match& m);

// Drawing: compose a frame into the back buffer; drawMatchScreen also presents it.
void composeMatchFrame(Match& m);
// The tile strip washed in the pale gold that marks the tiles a moving unit can reach.
BITMAP* makeReachTiles(BITMAP* tiles);
// In PickTarget (the enemy under the pointer) and in Strike before its question: what the strike
// does and what the answer costs, in the prompt sheet's free space; withPanel first lays that piece
// of the panel, for the attack question, which draws nothing else of the match.
void drawFightPreview(const Match& m, bool withPanel);
void drawMatchScreen(Match& m);

// Saving and loading.
std::string saveFileName(const std::string& mapPath);
void saveMatch(Match& m, const std::string& mapPath);
void loadMatch(Match& m, const std::string& mapPath);

// The war day by day: recordDay keeps how the current day stands (once per day, the last record of
// a day wins); closeHistory records the day the war ended on; restartHistory begins the charts
// again at the day of a loaded saved game.
int buildingsHeld(const Board& board, int player);
void recordDay(Match& m);
void closeHistory(Match& m);
void restartHistory(Match& m);

// The statistics screen; decideWinner settles an open outcome by damage caused.
void decideWinner(Match& m);
void showStatistics(Match& m);
// The second page of the statistics screen: the charts of the war day by day, from the history.
void drawWarCharts(BITMAP* page, const Match& m);
