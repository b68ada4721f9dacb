// The match's keyboard: the main-menu question and the keys of every state, the help key and
// the hidden chords.
// The every-state keys and the hidden chords are NOT BUILT YET (placeholders).
#include "match/match.h"

#include "shell/game.h"
#include "shell/shell.h"

void handleMainMenuKey(Match& m) {
    if (m.mainMenuButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        if (askYesNo("Back to main menu?")) m.endCode = 2;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }
}

void handleEveryStateKeys(Match&) {}

void handleHelpKey(Match& m) {
    // No latch: F1 still held after the pages closed shows them again.
    if (m.helpButton.clicked() || key[KEY_F1]) showHelpPages();
}

void handleHiddenChords(Match&) {}
