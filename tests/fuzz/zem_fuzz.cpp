// Fuzz target for the .zem loader: any bytes either load a board of at least the view's size whose
// every cell comes from the file (the last byte repeated), or are refused; a loaded board is then
// drawn and asked its terrain everywhere, whatever codes its cells hold.
#include "battlefield/boardview.h"
#include "rules/terrain.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace {
BITMAP* tileset() {
    static BITMAP* strip = [] {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) std::abort();
        set_color_depth(32);
        return create_bitmap(tileCodeCount * 8, 8);
    }();
    return strip;
}
BITMAP* target() {
    static BITMAP* view = create_bitmap(viewColumns * 8, viewRowCount * 8);
    return view;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    BITMAP* strip = tileset();
    BoardView board;
    if (!board.loadMapBytes(data, size)) return 0;
    const int width = static_cast<int8_t>(data[0]), height = static_cast<int8_t>(data[1]);
    if (board.width() != width || board.height() != height || board.cellCount() != width * height)
        std::abort();
    if (width < viewColumns || height < viewRowCount) std::abort();
    int8_t last = static_cast<int8_t>(data[2]);
    for (int index = 0; index < board.cellCount(); ++index) {
        if (static_cast<std::size_t>(index) + 2 < size) last = static_cast<int8_t>(data[index + 2]);
        if (*board.cellAt(index) != last) std::abort();
    }
    board.attachTileset(strip, 8, 8);
    board.attachTarget(target());
    for (int scroll : {-1, 0, 5, 200})
        board.drawView(scroll, scroll);
    int income = 0;
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x) {
            for (UnitClass unitClass : unitClasses)
                (void)board.moveCost(x, y, unitClass);
            (void)board.defenceAt(x, y);
            if (!board.terrainName(x, y)) std::abort();
        }
    board.addIncome(income, 0, 1000);
    board.addIncome(income, 1, 1000);
    return 0;
}
