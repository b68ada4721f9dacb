// Start-up in its fixed order, the intro, the main menu with help and credits, and shutdown.
#include "shell/game.h"

#include "battlefield/setup.h"
#include "battlefield/unitsprites.h"
#include "match/purchase.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

DATAFILE* fontData = nullptr;
int showFps = 0;
BITMAP* menuBackground = nullptr;
BITMAP* helpPage1 = nullptr;
BITMAP* helpPage2 = nullptr;
BITMAP* creditsPage = nullptr;

namespace {
void installSound() {
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) >= 0) {
        soundReady = true;
        return;
    }
    // Instrument patches but no digital voice (a machine without a sound card): play silently
    // rather than refuse to start. Only a failure of the silent drivers too is fatal.
    if (install_sound(DIGI_NONE, MIDI_NONE, nullptr) < 0) fatalError(errors::noSound);
    soundReady = true;
}

void destroyIfMade(BITMAP*& bitmap) {
    if (bitmap) destroy_bitmap(bitmap);
    bitmap = nullptr;
}
} // namespace

void initGame() {
    // Without a display (or another system driver) nothing of the library works, not even its
    // message box: say so on standard error and end, rather than crash in the next call.
    if (allegro_init() != 0) {
        std::fprintf(stderr, "%s\n", errors::noSystem);
        std::exit(1);
    }
    if (install_timer() < 0) fatalError(errors::noTimer);
    if (install_keyboard() < 0) fatalError(errors::noKeyboard);
    installSound();
    set_window_title("Dravik - Quorvel");
    int depth = desktop_color_depth();
    set_color_depth(depth != 0 ? depth : 16);
    screenMode = 1;
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 800, 600, 0, 0) < 0) {
        screenMode = 2;
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) < 0) fatalError(errors::graphicMode);
    }
    backBuffer = createScreenBitmap();
    background = loadImage("background.tga");
    install_int_ex(timerTick, tickTimerPeriod);
    set_uformat(U_ASCII);
    fontData = datafileComplete("font.dat") ? load_datafile("font.dat") : nullptr;
    if (!fontData) fatalError(errors::loadDatafile, "font.dat");
    uiFont = static_cast<FONT*>(fontData[0].dat);
    showFps = 0;
}

void initMouse() {
    if (install_mouse() < 0) fatalError(errors::noMouse);
    clickSample = load_wav("click.wav");
    if (!clickSample) fatalError(errors::loadWav, "click.wav");
    cursorSprite = loadImage("cursor.tga");
}

int mainMenu() {
    if (!menuBackground) {
        menuBackground = createScreenBitmap();
        blitScreen(background, menuBackground);
        BITMAP* menu = loadImage("menu.tga");
        blitAt(menu, menuBackground, 249, 8, 302, 544);
        destroy_bitmap(menu);
    }
    ImageButton play(250, 550, 50, 100, "play.tga", nullptr);
    ImageButton help(250, 550, 200, 250, "helpmenu.tga", nullptr);
    ImageButton credits(250, 550, 350, 400, "credits.tga", nullptr);
    ImageButton exit(250, 550, 500, 550, "exit.tga", nullptr);
    int result = -1;
    while (result < 0) {
        pollOnTick();
        blitScreen(menuBackground, backBuffer);
        play.draw();
        help.draw();
        credits.draw();
        exit.draw();
        drawCursor();
        present(0);
        if (mouseClicked == 1) {
            if (play.clicked())
                result = 1;
            else if (help.clicked())
                result = 2;
            else if (credits.clicked())
                result = 3;
            else if (exit.clicked())
                result = 0;
        }
        if (result < 0) idleOnce();
    }
    mouseClicked = 0;
    exit.release();
    credits.release();
    help.release();
    play.release();
    return result;
}

void showHelpPages() {
    if (!helpPage1) {
        helpPage1 = createScreenBitmap();
        helpPage2 = createScreenBitmap();
        blitScreen(background, helpPage1);
        blitScreen(background, helpPage2);
        BITMAP* page = loadImage("helppage1.tga");
        blitAt(page, helpPage1, 59, 74, 690, 482);
        destroy_bitmap(page);
        page = loadImage("helppage2.tga");
        blitAt(page, helpPage2, 35, 75, 678, 481);
        destroy_bitmap(page);
    }
    showScreen(helpPage1, 18, 0);
    showScreen(helpPage2, 32, 0);
}

void showCredits() {
    if (!creditsPage) {
        creditsPage = createScreenBitmap();
        blitScreen(background, creditsPage);
        BITMAP* page = loadImage("creditspage.tga");
        blitAt(page, creditsPage, 163, 124, 475, 299);
        destroy_bitmap(page);
    }
    showScreen(creditsPage, 18, 0);
}

void shutdownMouse() {
    destroyIfMade(cursorSprite);
    if (clickSample) destroy_sample(clickSample);
    clickSample = nullptr;
}

void shutdownGame() {
    destroyIfMade(backBuffer);
    destroyIfMade(background);
    destroyIfMade(creditsPage);
    destroyIfMade(helpPage1);
    destroyIfMade(helpPage2);
    destroyIfMade(buyBackground);
    destroyIfMade(setupBackground);
    destroyIfMade(menuBackground);
    destroyIfMade(boxImage);
    if (fontData) unload_datafile(fontData);
    fontData = nullptr;
    uiFont = nullptr;
    freeUnitSprites();
    shutdownMouse();
}

int runGame(int argc, char** argv) {
    initGame();
    initMouse();
    if (argc < 2) {
        BITMAP* logoScreen = createScreenBitmap();
        clear_to_color(logoScreen, makecol(255, 255, 255));
        BITMAP* logo = loadImage("logo.tga");
        blitAt(logo, logoScreen, 156, 36, 483, 540);
        destroy_bitmap(logo);
        showScreen(logoScreen, 16, 252);
        destroy_bitmap(logoScreen);
        showImageScreen("title.tga", 16, 252);
    }
    MIDI* menuMusic = load_midi("midi/menu.mid");
    if (!menuMusic) fatalError(errors::midiNotLoaded, "midi/menu.mid");

    // The file selector writes into this buffer; it is far larger than any path it accepts.
    const std::string startPath = "maps/MicroZem.zem";
    std::vector<char> path(4096);
    for (;;) {
        if (midi_pos < 0) startMidi(menuMusic, true);
        if (argc > 1) {
            setupScreen(argv[1]);
            break;
        }
        int choice = mainMenu();
        if (choice == 0 && askYesNo("Do you want to quit?")) break;
        std::fill(path.begin(), path.end(), '\0');
        startPath.copy(path.data(), startPath.size());
        switch (choice) {
        case 1: {
            int chosen = file_select_ex("Please select a mapfile to load.", path.data(), "zem;/-d",
                                        static_cast<int>(path.size()), SCREEN_W, SCREEN_H);
            // The ENTER or ESC that closed the selector has fired: latch it, so that the same press,
            // still held, does not also confirm or cancel the setup screen at once.
            if (key[KEY_ENTER]) enterLatch = 1;
            if (key[KEY_ESC]) escLatch = 1;
            if (chosen != 0) setupScreen(path.data());
            break;
        }
        case 2:
            showHelpPages();
            break;
        case 3:
            showCredits();
            break;
        default:
            break;
        }
    }
    destroy_midi(menuMusic);
    shutdownGame();
    return 0;
}
