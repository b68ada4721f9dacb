// The setup screen before every match: check boxes for the kinds that may be bought, income and
// day-limit choices, OK and Cancel.
#include "battlefield/setup.h"

#include "rules/settings.h"
#include "shell/shell.h"

namespace {
Picture makeSetupBackground() {
    Picture picture(createScreenBitmap());
    blitScreen(::background, picture.get());
    Picture panel(loadImage("mapSelect.tga"));
    blitAt(panel.get(), picture.get(), 52, 162, 729, 295);
    return picture;
}

// At least one foot kind must stay buyable: unticking Militia or Warrior ticks the other one.
void toggleKind(SetupScreen& s, int kind) {
    s.mask ^= 1 << kind;
    if (kind < 2 && (s.mask & (1 << kind)) == 0) {
        int other = kind ^ 1;
        s.mask |= 1 << other;
        s.kindBoxes[other].setChecked(1);
    }
}
} // namespace

SetupScreen::SetupScreen() : background(makeSetupBackground()), crossImage(loadImage("cross.tga")) {
    for (int k = 0; k < unitKindCount; ++k)
        kindBoxes[k] = CheckBox(235 + 50 * k, 245 + 50 * k, 270, 280, crossImage.get(), 1);
    okButton = ImageButton(150, 300, 500, 540, "ok1.tga", "ok2.tga");
    cancelButton = ImageButton(450, 600, 500, 540, "cancel1.tga", "cancel2.tga");
    for (int i = 0; i < incomeChoiceCount; ++i)
        incomeSpots[i] = Hotspot(70 + 60 * i, 120 + 60 * i, 380, 415);
    for (int i = 0; i < dayLimitChoiceCount; ++i)
        dayLimitSpots[i] = Hotspot(430 + 60 * i, 480 + 60 * i, 380, 415);
}

SetupScreen::~SetupScreen() {
    okButton.release();
    cancelButton.release();
}

void SetupScreen::step() {
    pollMouse();
    if (okButton.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
        result = Result::Start;
        enterLatch = 1;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }
    // Checked after OK so that cancel wins when both come in one pass.
    if (cancelButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        result = Result::Cancel;
        escLatch = 1;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }
    for (int k = 0; k < unitKindCount; ++k)
        if (kindBoxes[k].clicked()) toggleKind(*this, k);
    for (int i = 0; i < incomeChoiceCount; ++i)
        if (incomeSpots[i].clicked()) setup.income = incomeChoices[i];
    for (int i = 0; i < dayLimitChoiceCount; ++i)
        if (dayLimitSpots[i].clicked()) setup.dayLimit = dayLimitChoices[i];
    setup.allowedUnits = static_cast<uint8_t>(mask & 0xff);
}

void SetupScreen::draw() {
    blitScreen(background.get(), backBuffer);
    for (int k = 0; k < unitKindCount; ++k)
        masked_blit(unitSprites[0][k], backBuffer, 0, 0, 220 + 50 * k, 220, 40, 40);
    for (const CheckBox& box : kindBoxes)
        box.draw();
    cancelButton.draw();
    okButton.draw();
    int brown = colourBrown();
    textprintf_centre_ex(backBuffer, uiFont, 215, 427, brown, -1, "%i$", setup.income);
    if (setup.dayLimit != 0)
        textprintf_centre_ex(backBuffer, uiFont, 605, 427, brown, -1, "%i", setup.dayLimit);
    else
        textout_centre_ex(backBuffer, uiFont, "Off", 605, 427, brown, -1);
    drawCursor();
    present(0);
    capTicks();
}

void SetupScreen::close() {
    crossImage.reset();
    for (CheckBox& box : kindBoxes)
        box.crossImage = nullptr;
    pollMouse();
}
