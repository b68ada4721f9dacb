// Start-up and shutdown in their fixed order, and the help and credits pages.
#include "shell/game.h"

#include "shell/screen.h"
#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>

DATAFILE* fontData = nullptr;
int showFps = 0;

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

namespace {
// A page of text on the game's background: the page's picture laid at its place.
Picture makePage(const char* name, int x, int y, int w, int h) {
    Picture page(createScreenBitmap());
    blitScreen(background, page.get());
    Picture text(loadImage(name));
    blitAt(text.get(), page.get(), x, y, w, h);
    return page;
}

// A help page; the first hands over to the second.
class HelpPage : public PictureScreen {
  public:
    explicit HelpPage(int number)
        : PictureScreen(number == 1 ? makePage("helppage1.tga", 59, 74, 690, 482)
                                    : makePage("helppage2.tga", 35, 75, 678, 481),
                        number == 1 ? 18 : 32, 0),
          number_(number) {}
    std::unique_ptr<Screen> next() override {
        if (number_ == 1) return std::make_unique<HelpPage>(2);
        return nullptr;
    }

  private:
    int number_;
};
} // namespace

void showHelpPages() {
    runScreens(std::make_unique<HelpPage>(1));
}

void showCredits() {
    PictureScreen credits(makePage("creditspage.tga", 163, 124, 475, 299), 18, 0);
    runScreen(credits);
}

void shutdownMouse() {
    destroyIfMade(cursorSprite);
    if (clickSample) destroy_sample(clickSample);
    clickSample = nullptr;
}

void shutdownGame() {
    destroyIfMade(backBuffer);
    destroyIfMade(background);
    if (fontData) unload_datafile(fontData);
    fontData = nullptr;
    uiFont = nullptr;
    shutdownMouse();
}
