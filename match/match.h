// One match from its first turn to its statistics screen: the match record, its loop and the
// rule operations each state runs.
#pragma once

#include "ai/player.h"
#include "battlefield/boardview.h"
#include "battlefield/unitsprites.h"
#include "match/history.h"
#include "match/input.h"
#include "net/session.h"
#include "rules/commands.h"
#include "rules/fight.h"
#include "rules/reach.h"
#include "rules/record.h"
#include "rules/replay.h"
#include "rules/settings.h"
#include "rules/turnfile.h"
#include "rules/war.h"
#include "shell/playlist.h"
#include "shell/widgets.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // The Attack a person at this screen chose, checked and not yet applied: the Strike state's
    // first tick asks its question, and only a yes applies it. The war and its record never hold
    // an attack that was not fought.
    std::optional<Command> attackAsked;
    bool canCapture = false, recheckCapture = true;

    // How each day ended, for the charts after the war.
    WarHistory history;

    // The record of the war, from its start or the load that began it (recording.cpp); or the record
    // the match shows, which it does not record again.
    WarRecord record;
    bool recording = true;

    // A record shown on the match screen (replay.cpp): where it stands and how fast it goes.
    struct Replay {
        bool shown = false;                  // the match shows the record instead of a war being played
        std::size_t next = 0;                // the next command to show
        std::size_t digest = 0;              // the digest of the next EndTurn
        std::vector<std::size_t> turnStarts; // the first command of each turn
        int speed = 0;                       // the place in replaySpeeds
        bool paused = false;
        int wait = 0;        // ticks left before the next command, at 1x
        bool ending = false; // every command shown: the last position stays a while
        int held = 0;        // ticks the last position has stayed
        bool keysUp = false; // every key let go since the last position came: the next press goes on
        bool over = false;   // every command shown and the last position seen: the statistics follow
        bool left = false;   // Esc: back to where the record was opened from
    } replay;

    // A war by turn files (mail.cpp): the other side's turns come as files, this machine's go out as
    // files. Not on in any other war.
    struct Mail {
        bool on = false;
        uint64_t war = 0; // the war's identity, as every file of it carries it
        int mySide = 0;   // the side the person at this screen plays
        // The other side's turn from the file just taken, still to be shown, at the computer's pace.
        std::vector<Command> pending;
        int wait = 0;
        bool skip = false; // Space: the rest of it at once
        bool left = false; // "Back to main menu?": the screen is left, the war kept to go on with
        int turnDay = 0;   // the day this machine's turn began, for the file's name
        std::string sent;  // the turn file written last, and its folder
        std::string sentFolder;
    } mail;

    // Frame counters.
    int fps = 36, frameCount = 0, fpsCountdown = 35;

    // Key latches of the match (ENTER and ESC use the shell's).
    struct Latches {
        bool up = false, down = false, left = false, right = false;
        bool nextUnit = false, attack = false, capture = false, endRound = false, chord = false;
        bool fps = false, play = false, stop = false, previous = false, next = false;
        bool hurry = false;
        // Watching a record.
        bool pause = false, faster = false, slower = false, turnAfter = false, turnBefore = false,
             firstTurn = false, lastTurn = false, replayHelp = false;
    } latch;

    // Who gives each side's commands; not saved with the war.
    Seats seats;
    // The computer's turn as the screen shows it (computerturn.cpp).
    struct ComputerTurn {
        // One player per computer side, made when the side first moves in this war, made anew after a load.
        std::unique_ptr<Player> players[2];
        // The command a player thinks out on a worker thread, on a copy of the war (the Hard
        // computer, whose turn's first command takes it a while); not valid while none is. Declared
        // after the players, so that a match ending waits for it before they go.
        std::future<Command> thinking;
        int droppedBefore = 0; // its plans dropped before it began to think
        uint32_t seed = 1;
        int turn = -1;        // the turn being played (two a day), -1 before the first
        int wait = 0;         // ticks left before the next command
        bool hurried = false; // the hurry key was pressed: the rest of this turn one command a tick
        int commands = 0;     // commands asked for this turn
        // Per side, over the war: commands the checks refused (each ended a turn), plans the player
        // dropped before asking (the computer checks its own), turns ended after too many commands.
        int refused[2] = {};
        int dropped[2] = {};
        int cutShort[2] = {};
    } computer;

    // A war between two machines (network.cpp); no session in a war at one screen.
    struct Network {
        std::unique_ptr<net::Session> session;
        bool saved = false;     // the war was saved since the other machine went away
        bool savedWell = false; // and the file was written
        // Why the host's war was refused (a command no player gives, a digest that differs): the
        // next tick ends the joining machine's war with it. Empty while none was.
        std::string refused;
        // The host's war as the joining machine takes it in, a part each tick, so that the screen
        // goes on drawing while a long war is played; nothing else moves meanwhile.
        struct Adoption {
            bool going = false;
            WarRecord offered;
            RecordCheck check;
        } adoption;
        Network() = default;
        Network(Network&&) = default;
        Network& operator=(Network&&) = default;
        ~Network();
    } net;

    // Watching a war between two machines live (watch.cpp): the session is a watcher's, and both
    // sides are played on the players' machines.
    struct Watching {
        bool free = false; // Space: the view stays where the watcher scrolls it instead of following
        bool left = false; // Esc: the watcher left; the players' war goes on without it
    } watching;

    // Pictures, widgets and music owned for the length of the match.
    BITMAP* lifebarImage = nullptr;
    BITMAP* lifebarBigImage = nullptr;
    BITMAP* frameImage = nullptr; // "rahmen.tga", the selection frame
    BITMAP* infoImage = nullptr;
    BITMAP* tilesImage = nullptr;
    BITMAP* reachTilesImage = nullptr; // the tile strip washed, for the tiles a moving unit can reach
    ImageButton parkButton, attackButton, noAttackButton, moveButton, noMoveButton, captureButton,
        noCaptureButton, endRoundButton, helpButton, buyButton, cancelButton, mainMenuButton;
    // The war's actions drawn disabled while the side to move is not played at this screen.
    ImageButton noParkButton, noEndRoundButton, noBuyButton, noCancelButton;
    Hotspot mapArea, nextUnitArea;
    std::unique_ptr<Playlist> playlist;

    // The board as drawn: the war's board is always the match's board view.
    BoardView& view() { return static_cast<BoardView&>(*war.board); }
    const BoardView& view() const { return static_cast<const BoardView&>(*war.board); }
};

