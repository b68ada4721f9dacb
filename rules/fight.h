// The fight's arithmetic: the damage of one blow and what it is worth in the statistics.
#pragma once

#include "rules/war.h"

// Damage of one blow: the base damage scaled by the striker's life and the struck unit's life
// and the defence of its tile (struckDefence), in the game's single-precision arithmetic.
float blowDamage(const Unit& striker, const Unit& struck, int struckDefence);
// Damage in money, as the statistics count it: whole life points times the struck kind's price / 100.
int damageInMoney(const War& war, int damage, int struckKind);
