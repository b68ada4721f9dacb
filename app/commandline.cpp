// Reading the game's command line: the sides' controllers and the map path.
#include "app/commandline.h"

#include <string_view>

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line) {
    // Field by field: assigning a whole fresh CommandLine moves an empty optional string, which the
    // optimiser of the sanitizer build takes for a read of an uninitialised one.
    line.seats = Seats();
    line.mapPath.reset();
    line.replayPath.reset();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--replay") {
            if (i + 1 >= argc) return false;
            line.replayPath = std::string(argv[++i]);
            continue;
        }
        int side = -1;
        if (argument.starts_with("--red"))
            side = 0;
        else if (argument.starts_with("--blue"))
            side = 1;
        if (side < 0) {
            if (!line.mapPath) line.mapPath = std::string(argument);
            continue;
        }
        const std::string_view name = side == 0 ? "--red=" : "--blue=";
        if (!argument.starts_with(name)) return false;
        if (!seatByName(std::string(argument.substr(name.size())).c_str(), line.seats.side[side],
                        line.seats.level[side]))
            return false;
    }
    return true;
}
