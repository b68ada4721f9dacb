// The program's spine: start-up, the intro, the main menu with help and credits, and shutdown.
#pragma once

#include <allegro.h>

extern DATAFILE* fontData;
extern int showFps;
extern BITMAP* menuBackground;
extern BITMAP* helpPage1;
extern BITMAP* helpPage2;
extern BITMAP* creditsPage;

void initGame();
void initMouse();
int mainMenu();
void showHelpPages();
void showCredits();
void shutdownMouse();
void shutdownGame();
// The whole program: intro and menu, or straight to the setup screen for a map path.
int runGame(int argc, char** argv);
