// The game's command line: who commands red and blue, and an optional map to go straight to; or a
// record to watch; or a war between two machines, hosted or joined.
#pragma once

#include "rules/settings.h"

#include <cstdint>
#include <optional>
#include <string>

constexpr const char* commandLineUsage =
    "usage: Dravik [--red=human|computer[:easy|normal|hard]] [--blue=...] [mapfile | --replay recordfile]\n"
    "       Dravik --edit [mapfile.txt | mapfile.zem]\n"
    "       Dravik --host[=PORT] [--code=WORD] [--red=...|remote] [--blue=...|remote] [mapfile]\n"
    "       Dravik --join=HOST[:PORT] --code=WORD\n"
    "       Dravik --watch=HOST[:PORT] --code=WORD\n"
    "       Dravik --mail [--red=here|there] [--blue=here|there] [mapfile]\n"
    "       Dravik turnfile.dvt | recordfile.dvr";

struct CommandLine {
    Seats seats;
    std::optional<std::string> mapPath;     // the first argument that is not an option
    std::optional<std::string> replayPath;  // the record after --replay, to watch
    bool edit = false;                      // --edit: the map editor
    std::optional<std::string> editPath;    // the map after --edit, when one follows
    std::optional<uint16_t> hostPort;       // --host: the port this machine listens on for the other
    std::optional<std::string> joinAddress; // --join or --watch: the machine that hosts the war
    uint16_t joinPort = 0;
    bool watch = false; // --watch: this machine watches the war live and plays no side
    std::string code;   // --code: the host's join code (empty: one made up), or the one the joiner presents
    bool mail = false;  // --mail: a war by turn files, the far side (Controller::Mail) played elsewhere
    std::optional<std::string> turnPath; // a turn file (.dvt) to open
};

// Reads --red and --blue with human, computer (with an optional level: computer:easy,
// computer:normal, computer:hard) or remote (the last one given counts), the map path, --replay with
// the record that follows it, --edit with the map that follows it, if one does (an argument not
// starting with --), --host with its port, --join with the host's address and port (7780 when none
// is given) and --code with the join code (kept in upper case); any other argument after the first
// path is ignored, as it always was. False for an option with any other value, for --replay without
// a record, for --edit with --replay, --host or --join, for remote without --host, for --host with
// both sides remote (with none, blue is remote, or red when blue was given a controller), for a code
// that is not one (net::validCode), for --code without --host or --join, and for --join without it.
// --watch takes the host's address as --join does, and goes with --code alone.
// A path ending in .dvr is a record to watch (as with --replay), one ending in .dvt a turn file to
// open. --mail starts a war by turn files: --red and --blue then take here (a person at this screen)
// or there (the turns come as files); the starter plays red unless said otherwise; --mail goes with
// no other way of playing.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line);

// A port from 1 to 65535, the whole text a number.
bool parsePort(const std::string& text, uint16_t& port);
// "HOST" or "HOST:PORT" (the port 7780 when none is given); the host a name or an IPv4 address, of
// letters, digits, dots and hyphens only.
bool parseAddress(const std::string& text, std::string& host, uint16_t& port);
