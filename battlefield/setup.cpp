// The setup screen before every match: check boxes for the kinds that may be bought, income and
// day-limit choices, OK and Cancel.
#include "battlefield/setup.h"

#include "battlefield/unitsprites.h"
#include "match/match.h"
#include "rules/settings.h"
#include "shell/seam.h"
#include "shell/shell.h"

BITMAP* setupBackground = nullptr;

namespace seam {
std::function<void(const std::string&, int, int, int)> playMatch;
} // namespace seam

namespace {
void buildSetupBackground() {
    setupBackground = createScreenBitmap();
    blitScreen(background, setupBackground);
    BITMAP* panel = loadImage("mapSelect.tga");
    blitAt(panel, setupBackground, 52, 162, 729, 295);
    destroy_bitmap(panel);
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

void drawSetupScreen(const SetupScreen& s) {
    blitScreen(setupBackground, backBuffer);
    for (int k = 0; k < unitKindCount; ++k)
        masked_blit(unitSprites[0][k], backBuffer, 0, 0, 220 + 50 * k, 220, 40, 40);
    for (const CheckBox& box : s.kindBoxes)
        box.draw();
    s.cancelButton.draw();
    s.okButton.draw();
    int brown = colourBrown();
    textprintf_centre_ex(backBuffer, uiFont, 215, 427, brown, -1, "%i$", s.setup.income);
    if (s.setup.dayLimit != 0)
        textprintf_centre_ex(backBuffer, uiFont, 605, 427, brown, -1, "%i", s.setup.dayLimit);
    else
        textout_centre_ex(backBuffer, uiFont, "Off", 605, 427, brown, -1);
    drawCursor();
    present(0);
}
} // namespace

void openSetupScreen(SetupScreen& s) {
    loadUnitSprites();
    if (!setupBackground) buildSetupBackground();
    s.crossImage = loadImage("cross.tga");
    for (int k = 0; k < unitKindCount; ++k)
        s.kindBoxes[k] = CheckBox(235 + 50 * k, 245 + 50 * k, 270, 280, s.crossImage, 1);
    s.okButton = ImageButton(150, 300, 500, 540, "ok1.tga", "ok2.tga");
    s.cancelButton = ImageButton(450, 600, 500, 540, "cancel1.tga", "cancel2.tga");
    for (int i = 0; i < incomeChoiceCount; ++i)
        s.incomeSpots[i] = Hotspot(70 + 60 * i, 120 + 60 * i, 380, 415);
    for (int i = 0; i < dayLimitChoiceCount; ++i)
        s.dayLimitSpots[i] = Hotspot(430 + 60 * i, 480 + 60 * i, 380, 415);
    s.setup = MatchSetup();
    s.mask = 127;
    s.result = SetupScreen::Undecided;
}

void runSetupPass(SetupScreen& s) {
    pollMouse();
    if (s.okButton.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
        s.result = SetupScreen::Start;
        enterLatch = 1;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }
    // Checked after OK so that cancel wins when both come in one pass.
    if (s.cancelButton.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        s.result = SetupScreen::Cancel;
        escLatch = 1;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }
    for (int k = 0; k < unitKindCount; ++k)
        if (s.kindBoxes[k].clicked()) toggleKind(s, k);
    for (int i = 0; i < incomeChoiceCount; ++i)
        if (s.incomeSpots[i].clicked()) s.setup.income = incomeChoices[i];
    for (int i = 0; i < dayLimitChoiceCount; ++i)
        if (s.dayLimitSpots[i].clicked()) s.setup.dayLimit = dayLimitChoices[i];
    s.setup.allowedUnits = static_cast<uint8_t>(s.mask & 0xff);
    drawSetupScreen(s);
    capTicks();
}

void closeSetupScreen(SetupScreen& s) {
    if (s.crossImage) destroy_bitmap(s.crossImage);
    s.crossImage = nullptr;
    for (CheckBox& box : s.kindBoxes)
        box.crossImage = nullptr;
    s.okButton.release();
    s.cancelButton.release();
}

void setupScreen(const std::string& mapPath) {
    SetupScreen s;
    openSetupScreen(s);
    for (;;) {
        runSetupPass(s);
        if (s.result != SetupScreen::Undecided) break;
        idleOnce();
    }
    destroy_bitmap(s.crossImage);
    s.crossImage = nullptr;
    // With the button up this takes back the click that closed the screen.
    pollMouse();
    if (s.result == SetupScreen::Start) {
        if (seam::playMatch)
            seam::playMatch(mapPath, s.setup.income, s.setup.allowedUnits, s.setup.dayLimit);
        else
            playMatch(mapPath, s.setup.income, s.setup.allowedUnits, s.setup.dayLimit);
    }
    closeSetupScreen(s);
}