// The whole match, from loading the map to the statistics screen.
void playMatch(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
               const Seats& seats = {});
// The same, between two machines: the host's war on its map (session given, one side Remote), or the
// joining machine's war, the one the host offered.
void playNetworkMatch(std::unique_ptr<net::Session> session, const std::string& mapPath, int income,
                      int allowedUnits, int dayLimit, const Seats& seats);
void playJoinedMatch(std::unique_ptr<net::Session> session, const net::WarOffer& offer);
// A watcher's: the war the host sent, followed live until it ends or the watcher leaves.
void playWatchedMatch(std::unique_ptr<net::Session> session, const net::WarOffer& offer);

// The pieces of playMatch, apart so that tests can run a match tick by tick.
void startMatch(Match& m, const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                const Seats& seats = {});
void runLogicTick(Match& m);
// The end of every match tick, a record's too: the frame-rate sample and the jukebox once a second
// of match time, and the tick used up with any backlog.
void endMatchTick(Match& m);
void finishMatch(Match& m); // releases everything the prologue made

// Human input: keys, the pointer and the latches are read in one place, match/input.h, which does
// the screen actions itself and hands the player's commands to the pieces below.

// The match's way to the war's one door: the command is checked against the war as it stands; a
// refusal with a text is shown in a notice (a silent one shows nothing); a permitted command is
// applied. True when it was applied.
bool runCommand(Match& m, const Command& command);

// Applies a command the war's check permitted, keeps it in the war's record and, between two
// machines, tells the session of it (tellSession); every command the match applies goes through here.
Outcome applyKept(Match& m, const Command& command);

// The war's record (recording.cpp). beginRecording starts it from the war as it stands, on the map's
// bytes as read from its file; keepCommand adds a command the war has just applied, and writes the
// record to the folder of records once the war has ended by it (a failure is told on standard
// error and changes nothing else); recordLoad writes the record of the war a saved game has just
// replaced (it had come to dayBefore) and starts the loaded war's own.
void beginRecording(Match& m, std::vector<uint8_t> map);
void keepCommand(Match& m, const Command& command);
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
// The unit the running strike hits, or the one a person's Attack still waiting for its question would.
const Unit& strikeTarget(const Match& m);
void pickTargetTick(Match& m);
void strikeTick(Match& m);
void counterStrikeTick(Match& m);

