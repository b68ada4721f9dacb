// Buying units at an own barracks: the buy dialog and its backdrop.
#pragma once

#include <allegro.h>

#include <cstdint>

extern BITMAP* buyBackground;

// Returns the bought kind (its price taken from money and added to moneySpent), or -1 when cancelled.
int buyDialog(int& money, int player, BITMAP* frameImage, uint8_t allowedUnits, int& moneySpent);
