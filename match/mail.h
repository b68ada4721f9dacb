// A war by turn files, as the menus reach it: a new one begun on the setup screen's settings, a turn
// file opened, and the wars that wait for this player's turn.
#pragma once

#include "rules/settings.h"
#include "rules/turnfile.h"

#include <cstddef>
#include <string>
#include <vector>

// Where this player's turn files are written: turns/ in the player's data folder.
std::string turnFolder();

// Plays a new war by turn files on the map: seats has one side Human (the person here) and the
// other Mail. The person's first turn (or, playing blue, the war at once) goes out as a file.
void playMailWar(const std::string& mapPath, int income, int allowedUnits, int dayLimit, const Seats& seats);

// What opening a turn file came to: taken (a new war, or the next turn of one this machine plays),
// or refused with the reason the player reads.
struct TurnOpening {
    bool taken = false;
    std::string why;
    bool newWar = false;
};
// Reads a turn file and checks it against this machine's copy of its war (in the player's data
// folder under wars/): the file, the side this machine plays and where the other side's turn begins.
// Changes nothing.
TurnOpening openTurnFile(const std::string& path, TurnFile& file, int& mySide, std::size_t& shownFrom);
// Opens a turn file on the screen: refused with a notice, or (a new war's settings shown and
// accepted first) kept as this machine's copy and played: the other side's turn shown, then the
// person's own.
void takeTurnFile(const std::string& path);

// A war whose next turn is this player's: its copy, its map's file name, the side played here and the day.
struct WaitingWar {
    std::string path;
    std::string map;
    int side = 0;
    int day = 0;
};
std::vector<WaitingWar> warsWaiting();
// Goes on with a waiting war from its copy: the other side's last turn shown again, then the person's.
void resumeWar(const std::string& keptPath);
