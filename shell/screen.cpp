// The screen runner, and the screen that shows one picture for a while.
#include "shell/screen.h"

#include "shell/seam.h"
#include "shell/shell.h"

#include <utility>

void Screen::rest() {
    idleOnce();
}

namespace {
// One hook shared by every screen, so a runScreen nested inside another screen's step runs it as
// well.
std::function<void()> passWork;
} // namespace

void setPassWork(std::function<void()> work) {
    passWork = std::move(work);
}

void runPass(Screen& screen) {
    if (passWork) passWork();
    if (screen.stepDue()) screen.step();
    screen.everyPass();
    if (!screen.finished() || screen.drawsLastFrame()) screen.draw();
}

void runScreen(Screen& screen) {
    while (!screen.finished()) {
        runPass(screen);
        // A screen that has just ended skips its rest, so closing does not wait for another tick.
        if (!screen.finished()) screen.rest();
    }
    screen.close();
}

void runScreens(std::unique_ptr<Screen> first) {
    for (std::unique_ptr<Screen> screen = std::move(first); screen;) {
        runScreen(*screen);
        // The next screen is made before this one is freed: a screen may hand its own things over.
        std::unique_ptr<Screen> following = screen->next();
        screen = std::move(following);
    }
}

PictureScreen::PictureScreen(BITMAP* picture, int minTicks, int maxTicks)
    : picture_(picture), minTicks_(minTicks), maxTicks_(maxTicks) {
    // Under the test seam the clock and keyboard buffer are left untouched.
    if (seam::screen) return;
    // Dropping all but one pending tick keeps a backlog from counting toward minTicks; with 18 the
    // picture stays at least 19 rests, about half a second.
    capTicks();
    clear_keybuf();
}

PictureScreen::PictureScreen(Picture picture, int minTicks, int maxTicks)
    : PictureScreen(picture.get(), minTicks, maxTicks) {
    owned_ = std::move(picture);
}

void PictureScreen::step() {
    if (seam::screen) {
        seam::screen(picture_, minTicks_, maxTicks_);
        // The seam ends the screen on its first step, and because drawsLastFrame is false nothing
        // is drawn.
        finished_ = true;
        return;
    }
    // The key is only tested, not read, so it stays in the buffer for the caller.
    if (shown_ > minTicks_ && keypressed()) finished_ = true;
    if (maxTicks_ > 0 && shown_ > maxTicks_) finished_ = true;
}

void PictureScreen::draw() {
    blitScreen(picture_, backBuffer);
    present(0);
}

void PictureScreen::rest() {
    // Each rest counts one tick; waitTicks blocks until a tick is pending, then consumes it.
    shown_ += 1;
    waitTicks(1);
}

void PictureScreen::close() {
    if (!seam::screen) present(0);
}
