// The war day by day, kept in memory for the charts after it: one sample per day for both players.
#pragma once

#include <vector>

struct DaySample {
    int day = 0;
    int armyValue[2] = {}; // what the living units are worth: each its price scaled by its life
    int money[2] = {};     // money in hand
    int buildings[2] = {}; // villages, barracks and castle held
};

struct WarHistory {
    int firstDay = 1;            // the day the charts begin: 1, or the day a saved game was loaded
    bool loaded = false;         // the match was loaded from a saved game, and charts only from then on
    std::vector<DaySample> days; // in the order of their days, at most one per day
};
