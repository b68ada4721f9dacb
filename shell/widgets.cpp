// Hotspots, picture buttons, check boxes and the yes/no and notice boxes, run as screens.
#include "shell/widgets.h"

#include "shell/screen.h"
#include "shell/seam.h"
#include "shell/shell.h"

#include <utility>

// Reports a click only when the last poll set mouseClicked to 1 and the pointer lies in the
// rectangle, both ends included; the click sound plays only when it returns true.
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
    // With no pressed name, both pointers hold the one bitmap, and sharedImage stops release()
    // from destroying it twice.
    if (pressedName == nullptr) {
        sharedImage = true;
        pressedImage = normalImage;
    } else {
        sharedImage = false;
        pressedImage = loadImage(pressedName);
    }
    // The picture size is the plain difference, so the yes button at 245..395 draws 150 pixels
    // wide over a 151-pixel click area.
    width = x2 - x1;
    height = y2 - y1;
}

ImageButton::~ImageButton() {
    release();
}

// The members start at their defaults with null images, so the release() inside the move
// assignment frees nothing.
ImageButton::ImageButton(ImageButton&& other) noexcept {
    *this = std::move(other);
}

ImageButton& ImageButton::operator=(ImageButton&& other) noexcept {
    if (this != &other) {
        release();
        // The coordinates are copied, but the images are taken with std::exchange, so the
        // moved-from button still has its rectangle, draws nothing and frees nothing when
        // destroyed.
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
    // The pressed picture shows only while the button is held with the pointer inside; a shared
    // image looks the same either way.
    BITMAP* picture = (mouseHeld == 1 && mouseIn(x1, x2, y1, y2)) ? pressedImage : normalImage;
    if (picture) masked_blit(picture, backBuffer, 0, 0, x1, y1, width, height);
}

void CheckBox::draw() const {
    // Only a value of exactly 1 draws the cross; clicked() flips the value between 0 and 1.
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
// The yes/no question and the notice: a box over a black screen (or over the underlay), answered
// by its buttons, ENTER or ESC. Each box owns its picture and buttons.
class MessageBox : public Screen {
  public:
    // A question has a yes and a no button; a notice has one OK button.
    MessageBox(const std::string& message, bool question, const std::function<void()>& underlay)
        : message_(message), question_(question), underlay_(underlay), boxImage_(loadImage("box.tga")) {
        if (question) {
            // Assigning a temporary moves its bitmaps in, so the temporary's destructor frees
            // nothing. A notice leaves second_ empty, and it is never drawn or clicked.
            first_ = ImageButton(245, 395, 339, 379, "yes1.tga", "yes2.tga");
            second_ = ImageButton(405, 555, 339, 379, "no1.tga", "no2.tga");
        } else {
            first_ = ImageButton(318, 468, 330, 370, "ok1.tga", "ok2.tga");
        }
    }
    // Both buttons are released in the body, before any member, boxImage_ included, is destroyed.
    ~MessageBox() override {
        second_.release(); // the no button goes first, then the yes button
        first_.release();
    }

    void step() override {
        pollOnTick();
        if (question_)
            answerQuestion();
        else
            answerNotice();
    }
    void draw() override {
        if (underlay_) underlay_();
        blitAt(boxImage_.get(), backBuffer, 235, 190, 330, 220);
        first_.draw();
        if (question_) second_.draw();
        textout_centre_ex(backBuffer, uiFont, message_.c_str(), 400, 250, colourGold(), -1);
        drawCursor();
        present(0);
    }
    bool finished() const override { return finished_; }
    // Clears the pending click so the caller does not read the click that answered the box as its
    // own.
    void close() override { mouseClicked = 0; }

    bool answer() const { return answer_; }

  private:
    void answerQuestion() {
        // ENTER counts only while enterLatch is 0, after the key was seen up. Setting the latch
        // keeps a held key from answering again. ENTER is tested before ESC, so pressing both
        // answers yes.
        if (first_.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
            enterLatch = 1;
            answer_ = true;
            finished_ = true;
            return;
        }
        if (!key[KEY_ENTER]) enterLatch = 0;
        if (second_.clicked() || (key[KEY_ESC] && escLatch == 0)) {
            escLatch = 1;
            answer_ = false;
            finished_ = true;
            return;
        }
        if (!key[KEY_ESC]) escLatch = 0;
    }
    void answerNotice() {
        // A click, ENTER or ESC all close the notice, and both latches are set, since either key
        // may still be down.
        if (first_.clicked() || (key[KEY_ENTER] && enterLatch == 0) || (key[KEY_ESC] && escLatch == 0)) {
            enterLatch = 1;
            escLatch = 1;
            finished_ = true;
            return;
        }
        if (!key[KEY_ENTER]) enterLatch = 0;
        if (!key[KEY_ESC]) escLatch = 0;
    }

    std::string message_;
    bool question_;
    std::function<void()> underlay_;
    Picture boxImage_;
    ImageButton first_, second_;
    bool answer_ = false;
    bool finished_ = false;
};
} // namespace

bool askYesNo(const std::string& message, const std::function<void()>& underlay) {
    // When seam::box is set, it gives the answer instead of running the box as a screen, and the
    // click is cleared just as close() would.
    if (seam::box) {
        bool answer = seam::box(message, true);
        mouseClicked = 0;
        return answer;
    }
    // runScreen returns once finished() is true, so answer() is final here.
    MessageBox box(message, true, underlay);
    runScreen(box);
    return box.answer();
}

void showNotice(const std::string& message) {
    if (seam::box) {
        seam::box(message, false);
        mouseClicked = 0;
        return;
    }
    MessageBox box(message, false, nullptr);
    runScreen(box);
}