// Capture. mayCapture (rules/commands.h) is the rule behind canCapture, asked again as the check of
// the capture command when it fires.
void recomputeCapture(Match& m);
void captureSelected(Match& m);

// Buying.
void buyTick(Match& m);

// The match's start without its war, shared by a match and a record shown (match.cpp): the
// pictures, widgets and music, the first phase and permissions, nothing selected yet.
void openMatchScreen(Match& m);

// The computer's turn (computerturn.cpp, a command source of match/source.h): while the side to
// move is the computer's, the match asks its player (ai/player.h) for one command every computerPace
// ticks instead of reading the human's input, checks it at the same door, and shows it: the view follows the
// unit, a strike and its answer run the usual animation, and the attack question and the buy dialog are
// answered without a box. The hurry key makes the rest of the turn one command a tick. A refused command ends
// the computer's turn, and is counted, as are the plans the player dropped and the turns ended for it after
// the most commands a turn may take.
constexpr int computerPace = 9;
bool computerToMove(const Match& m);
// The side to move is played by a person at this screen: only then does the match read the war's
// input (help, the main menu, saving, loading and scrolling work in every turn), and only then are
// the war's buttons drawn as live; otherwise they are drawn disabled.
bool personToMove(const Match& m);
// After a load: the computer players are made anew, and a computer's turn starts at the pace again.
void restartComputers(Match& m);
// Waits for a command being thought out on the worker thread, and drops it.
void stopThinking(Match& m);
// Whether the computer to move is thinking its turn's first command out.
bool computerThinking(const Match& m);

// A war between two machines (network.cpp). attachSession gives the match its session and serves
// it in every pass of every screen, nested boxes too, until the match is freed. The host offers the
// war as it stands (offerWar: at the start and after a load) and the joining machine takes each war
// the host offers in place of its own (adoptWar: the host's record played at once, strikes fought
// out, mySide the side its person commands). networkTick, first in every logic tick, serves the
// session and answers what it tells: a war taken, the other machine gone (the war saved at once),
// left, disagreeing or refused (the war ends with a notice saying why). tellSession tells the
// session of a command applyKept has just applied and kept (mover: who was to move), with the
// digest after an EndTurn; the commands of a war taken from the host are not told back. While the other
// machine is away nothing of the war is played (networkPaused); while it plays the side to move,
// its commands are shown as a computer's are (remoteSource, match/source.h). networkSaveName: the host's
// saved game is the map's; the joining machine keeps the map's file name in the player's data folder.
void attachSession(Match& m, std::unique_ptr<net::Session> session);
bool networkWar(const Match& m);
bool networkPaused(const Match& m);
bool remoteToMove(const Match& m);
void offerWar(Match& m);
// adoptWar sets the joining machine's war up from the host's and plays the first adoptedPerTick of
// its commands; adoptMore (each networkTick) plays the next ones, until the war stands as the
// host's, or is refused. Meanwhile the war is paused, and the waiting sheet counts the commands.
constexpr std::size_t adoptedPerTick = 4000;
// A watcher adopts with mySide -1: both sides are played elsewhere.
void adoptWar(Match& m, const WarRecord& offered, int mySide);
void adoptMore(Match& m);
void networkTick(Match& m);
void tellSession(Match& m, const Command& command, int mover);
// This machine watches the war (a watcher's session): it commands no side, and saves and loads nothing.
bool watchingLive(const Match& m);
void pausedTick(Match& m);
std::string networkSaveName(const Match& m);
// The map's path for the names of the match's files: the joining machine's is the map's file name
// of the host's path, every character but a letter, a digit, '-' and '_' made a '_'.
std::string fileNameMap(const Match& m);
const char* networkWaitText(const Match& m);

