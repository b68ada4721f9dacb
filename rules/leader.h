// Who is ahead in a war that no castle's fall has ended: the side the day limit leaves in front.
#pragma once

#include "rules/war.h"

// A side's standing: what its army is worth (each unit its price scaled by its life) and what its
// buildings pay in leaderIncomeDays days. Money in hand does not count: the computer saves while
// its army is full, and at the day limit red has been paid once more than blue.
constexpr int leaderIncomeDays = 10;
long standingOf(const War& war, int player);

// The side ahead: 0 red, 1 blue, -1 when both stand even. A war a castle's fall decided is led by
// its winner.
int leaderOf(const War& war);
