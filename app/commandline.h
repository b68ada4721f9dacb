// The game's command line: who commands red and blue, and an optional map to go straight to.
#pragma once

#include "rules/settings.h"

#include <optional>
#include <string>

constexpr const char* commandLineUsage =
    "usage: Dravik [--red=human|computer] [--blue=human|computer] [mapfile]";

struct CommandLine {
    Seats seats;
    std::optional<std::string> mapPath; // the first argument that is not an option
};

// Reads --red=human|computer and --blue=human|computer (the last one given counts) and the map
// path; any other argument after the first path is ignored, as it always was. False for an
// option with any other value.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line);
