// Hotspots, picture buttons, check boxes and the yes/no and notice boxes.
#include "shell/widgets.h"

#include "shell/seam.h"
#include "shell/shell.h"

#include <utility>

BITMAP* boxImage = nullptr;

bool Hotspot::clicked() const {
    if (mouseClicked == 1 && mouseIn(x1, x2, y1, y2)) {
        playClick();
        return true;
    }
    return false;
}

ImageButton::ImageButton(int x1, int x2, int y1, int y2, const char* normalName, const char* pressedName)
    : Hotspot(x1, x2, y1, y2) {
    normalImage = loadImage(normalName);
    if (pressedName == nullptr) {
        sharedImage = true;
        pressedImage = normalImage;
    } else {
        sharedImage = false;
        pressedImage = loadImage(pressedName);
    }
    width = x2 - x1;
    height = y2 - y1;
}

ImageButton::~ImageButton() {
    release();
}

ImageButton::ImageButton(ImageButton&& other) noexcept {
    *this = std::move(other);
}

ImageButton& ImageButton::operator=(ImageButton&& other) noexcept {
    if (this != &other) {
        release();
        static_cast<Hotspot&>(*this) = other;
        width = other.width;
        height = other.height;
        normalImage = std::exchange(other.normalImage, nullptr);
        pressedImage = std::exchange(other.pressedImage, nullptr);
        sharedImage = other.sharedImage;
    }
    return *this;
}

void ImageButton::release() {
    if (normalImage) destroy_bitmap(normalImage);
    if (pressedImage && !sharedImage) destroy_bitmap(pressedImage);
    normalImage = pressedImage = nullptr;
}

void ImageButton::draw() const {
    BITMAP* picture = (mouseHeld == 1 && mouseIn(x1, x2, y1, y2)) ? pressedImage : normalImage;
    if (picture) masked_blit(picture, backBuffer, 0, 0, x1, y1, width, height);
}

void CheckBox::draw() const {
    if (checked == 1) masked_blit(crossImage, backBuffer, 0, 0, x1, y1, width, height);
}

bool CheckBox::clicked() {
    if (mouseClicked == 1 && mouseIn(x1, x2, y1, y2)) {
        playClick();
        checked ^= 1;
        return true;
    }
    return false;
}

namespace {
void drawBox(const std::string& message, const ImageButton& first, const ImageButton* second,
             const std::function<void()>& underlay = nullptr) {
    if (underlay) underlay();
    blitAt(boxImage, backBuffer, 235, 190, 330, 220);
    first.draw();
    if (second) second->draw();
    textout_centre_ex(backBuffer, uiFont, message.c_str(), 400, 250, colourGold(), -1);
    drawCursor();
    present(0);
}
} // namespace

bool askYesNo(const std::string& message, const std::function<void()>& underlay) {
    if (seam::box) {
        bool answer = seam::box(message, true);
        mouseClicked = 0;
        return answer;
    }
    if (!boxImage) boxImage = loadImage("box.tga");
    bool answer = false;
    {
        ImageButton yes(245, 395, 339, 379, "yes1.tga", "yes2.tga");
        ImageButton no(405, 555, 339, 379, "no1.tga", "no2.tga");
        for (;;) {
            pollOnTick();
            drawBox(message, yes, &no, underlay);
            if (yes.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
                enterLatch = 1;
                answer = true;
                break;
            }
            if (!key[KEY_ENTER]) enterLatch = 0;
            if (no.clicked() || (key[KEY_ESC] && escLatch == 0)) {
                escLatch = 1;
                answer = false;
                break;
            }
            if (!key[KEY_ESC]) escLatch = 0;
            idleOnce();
        }
        mouseClicked = 0;
        no.release(); // the no button goes first, then the yes button
    }
    return answer;
}

void showNotice(const std::string& message) {
    if (seam::box) {
        seam::box(message, false);
        mouseClicked = 0;
        return;
    }
    if (!boxImage) boxImage = loadImage("box.tga");
    ImageButton ok(318, 468, 330, 370, "ok1.tga", "ok2.tga");
    for (;;) {
        pollOnTick();
        drawBox(message, ok, nullptr);
        if (ok.clicked() || (key[KEY_ENTER] && enterLatch == 0) || (key[KEY_ESC] && escLatch == 0)) {
            enterLatch = 1;
            escLatch = 1;
            break;
        }
        if (!key[KEY_ENTER]) enterLatch = 0;
        if (!key[KEY_ESC]) escLatch = 0;
        idleOnce();
    }
    mouseClicked = 0;
}
