// The shell's start and end: the game library, display, font, pointer and click sound brought up
// in their fixed order and let go again; the frame-rate flag; the help pages and the credits.
#pragma once

#include <allegro.h>

extern DATAFILE* fontData;
extern int showFps;

void initGame();
void initMouse();
// The two help pages, each a picture screen, the second after the first; the match opens them by
// F1 in the middle of its tick.
void showHelpPages();
void showCredits();
void shutdownMouse();
void shutdownGame();
