// Widgets drawn into the back buffer and driven by the pointer: hotspots, picture buttons,
// check boxes, and the two modal message boxes.
#pragma once

#include <allegro.h>

#include <functional>
#include <string>

class Hotspot {
  public:
    Hotspot() = default;
    Hotspot(int x1, int x2, int y1, int y2) : x1(x1), x2(x2), y1(y1), y2(y2) {}
    // True when the last poll reported a click inside; plays the click sound then.
    bool clicked() const;

    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// A button with a normal and a pressed picture. The picture is width x height while the click
// area is one pixel wider and taller (both ends of the rectangle count).
class ImageButton : public Hotspot {
  public:
    ImageButton() = default;
    ImageButton(int x1, int x2, int y1, int y2, const char* normalName, const char* pressedName);
    ~ImageButton();
    ImageButton(const ImageButton&) = delete;
    ImageButton& operator=(const ImageButton&) = delete;
    ImageButton(ImageButton&& other) noexcept;
    ImageButton& operator=(ImageButton&& other) noexcept;

    void draw() const;
    // Frees the pictures now (the button is then empty and draws nothing).
    void release();

    int width = 0, height = 0;
    BITMAP* normalImage = nullptr;
    BITMAP* pressedImage = nullptr;
    bool sharedImage = false;
};

class CheckBox : public Hotspot {
  public:
    CheckBox() = default;
    CheckBox(int x1, int x2, int y1, int y2, BITMAP* crossImage, int checked)
        : Hotspot(x1, x2, y1, y2), width(x2 - x1), height(y2 - y1), checked(checked), crossImage(crossImage) {
    }
    void draw() const;
    // Toggles on a click inside and says so.
    bool clicked();
    void setChecked(int value) { checked = value; }

    int width = 0, height = 0;
    int checked = 0;
    BITMAP* crossImage = nullptr; // borrowed
};

// The two message boxes run as screens to their end inside the caller (shell/screen.h), each with
// its own pictures. underlay, when given, draws under the box on each of its passes, where the box
// leaves the screen black.
bool askYesNo(const std::string& message, const std::function<void()>& underlay = nullptr);
void showNotice(const std::string& message);
