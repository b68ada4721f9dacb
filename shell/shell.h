// The shell's small shared services: tick clock, back buffer and presentation, pictures,
// pointer clicks, the shared ENTER/ESC latches, the display mode and fatal errors.
#pragma once

#include <allegro.h>

#include <atomic>
#include <string>

// Ticks that passed and were not yet consumed; the timer adds one 36 times a second.
extern std::atomic<int> tickCount;
constexpr int ticksPerSecond = 36;
constexpr long tickTimerPeriod = 33143; // BPS_TO_TIMER(36)

// The game always runs in an 800 x 600 mode; screen-sized bitmaps use these.
constexpr int screenWidth = 800;
constexpr int screenHeight = 600;

extern BITMAP* backBuffer;
extern BITMAP* background;
extern FONT* uiFont;
extern BITMAP* cursorSprite;
extern SAMPLE* clickSample;

extern int mouseHeld;
extern int mouseClicked;
extern int enterLatch;
extern int escLatch;
extern int screenMode; // 1 full-screen, 2 windowed

void timerTick();
void capTicks();
void waitTicks(int n);
void pollOnTick();
void present(int clearColour);
void showScreen(BITMAP* picture, int minTicks, int maxTicks);
// showScreen, then the key that ended it (as readkey gives it), taken out of the keyboard buffer;
// 0 when no key did. A screen with pages puts back the keys it does not use.
int showScreenForKey(BITMAP* picture, int minTicks, int maxTicks);
void showImageScreen(const std::string& name, int minTicks, int maxTicks);
BITMAP* loadImage(const std::string& name);
BITMAP* createScreenBitmap();
void blitAt(BITMAP* src, BITMAP* dst, int x, int y, int w, int h);
void blitScreen(BITMAP* src, BITMAP* dst);
bool mouseIn(int x1, int x2, int y1, int y2);
void pollMouse();
void drawCursor();
void playClick();
void toggleScreenMode(int& mode);
// False when a datafile is missing or ends inside one of its objects (the library's loader does
// not survive a cut datafile).
bool datafileComplete(const std::string& path);
[[noreturn]] void fatalError(const char* format, const std::string& argument = std::string());

// Music goes through these two so that a run without a sound driver (the unit tests) stays silent.
extern bool soundReady;
void startMidi(MIDI* song, bool loop);
void stopMidi();

// The fatal messages, one place for all of them.
namespace errors {
constexpr const char* graphicMode = "Error001: Couldn't set graphic mode";
constexpr const char* createBitmap = "Error002: Couldn't create bitmap";
constexpr const char* loadBitmap = "Error003: load_bitmap for \"%s\" failed";
constexpr const char* loadWav = "Error004: load_wav for \"%s\" failed";
constexpr const char* loadDatafile = "Error005: load_datafile for \"%s\" failed";
constexpr const char* noMouse = "Error006: No mousedriver found";
constexpr const char* noKeyboard = "Error007: No keyboarddriver found";
constexpr const char* noSound = "Error008: No sounddriver found";
constexpr const char* noTimer = "Error009: Timer could not be initialised";
constexpr const char* mapNotFound = "Error010: Map \"%s\" was not found";
constexpr const char* midiNotLoaded = "Error011: Midi file \"%s\" could not be loaded";
constexpr const char* mapNotValid = "Error012: Map \"%s\" is not a valid map";
constexpr const char* noSystem = "Error013: Couldn't start the game library (no display?)";
} // namespace errors

// Colours of the game, made with makecol when asked for (their packed value depends on the mode).
inline int colourRed() {
    return makecol(255, 50, 50);
}
inline int colourBlue() {
    return makecol(0, 0, 200);
}
inline int colourGrey() {
    return makecol(150, 150, 150);
}
inline int colourGold() {
    return makecol(156, 103, 0);
}
inline int colourBrown() {
    return makecol(99, 36, 16);
}
inline int colourWhite() {
    return makecol(255, 255, 255);
}
