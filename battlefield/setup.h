// The setup screen before every match: income per building, the unit kinds that may be bought
// and an optional day limit.
#pragma once

#include "rules/settings.h"
#include "shell/widgets.h"

#include <allegro.h>

#include <cstdint>
#include <functional>
#include <string>

struct MatchSetup {
    int32_t income = 1000;
    uint8_t allowedUnits = 127;
    int32_t dayLimit = 0;
};

extern BITMAP* setupBackground;

// Runs the screen; OK plays a match on the map with the chosen settings, Cancel just returns.
void setupScreen(const std::string& mapPath);

// The open screen: its widgets and the choice so far. One pass polls the pointer, answers the
// keys and widgets and draws a frame; setupScreen runs passes until the result is decided.
struct SetupScreen {
    enum Result { Undecided, Start, Cancel };

    BITMAP* crossImage = nullptr;
    CheckBox kindBoxes[7];
    ImageButton okButton, cancelButton;
    Hotspot incomeSpots[incomeChoiceCount], dayLimitSpots[dayLimitChoiceCount];
    MatchSetup setup;
    int mask = 127;
    Result result = Undecided;
};
void openSetupScreen(SetupScreen& s);
void runSetupPass(SetupScreen& s);
void closeSetupScreen(SetupScreen& s); // frees the cross picture and the buttons

namespace seam {
// When set, a confirmed setup screen hands the match arguments here instead of playing the match.
extern std::function<void(const std::string& mapPath, int income, int allowedUnits, int dayLimit)> playMatch;
} // namespace seam
