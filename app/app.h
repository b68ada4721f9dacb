// The front of the game: the intro, the main menu, the file selection, and the road from the setup
// screen into the match; the program's start that wires the screens together.
#pragma once

#include "rules/settings.h"

#include <functional>
#include <string>

enum class MenuChoice { Exit, Play, Help, Credits, Replays, Editor };
// The main menu, until one of its buttons is clicked.
MenuChoice mainMenu();
// Runs the setup screen, the sides' controllers preselected; OK plays a match on the map with the
// chosen settings, Cancel just returns.
void setupScreen(const std::string& mapPath, const Seats& seats = {});
// The whole program: intro and menu, or straight to the setup screen for a map path, or a record
// watched (--replay: an unreadable record gives its reason and status 1 at once), or the map
// editor (--edit, app/editor.h); --red and --blue
// preselect who commands each side. A bad option gives the usage and status 2 at once.
int runGame(int argc, char** argv);

namespace seam {
// When set, a confirmed setup screen hands the match arguments here instead of playing the match.
extern std::function<void(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                          const Seats& seats)>
    playMatch;
} // namespace seam
