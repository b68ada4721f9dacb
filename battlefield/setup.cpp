// The setup screen before every match: check boxes for the kinds that may be bought, income and
// day-limit choices, Human or the computer's level for each side, OK and Cancel.
#include "battlefield/setup.h"

#include "rules/settings.h"
#include "shell/shell.h"

namespace {
Picture makeSetupBackground() {
    Picture picture(createScreenBitmap());
    blitScreen(::background, picture.get());
    Picture panel(loadImage("mapSelect.tga"));
    blitAt(panel.get(), picture.get(), setupPanelLeft, setupPanelTop, panel->w, panel->h);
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

constexpr const char* choiceNames[seatChoiceCount] = {"Human", "Easy", "Normal", "Hard"};

// The plate a side's seat shows chosen.
int seatChoice(const Seats& seats, int side) {
    return seats.side[side] == Controller::Computer ? 1 + static_cast<int>(seats.level[side]) : 0;
}

// A plate on the parchment like the panel's choices: the chosen one sunk in the green of the unit
// squares with a dark frame and brown text, the others light with gold text.
void drawSeatPlate(int side, int choice, bool chosen) {
    const int x0 = seatPlateLeft(choice), y0 = seatPlateTop(side);
    const int x1 = x0 + seatPlateWidth - 1, y1 = y0 + seatPlateHeight - 1;
    const int frame = chosen ? colourBrown() : makecol(120, 84, 40);
    rect(backBuffer, x0, y0, x1, y1, frame);
    if (chosen) rect(backBuffer, x0 + 1, y0 + 1, x1 - 1, y1 - 1, frame);
    rectfill(backBuffer, x0 + 2, y0 + 2, x1 - 2, y1 - 2,
             chosen ? makecol(206, 214, 170) : makecol(248, 238, 210));
    textout_centre_ex(backBuffer, uiFont, choiceNames[choice], x0 + seatPlateWidth / 2,
                      y0 + (seatPlateHeight - text_height(uiFont)) / 2, chosen ? colourBrown() : colourGold(),
                      -1);
}

// In a war between two machines the side played at the other machine has one plate over every
// place; in a war by turn files the side whose turns come as files.
void drawFarPlate(int side, const char* text) {
    const int x0 = seatPlateLeft(0), y0 = seatPlateTop(side);
    const int x1 = seatPlateLeft(seatChoiceCount - 1) + seatPlateWidth - 1, y1 = y0 + seatPlateHeight - 1;
    rect(backBuffer, x0, y0, x1, y1, colourBrown());
    rect(backBuffer, x0 + 1, y0 + 1, x1 - 1, y1 - 1, colourBrown());
    rectfill(backBuffer, x0 + 2, y0 + 2, x1 - 2, y1 - 2, makecol(206, 214, 170));
    textout_centre_ex(backBuffer, uiFont, text, (x0 + x1) / 2,
                      y0 + (seatPlateHeight - text_height(uiFont)) / 2, colourBrown(), -1);
}

void drawSeats(const Seats& seats) {
    textout_centre_ex(backBuffer, uiFont, "Who commands each side", 400, 44, colourBrown(), -1);
    const char* sideNames[2] = {"Red", "Blue"};
    const int sideColours[2] = {colourRed(), colourBlue()};
    for (int side = 0; side < 2; ++side) {
        textout_right_ex(backBuffer, uiFont, sideNames[side], seatPlateLeft(0) - 12,
                         seatPlateTop(side) + (seatPlateHeight - text_height(uiFont)) / 2, sideColours[side],
                         -1);
        if (seats.side[side] == Controller::Remote || seats.side[side] == Controller::Mail) {
            drawFarPlate(side, seats.side[side] == Controller::Remote ? "Other machine" : "By turn file");
            continue;
        }
        for (int choice = 0; choice < seatChoiceCount; ++choice)
            drawSeatPlate(side, choice, seatChoice(seats, side) == choice);
    }
}
} // namespace

SetupScreen::SetupScreen(const Seats& seats)
    : background(makeSetupBackground()), crossImage(loadImage("cross.tga")) {
    setup.seats = seats;
    for (int side = 0; side < 2; ++side)
        for (int choice = 0; choice < seatChoiceCount; ++choice)
            seatSpots[side][choice] =
                Hotspot(seatPlateLeft(choice), seatPlateLeft(choice) + seatPlateWidth - 1, seatPlateTop(side),
                        seatPlateTop(side) + seatPlateHeight - 1);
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
    for (int side = 0; side < 2; ++side)
        for (int choice = 0; choice < seatChoiceCount; ++choice)
            if (setup.seats.side[side] != Controller::Remote && setup.seats.side[side] != Controller::Mail &&
                seatSpots[side][choice].clicked()) {
                setup.seats.side[side] = choice == 0 ? Controller::Human : Controller::Computer;
                if (choice > 0) setup.seats.level[side] = static_cast<Level>(choice - 1);
            }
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
    drawSeats(setup.seats);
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
