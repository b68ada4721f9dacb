// A bare window of the game library that only copies one picture to the screen once a tick of a
// clock of the game's pace: the reference a match at rest is weighed against. What the library
// itself costs at rest (its input thread polls the X server every millisecond) differs from one
// machine to the next, so a figure of the game's own is only worth something beside this one.
//
//   barewindow [TICKS_PER_SECOND]
//
// Runs until killed (or Esc); status 2 when there is no screen to open.
#include <allegro.h>

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<int> ticks{0};

void tick() {
    ticks.fetch_add(1);
    ticks.notify_all();
}
END_OF_FUNCTION(tick)
} // namespace

int main(int argc, char** argv) {
    const int perSecond = argc > 1 ? std::atoi(argv[1]) : 36;
    if (perSecond < 1 || allegro_init() != 0) return 2;
    if (install_timer() < 0 || install_keyboard() < 0) return 2;
    set_window_title("Bare window");
    const int depth = desktop_color_depth();
    set_color_depth(depth != 0 ? depth : 16);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 800, 600, 0, 0) < 0 &&
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) < 0)
        return 2;
    if (install_mouse() < 0) return 2;
    BITMAP* frame = create_bitmap(SCREEN_W, SCREEN_H);
    clear_to_color(frame, makecol(60, 110, 50));
    install_int_ex(tick, BPS_TO_TIMER(perSecond));
    while (!key[KEY_ESC]) {
        // Sleeps until the clock ticks, then one copy of the frame, as a match at rest does.
        ticks.wait(0);
        ticks.store(0);
        blit(frame, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    }
    destroy_bitmap(frame);
    return 0;
}
END_OF_MAIN()
