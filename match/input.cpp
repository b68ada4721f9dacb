// The match screen's one reader of keys, the pointer and the latches: each piece of the tick asks
// here for what the player did, at its own moment, and gets a screen action done or a command.
#include "match/input.h"

#include "match/match.h"
#include "shell/game.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <cstdint>
#include <cstdio>

namespace {
// A key that acts once per press: it fires while down with its latch clear, and a tick that sees
// it up clears the latch.
template <class Action> void oneShot(int scancode, bool& latch, Action action) {
    if (key[scancode] && latch == 0) {
        latch = 1;
        action();
    } else if (!key[scancode]) {
        latch = 0;
    }
}

// The shared ENTER of the match's phases: the button or ENTER with the shell's latch clear fires
// (and raises the latch) when the phase allows it; a tick that sees ENTER up clears the latch.
bool enterPressed(bool allowed, const Hotspot& button) {
    if (allowed && (button.clicked() || (key[KEY_ENTER] && enterLatch == 0))) {
        enterLatch = 1;
        return true;
    }
    if (!key[KEY_ENTER]) enterLatch = 0;
    return false;
}

// The tile under the pointer, counted from the view's corner.
Command atPointer(const Match& m, Command (*make)(int x, int y)) {
    return make(mouse_x / 40 + m.scrollX, mouse_y / 40 + m.scrollY);
}

struct StepKey {
    int dx, dy;
    int scancode;
    bool Match::Latches::*latch;
};
// The order in which held arrow keys are tried within one tick.
constexpr StepKey stepKeys[4] = {
    {1, 0, KEY_RIGHT, &Match::Latches::right},
    {0, 1, KEY_DOWN, &Match::Latches::down},
    {-1, 0, KEY_LEFT, &Match::Latches::left},
    {0, -1, KEY_UP, &Match::Latches::up},
};
} // namespace

void handleMainMenuKey(Match& m) {
    if (m.mainMenuButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        // A war by turn files is left for now, not ended: it goes on from the main menu's list.
        if (askYesNo("Back to main menu?")) {
            if (m.mail.on)
                m.mail.left = true;
            else
                runCommand(m, Command::leave());
        }
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }
}

void handleEveryStateKeys(Match& m, void (*switchMode)(int& mode)) {
    // No latch: while W is held, every tick switches the display again.
    if (key[KEY_W]) switchMode(screenMode);
    oneShot(KEY_F, m.latch.fps, [] { showFps = !showFps; });
    Playlist* music = m.playlist.get();
    oneShot(KEY_V, m.latch.play, [music] {
        if (music) music->play();
    });
    oneShot(KEY_B, m.latch.stop, [music] {
        if (music) music->stop();
    });
    oneShot(KEY_N, m.latch.previous, [music] {
        if (music) music->previous();
    });
    oneShot(KEY_M, m.latch.next, [music] {
        if (music) music->next();
    });
}

void handleEveryStateKeys(Match& m) {
    handleEveryStateKeys(m, toggleScreenMode);
}

void handleHelpKey(Match& m) {
    // No latch: F1 still held after the pages closed shows them again.
    if (m.helpButton.clicked() || key[KEY_F1]) showHelpPages();
}

void handleSaveLoadChords(Match& m) {
    // A war by turn files has a saved game of its own, the turn under way beside this machine's copy.
    if (m.mail.on) {
        if (key[KEY_LCONTROL] && key[KEY_S]) saveMailWar(m);
        if (key[KEY_LCONTROL] && key[KEY_O] && m.war.warEnd == WarEnd::GoingOn) loadMailWar(m);
        return;
    }
    // Left Control only, no latch: a chord still held when the notice closes acts again.
    if (key[KEY_LCONTROL] && key[KEY_S]) {
        if (networkWar(m))
            saveMatchAs(m, networkSaveName(m));
        else
            saveMatch(m, m.mapPath);
    }
    // Once the war is decided in this pass (a castle taken, the way back to the menu chosen), a load
    // would put another match under the outcome the statistics screen is about to show.
    if (key[KEY_LCONTROL] && key[KEY_O] && m.war.warEnd == WarEnd::GoingOn) {
        // Between two machines the host holds the war: it loads, and sends the loaded war on.
        if (networkWar(m) && !m.net.session->isHost())
            showNotice("Only the host can load a war.");
        else
            loadMatch(m, m.mapPath);
    }
}

