// The game's command line: who commands red and blue, and an optional map to go straight to.
#pragma once

#include "rules/settings.h"

#include <optional>
#include <string>

constexpr const char* commandLineUsage =
    "usage: Dravik [--red=human|computer[:easy|normal|hard]] [--blue=...] [mapfile | --replay recordfile]";

struct CommandLine {
    Seats seats;
    std::optional<std::string> mapPath;    // the first argument that is not an option
    std::optional<std::string> replayPath; // the record after --replay, to watch
};

// Reads --red=human|computer and --blue=human|computer, the computer with an optional level
// (computer:easy, computer:normal, computer:hard; the last one given counts), the map
// path, and --replay with the record that follows it; any other argument after the first path is
// ignored, as it always was. False for an option with any other value, and for --replay without a
// record.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line);
