// The match screen's one reader of human input. Keys (key[]), the pointer and its clicks (the
// widgets' clicked(), the map area), the match's key latches (Match::Latches) and the shell's
// shared ENTER and ESC latches are read here and nowhere else in match/.
//
// Each piece reads LIVE, at the moment its part of the tick runs, never from a snapshot taken at
// the start of the tick: a modal box opened earlier in the tick runs its own loop on the same keys,
// pointer and shared latches (an ENTER that answered a box has raised enterLatch, so it does not
// also fire the match's ENTER action). Each piece either does a screen action itself (the
// main-menu question, the display, frame-rate and music keys, help, saving and loading, scrolling,
// a change of the turn's phase) or turns the input into a command (rules/commands.h) that the rule
// files of match/ check, apply, refuse with the game's text and animate.
#pragma once

#include "rules/commands.h"

#include <optional>

struct Match;

// Every state, in the order of runLogicTick: ESC or the main-menu button asks "Back to main
// menu?"; W (no latch: every tick while held), F, V, B, N, M; F1 (no latch) or the help button.
void handleMainMenuKey(Match& m);
void handleEveryStateKeys(Match& m);
// The same with the display switch given as a parameter, so that a test can count the switches
// where no graphics mode can be set.
void handleEveryStateKeys(Match& m, void (*switchMode)(int& mode));
void handleHelpKey(Match& m);
// Between the tick and the frame: left Control with S saves, with O loads (no latch).
void handleSaveLoadChords(Match& m);

// Scrolling flips its latch every tick while the push lasts, so a held key or a pointer resting in
// an edge band moves the view on every second tick; the size question of the map editor steps its
// numbers so too.
void scrollCheck(bool pushed, bool allowed, bool& latch, int& scroll, int delta);
// The arrow keys and the pointer in an edge band of the screen move a view one tile every second
// tick, within 0 and the maxima; each direction has its latch. The map editor's view scrolls so too.
void scrollView(int& scrollX, int& scrollY, int maxScrollX, int maxScrollY, bool& up, bool& down, bool& left,
                bool& right);

// Browse, in this order within its tick.
void browseScroll(Match& m);    // arrow keys and the pointer in an edge band move the view
void browseMapClick(Match& m);  // a click on the map: Select
void browseNextUnit(Match& m);  // U or the panel with nothing selected: SelectNext
void attackEntry(Match& m);     // A or the attack button: to PickTarget (also at the end of moveTick)
void captureAction(Match& m);   // C or the capture button: Capture
void browseMoveEntry(Match& m); // ENTER or the move button: to Move
void buyEntry(Match& m);        // ENTER or the buy button on an own barracks with nothing selected: to Buy
void endRoundEntry(Match& m);   // R or the end-round button: to EndRound
// Alt+AltGr+F2: GiftMoney; Alt+AltGr+F3 or F4 with nothing selected: GiftUnit of a Knight or a
// Trebuchet. One latch for the three; they come back once all five keys have been let go.
void handleHiddenChords(Match& m);

// Move: each press of an arrow key tries exactly one step, however long it is held. Fills the
// steps asked for this tick, right, down, left, up, and returns how many.
int readStepKeys(Match& m, Command (&steps)[4]);
// Move: ENTER or the park button.
bool parkAsked(Match& m);

// PickTarget: ENTER or the cancel button.
bool cancelTargetAsked(Match& m);
// PickTarget: a click on the map, as an Attack on the tile under the pointer.
std::optional<Command> clickedTarget(Match& m);

// Strike: the attack question, with the fight's preview under the box.
bool confirmAttack(Match& m, int damage);

// The computer's turn: H, once per press, hurries it.
bool hurryAsked(Match& m);

// Watching a record: what the player asks in this tick, in this order: Esc or the main-menu button
// (back), F1 or the help button (its help page), and once per press Space (pause or go on), + and -
// (faster, slower), PageDown, PageUp, Home, End (to the next, the previous, the first, the last
// turn). No other key of the war acts. Fills the actions and returns how many.
enum class ReplayAction { Leave, Help, Pause, Faster, Slower, TurnAfter, TurnBefore, FirstTurn, LastTurn };
int readReplayActions(Match& m, ReplayAction (&actions)[10]);
// Watching a record, between the tick and the frame: left Control with S takes the war over.
bool takeOverAsked();

// The tile under the pointer while it is over the map (for the preview of PickTarget).
bool pointerOnMap(const Match& m, int& x, int& y);
