// The match's keyboard: the main-menu question, the display, frame-rate and music keys of every
// state, the help key and the hidden chords.
#include "match/keys.h"

#include "shell/game.h"
#include "shell/shell.h"

#include <cstdint>

namespace {
// A key that acts once per press: it fires while down with its latch clear, and a tick that sees
// it up clears the latch.
template <class Action> void oneShot(int scancode, uint8_t& latch, Action action) {
    if (key[scancode] && latch == 0) {
        latch = 1;
        action();
    } else if (!key[scancode]) {
        latch = 0;
    }
}

// A free unit of the player to move at the cursor, in the highest free slot, selected at once.
void placeFreeUnit(Match& m, int kind) {
    m.latch.chord = 1;
    Unit* row = m.units[m.currentPlayer];
    for (int slot = slotsPerPlayer - 1; slot >= 0; --slot) {
        if (row[slot].alive == 1) continue;
        row[slot].spawn(m.cursorX, m.cursorY, kind, m.currentPlayer);
        m.selPlayer = m.currentPlayer;
        m.selSlot = slot;
        return;
    }
    showNotice("You reached the maximum of 50 units per player.");
}
} // namespace

void handleMainMenuKey(Match& m) {
    if (m.mainMenuButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        if (askYesNo("Back to main menu?")) m.warEnd = WarEnd::Left;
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

void handleHiddenChords(Match& m) {
    const bool alts = key[KEY_ALT] && key[KEY_ALTGR];
    if (alts && key[KEY_F2] && m.latch.chord == 0) {
        m.money[m.currentPlayer] += 1000;
        m.latch.chord = 1;
    }
    // A free unit only with nothing selected; with a unit selected the latch stays as it is.
    if (alts && key[KEY_F3] && m.latch.chord == 0 && !m.hasSelection()) placeFreeUnit(m, Knight);
    if (alts && key[KEY_F4] && m.latch.chord == 0 && !m.hasSelection()) placeFreeUnit(m, Trebuchet);
    // The chords come back only once all five keys have been let go.
    if (!key[KEY_F2] && !key[KEY_F3] && !key[KEY_F4] && !key[KEY_ALT] && !key[KEY_ALTGR]) m.latch.chord = 0;
}
