// The setup screen before every match: income per building, the unit kinds that may be bought
// and an optional day limit.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

struct MatchSetup {
    int32_t income = 1000;
    uint8_t allowedUnits = 127;
    int32_t dayLimit = 0;
};

extern BITMAP* setupBackground;

void setupScreen(const std::string& mapPath);
