// The unit pictures, and drawing a unit and its life bar on the match's view.
#pragma once

#include "rules/board.h"
#include "rules/units.h"

#include <allegro.h>

// Unit pictures, [owner][kind]. loadUnitSprites loads the ones missing; freeUnitSprites frees all.
extern BITMAP* unitSprites[2][unitKindCount];
void loadUnitSprites();
void freeUnitSprites();

// A hold on the unit pictures for a screen that draws units (setup, match, buy dialog): the first
// hold loads them, and letting go of the last one frees them.
class UnitSpritesHold {
  public:
    UnitSpritesHold();
    ~UnitSpritesHold();
    UnitSpritesHold(const UnitSpritesHold&) = delete;
    UnitSpritesHold& operator=(const UnitSpritesHold&) = delete;
};

// Both draw into the back buffer, and only a living unit inside the view.
void drawUnit(const Unit& unit, int scrollX, int scrollY, int cellHeight, int cellWidth);
void drawLifeBar(const Unit& unit, int scrollX, int scrollY, int cellHeight, int cellWidth, BITMAP* barImage);
