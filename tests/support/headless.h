// Helpers for unit tests: a display-less Allegro with a memory screen, scripted keys and pointer.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

// Resets the shell's globals between tests: clock, pointer, latches, keys and the test seams.
void resetShell();
// Releases every key and puts the pointer at (x, y) with the button up.
void releaseAll(int x = 400, int y = 300);
// Presses or releases one key of key[].
inline void press(int scancode, bool down = true) {
    key[scancode] = down ? 1 : 0;
}
// The colour of a pixel as (r, g, b).
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb pixelAt(BITMAP* bitmap, int x, int y);
// Without a display the library has no keyboard driver, and readkey gives 0 for every key. While a
// BufferedKeys lives, an empty driver lets the game read the keys of the buffer (simulate_keypress)
// as it does on a display; the buffer starts and ends empty. The library's own driver comes back at
// the end, for the library's exit would call the empty driver's missing exit.
class BufferedKeys {
  public:
    BufferedKeys();
    ~BufferedKeys();
    BufferedKeys(const BufferedKeys&) = delete;
    BufferedKeys& operator=(const BufferedKeys&) = delete;

  private:
    KEYBOARD_DRIVER driver_{};
    KEYBOARD_DRIVER* before_ = nullptr;
};
// Messages the modal boxes were asked to show, and the answers scripted for questions (yes when empty).
struct BoxLog {
    std::vector<std::string> messages;
    std::vector<bool> answers;
};
// Installs a box seam that records into the log and answers from it.
void scriptBoxes(BoxLog& log);
