// The unit pictures, and drawing a unit and its life bar on the match's view.
#pragma once

#include "rules/board.h"
#include "rules/units.h"

#include <allegro.h>

// Unit pictures, [owner][kind]; loaded once by the setup screen, freed at shutdown.
extern BITMAP* unitSprites[2][unitKindCount];
void loadUnitSprites();
void freeUnitSprites();

// Both draw into the back buffer, and only a living unit inside the view.
void drawUnit(const Unit& unit, int scrollX, int scrollY, int cellHeight, int cellWidth);
void drawLifeBar(const Unit& unit, int scrollX, int scrollY, int cellHeight, int cellWidth, BITMAP* barImage);
