// The shell's shared services: the tick clock, presentation, pictures, pointer, latches and fatal errors.
#include "shell/shell.h"

#include "shell/screen.h"
#include "shell/seam.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::atomic<int> tickCount{0};
BITMAP* backBuffer = nullptr;
BITMAP* background = nullptr;
FONT* uiFont = nullptr;
BITMAP* cursorSprite = nullptr;
SAMPLE* clickSample = nullptr;
int mouseHeld = 0;
int mouseClicked = 0;
int enterLatch = 0;
int escLatch = 0;
int screenMode = 1;
bool soundReady = false;

namespace seam {
std::function<void()> idle;
std::function<bool(const std::string&, bool)> box;
std::function<void(BITMAP*, int, int)> screen;
std::function<void(MIDI*, bool)> music;
std::function<int()> screenKey;
} // namespace seam

void idleOnce() {
    if (seam::idle)
        seam::idle();
    else
        rest(1);
}

void timerTick() {
    tickCount.fetch_add(1);
    tickCount.notify_all(); // wakes a loop sleeping in idleUntilTicks
}

namespace {
// Reads a big-endian 32-bit word of a datafile, or fails past the end.
bool readWord(std::FILE* file, uint32_t& word) {
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return false;
    word = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    return true;
}

// Walks the objects of an unpacked datafile (and of the datafiles nested in it) without reading
// their contents: every property and every object must lie whole inside the file.
bool objectsComplete(std::FILE* file, long end, int depth) {
    constexpr uint32_t prop = 0x70726F70, nested = 0x46494C45; // "prop", "FILE"
    uint32_t count, word, size, unpacked;
    if (depth > 8 || !readWord(file, count)) return false;
    for (uint32_t object = 0; object < count; ++object) {
        if (!readWord(file, word)) return false;
        while (word == prop) {
            if (!readWord(file, word) || !readWord(file, size) ||
                size > static_cast<uint32_t>(end - std::ftell(file)))
                return false;
            std::fseek(file, static_cast<long>(size), SEEK_CUR);
            if (!readWord(file, word)) return false;
        }
        if (!readWord(file, size) || !readWord(file, unpacked)) return false;
        if ((size & 0x80000000u) || size > static_cast<uint32_t>(end - std::ftell(file))) return false;
        if (word == nested) {
            long next = std::ftell(file) + static_cast<long>(size);
            if (!objectsComplete(file, next, depth + 1)) return false;
            std::fseek(file, next, SEEK_SET);
        } else {
            std::fseek(file, static_cast<long>(size), SEEK_CUR);
        }
    }
    return true;
}
} // namespace

bool datafileComplete(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    uint32_t magic = 0, all = 0;
    bool complete = readWord(file, magic) && readWord(file, all);
    // A packed file ("slh!") can only be checked by unpacking it: the library's loader does that.
    if (complete && magic == 0x736C682E) complete = all == 0x414C4C2E && objectsComplete(file, end, 0);
    std::fclose(file);
    return complete;
}

void idleUntilTicks(int n) {
    if (seam::idle) {
        seam::idle();
        return;
    }
    // Sleeps in the kernel until the timer changes the count: no polling between two ticks.
    for (int seen = tickCount.load(); seen < n; seen = tickCount.load())
        tickCount.wait(seen);
}

void capTicks() {
    // Keep one pending tick at most; compare-and-swap so that no timer increment is lost.
    int seen = tickCount.load();
    while (seen > 1 && !tickCount.compare_exchange_weak(seen, 1)) {
    }
}

void waitTicks(int n) {
    while (tickCount.load() < n)
        idleUntilTicks(n);
    tickCount.fetch_sub(n);
}

void pollOnTick() {
    if (tickCount.load() > 1) {
        pollMouse();
        tickCount.fetch_sub(1);
    }
}

void present(int clearColour) {
    blit(backBuffer, screen, 0, 0, 0, 0, screenWidth, screenHeight);
    if (clearColour >= 0) clear_to_color(backBuffer, clearColour);
}

void showScreen(BITMAP* picture, int minTicks, int maxTicks) {
    PictureScreen shown(picture, minTicks, maxTicks);
    runScreen(shown);
}

int showScreenForKey(BITMAP* picture, int minTicks, int maxTicks) {
    if (seam::screen) {
        seam::screen(picture, minTicks, maxTicks);
        return seam::screenKey ? seam::screenKey() : 0;
    }
    showScreen(picture, minTicks, maxTicks);
    return keypressed() ? readkey() : 0;
}

void showImageScreen(const std::string& name, int minTicks, int maxTicks) {
    PictureScreen shown(Picture(loadImage(name)), minTicks, maxTicks);
    runScreen(shown);
}

BITMAP* loadImage(const std::string& name) {
    std::string path = "GFX/" + name;
    BITMAP* picture = load_bitmap(path.c_str(), nullptr);
    if (!picture) fatalError(errors::loadBitmap, path);
    return picture;
}

BITMAP* createScreenBitmap() {
    BITMAP* bitmap = create_bitmap(screenWidth, screenHeight);
    if (!bitmap) fatalError(errors::createBitmap);
    return bitmap;
}

void blitAt(BITMAP* src, BITMAP* dst, int x, int y, int w, int h) {
    blit(src, dst, 0, 0, x, y, w, h);
}

void blitScreen(BITMAP* src, BITMAP* dst) {
    blit(src, dst, 0, 0, 0, 0, screenWidth, screenHeight);
}

bool mouseIn(int x1, int x2, int y1, int y2) {
    return x1 <= mouse_x && mouse_x <= x2 && y1 <= mouse_y && mouse_y <= y2;
}

void pollMouse() {
    if (mouse_b & 1) {
        mouseHeld = 1;
        return;
    }
    if (mouseClicked == 1) mouseClicked = 0;
    if (mouseHeld == 1) {
        mouseClicked = 1;
        mouseHeld = 0;
    }
}

void drawCursor() {
    draw_sprite(backBuffer, cursorSprite, mouse_x, mouse_y);
}

void playClick() {
    if (clickSample) play_sample(clickSample, 255, 128, 1000, 0);
}

void toggleScreenMode(int& mode) {
    if (mode == 2) {
        if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 800, 600, 0, 0) < 0) fatalError(errors::graphicMode);
        mode = 1;
    } else {
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) < 0) fatalError(errors::graphicMode);
        mode = 2;
    }
}

void fatalError(const char* format, const std::string& argument) {
    // A fatal error is a failure: the text goes to standard error as well as to the user, and the
    // program ends with status 1.
    std::string message = format;
    if (auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, argument);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    allegro_message("%s", message.c_str());
    std::exit(1);
}

void startMidi(MIDI* song, bool loop) {
    if (seam::music)
        seam::music(song, loop);
    else if (soundReady)
        play_midi(song, loop ? 1 : 0);
}

void stopMidi() {
    if (seam::music)
        seam::music(nullptr, false);
    else if (soundReady)
        stop_midi();
}
