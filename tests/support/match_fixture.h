// A match on a small map for unit tests: the map written to a temporary .zem file, the match
// started headless on it, units placed by hand, ticks run one at a time, and text found on a frame.
#pragma once

#include "battlefield/boardview.h"
#include "match/match.h"

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

// A map in memory; write() stores it as a .zem file and returns the file's path.
struct TestMap {
    explicit TestMap(int width = 20, int height = 11, int fill = Grassland);
    void set(int x, int y, int code) { cells[x + y * width] = static_cast<int8_t>(code); }
    std::string write() const;

    int width, height;
    std::vector<int8_t> cells;
};

// Starts a match on the map from a clean shell (resetShell) and releases it again at the end.
class TestMatch {
  public:
    explicit TestMatch(const TestMap& map, int income = 1000, int allowedUnits = 127, int dayLimit = 0);
    ~TestMatch();
    TestMatch(const TestMatch&) = delete;
    TestMatch& operator=(const TestMatch&) = delete;

    // A unit ready for its owner's turn: full move points, not yet acted.
    Unit& place(int player, int slot, int kind, int x, int y);
    // Selects a unit as a click would, with the cursor on it.
    void select(int player, int slot);
    // One logic tick with exactly one tick pending.
    void tick();
    // A key held for one tick, then released for one tick (so its latch is clear again).
    void tapKey(int scancode);
    // Pointer at (x, y): button down for one tick, up for the next, in which widgets see the click.
    void click(int x, int y);

    Match m;

  private:
    std::string mapPath;
};

// Count of pixels of exactly this colour in the rectangle (inclusive).
int countColour(BITMAP* bitmap, int x1, int y1, int x2, int y2, int colour);
// True when the text drawn in this colour at (x, y) (its top-left corner, or its top centre when
// centred) is exactly what the bitmap shows in that colour over the text's box.
bool showsText(BITMAP* bitmap, const std::string& text, int x, int y, int colour, bool centred = false);
