// The game's command line: who commands red and blue, and an optional map to go straight to.
#pragma once

#include "rules/settings.h"

#include <optional>
#include <string>

constexpr const char* commandLineUsage =
    "usage: Dravik [--red=human|computer] [--blue=human|computer] [mapfile | --replay recordfile]\n"
    "       Dravik --edit [mapfile.txt | mapfile.zem]";

struct CommandLine {
    Seats seats;
    std::optional<std::string> mapPath;    // the first argument that is not an option
    std::optional<std::string> replayPath; // the record after --replay, to watch
    bool edit = false;                     // --edit: the map editor
    std::optional<std::string> editPath;   // the map after --edit, when one follows
};

// Reads --red=human|computer and --blue=human|computer (the last one given counts), the map
// path, and --replay with the record that follows it; any other argument after the first path is
// ignored, as it always was; --edit with the map that follows it, if one does (an argument not
// starting with --). False for an option with any other value, for --replay without a record, and
// for --edit with --replay.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line);
