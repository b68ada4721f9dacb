// One screen of the game (a step once per tick, a frame) and the runner that drives every screen.
#pragma once

#include <allegro.h>

#include <functional>
#include <memory>

// A picture a screen owns: freed with it.
struct PictureDeleter {
    void operator()(BITMAP* picture) const {
        if (picture) destroy_bitmap(picture);
    }
};
using Picture = std::unique_ptr<BITMAP, PictureDeleter>;

// A screen: what it shows and how it answers the player. It owns its pictures and frees them when
// it is destroyed. The runner drives it in passes; a pass is
//   the step, when one is due: the input and logic of one tick;
//   the work of every pass (with or without a step);
//   the frame, unless the step just ended a screen that leaves without a last frame;
// and, while the screen stays open, its rest until the next pass.
class Screen {
  public:
    virtual ~Screen() = default;

    // The input and logic of one tick.
    virtual void step() = 0;
    // One frame: composed into the back buffer and presented.
    virtual void draw() = 0;
    // True once the screen has ended; the runner then stops driving it.
    virtual bool finished() const = 0;

    // Whether this pass has a step: every pass unless the screen waits for the game clock.
    virtual bool stepDue() const { return true; }
    // Work of every pass after its step, even a pass without one.
    virtual void everyPass() {}
    // Whether the pass that ends the screen still draws its frame.
    virtual bool drawsLastFrame() const { return true; }
    // How the screen waits for its next pass while it stays open: the processor given away once.
    virtual void rest();
    // Once, after the last pass.
    virtual void close() {}
    // The screen that follows this one, asked once after close; the runner changes to it between
    // two passes. None by default: the runner then returns to its caller.
    virtual std::unique_ptr<Screen> next() { return nullptr; }
};

// One pass of the screen, without the rest after it.
void runPass(Screen& screen);
// Work done in every pass of every screen, nested ones too, while it is set: a war between two
// machines keeps its connection served while a box, the buy dialog or the help pages are open.
void setPassWork(std::function<void()> work);
// Drives the screen until it ends, then closes it. A step of another screen may call this: the
// nested screen (a message box, the buy dialog) runs to its end inside that step, and the rest of
// the step sees the keys, latches, pointer and clock as the nested screen left them.
void runScreen(Screen& screen);
// Runs the screen to its end, then each screen it hands over to, each to its end.
void runScreens(std::unique_ptr<Screen> first);

// A picture shown for at least minTicks ticks and until a key is pressed, or until maxTicks when
// that is above 0. The keyboard buffer is emptied when it opens; the key that ends it stays there.
// Through seam::screen when a test set it (the picture is then handed over and nothing is shown).
class PictureScreen : public Screen {
  public:
    PictureScreen(BITMAP* picture, int minTicks, int maxTicks); // borrows the picture
    PictureScreen(Picture picture, int minTicks, int maxTicks); // owns it

    void step() override;
    void draw() override;
    bool finished() const override { return finished_; }
    bool drawsLastFrame() const override { return false; }
    void rest() override;
    void close() override;

  private:
    Picture owned_;
    BITMAP* picture_;
    int minTicks_, maxTicks_;
    int shown_ = 0; // ticks the picture has been on screen
    bool finished_ = false;
};