// A war by turn files (mail.cpp, match/mail.h). startMailWar begins one on the map (seats: one side
// Human, the other Mail) with a new identity. The other side's turn, from the file just taken, is
// shown as a record shows a war while mailToMove (mailTick: at the computer's pace, Space the rest
// at once); then the person plays, and when their turn ends (or ends the war) sendTurn, called by
// applyKept with the day the turn was played on, writes the turn file and says where. mailWaiting:
// the war waits for the other side's file.
void startMailWar(Match& m, const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                  const Seats& seats);
// The war just started on this match (seats: one side Human, the other Mail) becomes this war by
// turn files.
void makeMailWar(Match& m, uint64_t war);
// beginMailMatch sets the match up as this machine has the war once a file was taken: the file's
// commands before shownFrom played at once, the rest (the other side's turn) left to be shown.
void beginMailMatch(Match& m, const TurnFile& file, int mySide, std::size_t shownFrom);
bool mailToMove(const Match& m);
bool mailWaiting(const Match& m);
void mailTick(Match& m);
void sendTurn(Match& m, const Command& command, int mover, int day);
// Ctrl+S and Ctrl+O in a war by turn files: the war as it stands in this side's turn, saved beside
// this machine's copy of the war (wars/ in the player's data folder), and taken back only when it
// continues that copy with this side's turn under way (checkSavedTurn).
void saveMailWar(Match& m);
void loadMailWar(Match& m);

// Watching a war live (watch.cpp), a watcher's session on the match screen: the host's war taken
// in as the joining machine takes it, then every command of both sides shown as the computer's are
// (the view following the unit unless Space set it free), the display, music and help keys as in a
// record, Esc leaving at once; the war's end brings its statistics and keeps its record.
void watchTick(Match& m);
// F1 while watching live: the page on its keys.
void showWatchHelp();

// End of round. handOver is the hand-over itself (the views swapped, the day's sample for the charts,
// EndTurn); true when the day limit ended the war with it. beforeHandOver is its part before the
// EndTurn, for an EndTurn played with a list of commands at once.
void endRoundTick(Match& m);
bool handOver(Match& m);
void beforeHandOver(Match& m);

// A record shown on the match screen (replay.cpp). startReplay opens the match screen on the
// record's starting state; replayTick is one tick of it (ticked: a tick of the game clock is
// pending, which it uses up); jumpToCommand plays the record again from its start to the command at
// once, without drawing; replaySpeeds are the speeds, 0 for as fast as the screen draws.
constexpr int replaySpeeds[] = {1, 2, 4, 8, 0};
constexpr int replaySpeedCount = 5;
// At 1x a hand-over stays this many ticks longer than a command, so that the days are seen passing.
constexpr int replayHandOverTicks = 36;
// A record's last position stays this many ticks, or until a key is pressed, before the statistics.
constexpr int replayEndTicks = 108;
void startReplay(Match& m, const WarRecord& record);
// The match's war set up as the record starts it, on a board view the match draws, with the views,
// the charts (from the day of a loaded war) and the turn's phase as at a turn's start.
void beginMatchFromRecord(Match& m, const WarRecord& record);
void replayTick(Match& m, bool ticked);
void jumpToCommand(Match& m, std::size_t command);
// A page of keys over the parchment until a key is pressed: the title, the lines before, each key
// in one column and what it does in the next, the lines after.
void showKeysPage(const char* title, std::initializer_list<const char*> before,
                  std::initializer_list<std::pair<const char*, const char*>> keys,
                  std::initializer_list<const char*> after);
// F1 while watching: the page on the keys of a record shown.
void showReplayHelp();
// Between the tick and the frame while watching: left Control with S saves the war as it stands
// (takeOverName), after the usual question when a saved game is there.
void takeOverChord(Match& m);

// Drawing: compose a frame into the back buffer; drawMatchScreen also presents it.
void composeMatchFrame(Match& m);
// The tile strip washed in the pale gold that marks the tiles a moving unit can reach.
BITMAP* makeReachTiles(BITMAP* tiles);
// In PickTarget (the enemy under the pointer) and in Strike before its question: what the strike
// does and what the answer costs, in the prompt sheet's free space; withPanel first lays that piece
// of the panel, for the attack question, which draws nothing else of the match.
void drawFightPreview(const Match& m, bool withPanel);
void drawMatchScreen(Match& m);

// Saving and loading. takeOverName is where taking over a record shown saves its war: the saved game
// of a map of the recorded map's file name (made safe, savefolder::cleanMapName) in the game's maps;
// the recorded path itself is never opened.
std::string saveFileName(const std::string& mapPath);
void saveMatch(Match& m, const std::string& mapPath);
void saveMatchAs(Match& m, const std::string& fileName);
void loadMatch(Match& m, const std::string& mapPath);
std::string takeOverName(const WarRecord& record);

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
