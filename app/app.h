// The front of the game: the intro, the main menu, the file selection, and the road from the setup
// screen into the match; the program's start that wires the screens together.
#pragma once

#include "net/session.h"
#include "rules/settings.h"

#include <functional>
#include <memory>
#include <string>

enum class MenuChoice { Exit, Play, Help, Credits, Replays, Editor, Network, TurnFiles };
// The main menu, until one of its buttons is clicked.
MenuChoice mainMenu();
// Runs the setup screen, the sides' controllers preselected; OK plays a match on the map with the
// chosen settings, Cancel just returns. With a session, the match is a war between two machines,
// hosted here (one side Remote).
void setupScreen(const std::string& mapPath, const Seats& seats = {},
                 std::unique_ptr<net::Session> session = nullptr);
// The file selector for a map; false when it was left without one.
bool chooseMap(std::string& path);
// The whole program: intro and menu, or straight to the setup screen for a map path, or a record
// watched (--replay: an unreadable record gives its reason and status 1 at once), or the map
// editor (--edit, app/editor.h), or a war between two machines (--host: the map, chosen when none is
// given, and its setup, then the war once the other machine joined; --join: the host's war); --red
// and --blue preselect who commands each side. A bad option gives the usage and status 2 at once; a
// port that cannot be listened on, its reason and status 1 before any window opens.
int runGame(int argc, char** argv);

namespace seam {
// When set, a confirmed setup screen hands the match arguments here instead of playing the match.
extern std::function<void(const std::string& mapPath, int income, int allowedUnits, int dayLimit,
                          const Seats& seats)>
    playMatch;
} // namespace seam