void scrollCheck(bool pushed, bool allowed, bool& latch, int& scroll, int delta) {
    if (pushed && latch == 0 && allowed) {
        scroll += delta;
        latch = 1;
    } else if (latch == 1) {
        latch = 0;
    }
}

void scrollView(int& scrollX, int& scrollY, int maxScrollX, int maxScrollY, bool& up, bool& down, bool& left,
                bool& right) {
    scrollCheck(mouse_y >= 594 || key[KEY_DOWN], scrollY < maxScrollY, down, scrollY, 1);
    scrollCheck(mouse_y <= 5 || key[KEY_UP], scrollY > 0, up, scrollY, -1);
    scrollCheck(mouse_x >= 794 || key[KEY_RIGHT], scrollX < maxScrollX, right, scrollX, 1);
    scrollCheck(mouse_x <= 5 || key[KEY_LEFT], scrollX > 0, left, scrollX, -1);
}

void browseScroll(Match& m) {
    const Board& board = *m.war.board;
    scrollView(m.scrollX, m.scrollY, board.maxScrollX(), board.maxScrollY(), m.latch.up, m.latch.down,
               m.latch.left, m.latch.right);
}

void browseMapClick(Match& m) {
    if (m.mapArea.clicked()) selectTile(m, atPointer(m, Command::select));
}

void browseNextUnit(Match& m) {
    bool byKey = key[KEY_U] && m.latch.nextUnit == 0;
    bool fires = (!m.war.hasSelection() && m.nextUnitArea.clicked()) || byKey;
    if (!fires) {
        if (!key[KEY_U]) m.latch.nextUnit = 0;
        return;
    }
    if (key[KEY_U]) m.latch.nextUnit = 1;
    selectNextUnit(m);
}

void attackEntry(Match& m) {
    // canAttack dates from the start of the tick; a click, the next-unit search or a step earlier in
    // this tick may have changed the unit since, so the unit selected now must be able to attack too.
    if (m.canAttack && mayAttack(m.war) &&
        (m.attackButton.clicked() || (key[KEY_A] && m.latch.attack == 0))) {
        m.state = MatchState::PickTarget;
        m.latch.attack = 1;
    } else if (!key[KEY_A]) {
        m.latch.attack = 0;
    }
}

void captureAction(Match& m) {
    // canCapture dates from the start of the tick; a click or the next-unit search earlier in this
    // tick may have put another unit, or none, under the cursor since: that one must be able to
    // capture too. C without the permission sets no latch.
    if (m.canCapture && checkCommand(m.war, Command::capture()) &&
        (m.captureButton.clicked() || (key[KEY_C] && m.latch.capture == 0))) {
        captureSelected(m);
        m.latch.capture = 1;
    } else if (!key[KEY_C]) {
        m.latch.capture = 0;
    }
}

void browseMoveEntry(Match& m) {
    const Unit& unit = m.war.selected();
    bool mayMove = unit.alive == 1 && m.war.selPlayer == m.war.currentPlayer && unit.movePoints != 0;
    if (enterPressed(mayMove, m.moveButton)) m.state = MatchState::Move;
}

void buyEntry(Match& m) {
    bool atOwnBarracks = m.cursorTile == m.war.currentPlayer + RedBarracks;
    // The buy button shares its place with the move button: it is only there with nothing selected.
    if (enterPressed(atOwnBarracks && !m.war.hasSelection(), m.buyButton)) m.state = MatchState::Buy;
}

void endRoundEntry(Match& m) {
    if (m.endRoundButton.clicked() || (key[KEY_R] && m.latch.endRound == 0)) {
        m.state = MatchState::EndRound;
        m.latch.endRound = 1;
    } else if (!key[KEY_R]) {
        m.latch.endRound = 0;
    }
}

