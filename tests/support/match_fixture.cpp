// A match on a small map for unit tests, and a check for text on a drawn frame.
#include "support/match_fixture.h"

#include "shell/shell.h"
#include "support/headless.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// Every cell starts as fill; cells are laid out row by row, x + y * width.
TestMap::TestMap(int width, int height, int fill)
    : width(width), height(height), cells(static_cast<size_t>(width * height), static_cast<int8_t>(fill)) {}

// The process id and a counter shared by all threads keep each written map a new file. The file is
// one byte of width, one of height, then every cell in row order.
std::string TestMap::write() const {
    static std::atomic<int> counter{0};
    std::string path = (std::filesystem::temp_directory_path() / ("dravik-test-" + std::to_string(getpid()) +
                                                                  "-" + std::to_string(counter++) + ".zem"))
                           .string();
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(width));
    out.put(static_cast<char>(height));
    out.write(reinterpret_cast<const char*>(cells.data()), static_cast<std::streamsize>(cells.size()));
    return path;
}

// The shell is reset and the map written before startMatch reads the file.
TestMatch::TestMatch(const TestMap& map, int income, int allowedUnits, int dayLimit) {
    resetShell();
    loadUnitSprites();
    mapPath = map.write();
    startMatch(m, mapPath, income, allowedUnits, dayLimit);
}

// finishMatch runs only while the war still has a board; the map file is removed either way.
TestMatch::~TestMatch() {
    if (m.war.board) finishMatch(m);
    std::remove(mapPath.c_str());
}

// spawn leaves a unit waiting with no move points; newTurn right after gives it its full move
// points and clears acted.
Unit& TestMatch::place(int player, int slot, int kind, int x, int y) {
    Unit& unit = m.war.units[player][slot];
    unit.spawn(x, y, kind, player);
    unit.newTurn();
    return unit;
}

// Both recheck flags are set so the next tick works out again whether the selected unit can attack
// or capture.
void TestMatch::select(int player, int slot) {
    m.war.selPlayer = player;
    m.war.selSlot = slot;
    m.war.cursorX = m.war.units[player][slot].x;
    m.war.cursorY = m.war.units[player][slot].y;
    m.recheckAttack = m.recheckCapture = 1;
}

// tickCount of 1 lets runLogicTick run exactly one logic step.
void TestMatch::tick() {
    tickCount = 1;
    runLogicTick(m);
}

// The release tick clears the key's latch, so a second tapKey counts as a new press.
void TestMatch::tapKey(int scancode) {
    press(scancode);
    tick();
    press(scancode, false);
    tick();
}

// Button down for one tick and up for the next, as a real click arrives.
void TestMatch::click(int x, int y) {
    mouse_x = x;
    mouse_y = y;
    mouse_b = 1;
    tick();
    mouse_b = 0;
    tick();
}

int countColour(BITMAP* bitmap, int x1, int y1, int x2, int y2, int colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (getpixel(bitmap, x, y) == colour) ++count;
    return count;
}

// The text is drawn alone on a scratch bitmap whose background differs from colour (1 when colour
// is 0). The match fails if the drawn text has no pixel of that colour, so empty text never
// matches. Otherwise every pixel of the text's box must be that colour on the target exactly where
// it is on the scratch; pixels of other colours on the target are ignored.
bool showsText(BITMAP* bitmap, const std::string& text, int x, int y, int colour, bool centred) {
    int width = text_length(uiFont, text.c_str());
    int height = text_height(uiFont);
    if (centred) x -= width / 2;
    BITMAP* scratch = create_bitmap(width, height);
    clear_to_color(scratch, colour == 0 ? 1 : 0);
    textout_ex(scratch, uiFont, text.c_str(), 0, 0, colour, -1);
    bool same = countColour(scratch, 0, 0, width - 1, height - 1, colour) > 0;
    for (int j = 0; same && j < height; ++j)
        for (int i = 0; same && i < width; ++i)
            same = (getpixel(scratch, i, j) == colour) == (getpixel(bitmap, x + i, y + j) == colour);
    destroy_bitmap(scratch);
    return same;
}
