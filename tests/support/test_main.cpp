// Unit tests run without a display: Allegro's SYSTEM_NONE driver, 32-bit memory bitmaps for the
// screen and the back buffer, the game's font and pictures from the runnable folder. The player's
// data folder is a scratch folder of the run, so that the records of the wars tests end never reach
// the real one.
#include "shell/game.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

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
    // A death test's child run of this program keeps the folder of the run that started it.
    if (std::getenv("DRAVIK_UNIT_DATA")) return RUN_ALL_TESTS();
    char scratch[] = "/tmp/dravik-unit-XXXXXX";
    if (!mkdtemp(scratch)) return 2;
    setenv("XDG_DATA_HOME", scratch, 1);
    setenv("DRAVIK_UNIT_DATA", scratch, 1);
    const int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}