void handleHiddenChords(Match& m) {
    // Between two machines, or by turn files, a gift would let one player cheat the other: the
    // chords do nothing.
    if (networkWar(m) || m.mail.on) return;
    const bool alts = key[KEY_ALT] && key[KEY_ALTGR];
    if (alts && key[KEY_F2] && m.latch.chord == 0) {
        runCommand(m, Command::giftMoney());
        m.latch.chord = 1;
    }
    // A free unit only with nothing selected; with a unit selected the latch stays as it is. A full
    // row is refused with its notice, and the latch is raised all the same.
    for (auto [scancode, kind] : {std::pair{KEY_F3, Knight}, std::pair{KEY_F4, Trebuchet}}) {
        if (alts && key[scancode] && m.latch.chord == 0 && !m.war.hasSelection()) {
            m.latch.chord = 1;
            runCommand(m, Command::giftUnit(kind));
        }
    }
    // The chords come back only once all five keys have been let go.
    if (!key[KEY_F2] && !key[KEY_F3] && !key[KEY_F4] && !key[KEY_ALT] && !key[KEY_ALTGR]) m.latch.chord = 0;
}

int readStepKeys(Match& m, Command (&steps)[4]) {
    int count = 0;
    for (const StepKey& step : stepKeys) {
        bool& latch = m.latch.*step.latch;
        if (key[step.scancode] && latch == 0) {
            steps[count++] = Command::step(step.dx, step.dy);
            latch = 1;
        } else if (!key[step.scancode]) {
            latch = 0;
        }
    }
    return count;
}

bool parkAsked(Match& m) {
    return enterPressed(true, m.parkButton);
}

bool cancelTargetAsked(Match& m) {
    return enterPressed(true, m.cancelButton);
}

std::optional<Command> clickedTarget(Match& m) {
    if (!m.mapArea.clicked()) return std::nullopt;
    return atPointer(m, Command::attack);
}

bool confirmAttack(Match& m, int damage) {
    char question[64];
    std::snprintf(question, sizeof question, "You will do %i damage. Attack?", damage);
    // While the question is up, the panel's free space keeps showing what the fight will cost.
    return askYesNo(question, [&m] { drawFightPreview(m, true); });
}

bool hurryAsked(Match& m) {
    bool asked = false;
    oneShot(KEY_H, m.latch.hurry, [&asked] { asked = true; });
    return asked;
}

int readReplayActions(Match& m, ReplayAction (&actions)[10]) {
    int count = 0;
    if (m.mainMenuButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        actions[count++] = ReplayAction::Leave;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }
    if (m.helpButton.clicked()) actions[count++] = ReplayAction::Help;
    struct OneShot {
        int scancode, other; // other: the same key elsewhere on the keyboard, or 0
        bool Match::Latches::*latch;
        ReplayAction action;
    };
    static const OneShot keys[] = {
        {KEY_F1, 0, &Match::Latches::replayHelp, ReplayAction::Help},
        {KEY_SPACE, 0, &Match::Latches::pause, ReplayAction::Pause},
        {KEY_PLUS_PAD, KEY_EQUALS, &Match::Latches::faster, ReplayAction::Faster},
        {KEY_MINUS_PAD, KEY_MINUS, &Match::Latches::slower, ReplayAction::Slower},
        {KEY_PGDN, 0, &Match::Latches::turnAfter, ReplayAction::TurnAfter},
        {KEY_PGUP, 0, &Match::Latches::turnBefore, ReplayAction::TurnBefore},
        {KEY_HOME, 0, &Match::Latches::firstTurn, ReplayAction::FirstTurn},
        {KEY_END, 0, &Match::Latches::lastTurn, ReplayAction::LastTurn},
    };
    for (const OneShot& shot : keys) {
        const bool down = key[shot.scancode] || (shot.other != 0 && key[shot.other]);
        bool& latch = m.latch.*shot.latch;
        if (down && !latch && count < 10) actions[count++] = shot.action;
        latch = down;
    }
    return count;
}

bool takeOverAsked() {
    // Left Control only, as the save chord of a match.
    return key[KEY_LCONTROL] && key[KEY_S];
}

bool pointerOnMap(const Match& m, int& x, int& y) {
    if (mouse_y >= 440 || mouse_y < 0 || mouse_x < 0 || mouse_x >= 800) return false;
    x = mouse_x / 40 + m.scrollX;
    y = mouse_y / 40 + m.scrollY;
    return true;
}
