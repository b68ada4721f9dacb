// Unit tests run without a display: Allegro's SYSTEM_NONE driver, 32-bit memory bitmaps for the
// screen and the back buffer, the game's font and pictures from the runnable folder.
#include "shell/game.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    set_color_depth(32);
    set_uformat(U_ASCII);
    screen = create_bitmap(screenWidth, screenHeight);
    backBuffer = create_bitmap(screenWidth, screenHeight);
    fontData = load_datafile("font.dat");
    uiFont = fontData ? static_cast<FONT*>(fontData[0].dat) : font;
    background = load_bitmap("GFX/background.tga", nullptr);
    if (!background) background = create_bitmap(screenWidth, screenHeight);
    cursorSprite = load_bitmap("GFX/cursor.tga", nullptr);
    if (!cursorSprite) cursorSprite = create_bitmap(16, 16);
    resetShell();
    return RUN_ALL_TESTS();
}
