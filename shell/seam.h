// Test seams: how a test drives the game's own waiting loops and answers its modal boxes
// without a display. The game itself never sets these.
#pragma once

#include <allegro.h>

#include <functional>
#include <string>

namespace seam {
// Called wherever a loop would otherwise give the processor away while it waits for the clock.
// A test uses it to advance tickCount and change key[] and the pointer between passes.
extern std::function<void()> idle;
// When set, askYesNo and showNotice return at once with this answer (notices ignore it);
// the test sees every message. The boxes still clear mouseClicked as they do on return.
extern std::function<bool(const std::string& message, bool question)> box;
// When set, showScreen hands its picture here instead of showing it.
extern std::function<void(BITMAP* picture, int minTicks, int maxTicks)> screen;
// When set, startMidi and stopMidi hand their calls here instead of to the library: the song and
// whether it loops, or no song for a stop.
extern std::function<void(MIDI* song, bool loop)> music;
// When set, the key (as readkey gives it) that ends each screen shown through the screen seam by
// showScreenForKey; 0 means none did.
extern std::function<int()> screenKey;
} // namespace seam

// Gives the processor away for a moment (or runs the test's idle step).
void idleOnce();
// Gives the processor away until the timer has raised tickCount to at least n (or runs the test's
// idle step once).
void idleUntilTicks(int n);
