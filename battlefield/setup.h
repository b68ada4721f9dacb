// The setup screen before every match: income per building, the unit kinds that may be bought,
// an optional day limit, and who commands each side.
#pragma once

#include "battlefield/unitsprites.h"
#include "rules/settings.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <allegro.h>

#include <cstdint>

struct MatchSetup {
    int32_t income = 1000;
    uint8_t allowedUnits = 127;
    int32_t dayLimit = 0;
    Seats seats; // not part of a saved game
};

// The panel of the war's settings (mapSelect.tga) lies at this place on the screen; every choice
// on it lies inside its wooden frame.
constexpr int setupPanelLeft = 52, setupPanelTop = 162;

// The choice of Human or the computer at one of its levels for each side, in the free band of
// parchment above the panel: the plate of side s (0 red, 1 blue) and choice c (0 Human, then 1
// Easy, 2 Normal and 3 Hard: the computer at level c - 1).
constexpr int seatChoiceCount = 1 + levelCount;
constexpr int seatPlateLeft(int choice) {
    return 320 + 110 * choice;
}
constexpr int seatPlateTop(int side) {
    return 72 + 38 * side;
}
constexpr int seatPlateWidth = 100, seatPlateHeight = 28;

// The open screen: its pictures, widgets and the choice so far. A step polls the pointer and
// answers the keys and widgets; a frame draws the choice. OK ends it with Start, Cancel with
// Cancel; what follows is the caller's.
class SetupScreen : public Screen {
  public:
    enum class Result { Undecided, Start, Cancel };

    // The sides' controllers preselected as the command line gave them.
    explicit SetupScreen(const Seats& seats = {});
    ~SetupScreen() override;

    void step() override;
    // Draws and presents the frame; the screen never keeps a backlog of ticks.
    void draw() override;
    bool finished() const override { return result != Result::Undecided; }
    // Frees the cross picture and takes back the click that closed the screen (the button is up).
    void close() override;

    UnitSpritesHold unitPictures;
    Picture background;
    Picture crossImage;
    CheckBox kindBoxes[7];
    ImageButton okButton, cancelButton;
    Hotspot incomeSpots[incomeChoiceCount], dayLimitSpots[dayLimitChoiceCount];
    Hotspot seatSpots[2][seatChoiceCount]; // [side][choice]
    MatchSetup setup;
    int mask = 127;
    Result result = Result::Undecided;
};
