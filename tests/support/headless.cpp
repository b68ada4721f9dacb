// Helpers for unit tests: a display-less Allegro with a memory screen, scripted keys and pointer.
#include "support/headless.h"

#include "shell/seam.h"
#include "shell/shell.h"

#include <cstring>

// Clears every one of the KEY_MAX entries of Allegro's key array at once; const_cast drops the
// array's qualifier so memset can write it.
void releaseAll(int x, int y) {
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
    mouse_x = x;
    mouse_y = y;
    mouse_b = 0;
}

// Seams are set back to null so one test's hooks never run in the next; the back buffer is cleared
// to colour 0.
void resetShell() {
    tickCount = 0;
    mouseHeld = mouseClicked = 0;
    enterLatch = escLatch = 0;
    seam::idle = nullptr;
    seam::box = nullptr;
    seam::screen = nullptr;
    seam::music = nullptr;
    seam::screenKey = nullptr;
    releaseAll();
    clear_to_color(backBuffer, 0);
}

Rgb pixelAt(BITMAP* bitmap, int x, int y) {
    int c = getpixel(bitmap, x, y);
    return {getr(c), getg(c), getb(c)};
}

// The log is captured by reference and must outlive every box the game shows. Plain messages
// answer true; questions take the scripted answers in order, and true once they run out.
void scriptBoxes(BoxLog& log) {
    seam::box = [&log](const std::string& message, bool question) {
        log.messages.push_back(message);
        if (!question) return true;
        if (log.answers.empty()) return true;
        bool answer = log.answers.front();
        log.answers.erase(log.answers.begin());
        return answer;
    };
}

BufferedKeys::BufferedKeys() {
    // The library's driver is saved before the empty one is put in place, and the buffer starts
    // empty.
    driver_.name = driver_.desc = driver_.ascii_name = "keys of the test";
    before_ = keyboard_driver;
    keyboard_driver = &driver_;
    clear_keybuf();
}

// The buffer is emptied before the saved driver comes back.
BufferedKeys::~BufferedKeys() {
    clear_keybuf();
    keyboard_driver = before_;
}
