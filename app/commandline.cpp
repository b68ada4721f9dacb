// Reading the game's command line: the sides' controllers and the map path, a record to watch, or a
// war between two machines.
#include "app/commandline.h"

#include "net/session.h"

#include <string_view>

// The text must be one to five ASCII digits, which keeps the long from overflowing; leading zeros
// pass ("080" gives 80), while "0" and "99999" fail the range check. The port is written only on
// success.
bool parsePort(const std::string& text, uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool parseAddress(const std::string& text, std::string& host, uint16_t& port) {
    // The port starts at net::defaultPort, so a text without a colon keeps it; parsePort leaves it
    // alone when it fails.
    port = net::defaultPort;
    std::string name = text;
    // Only the first colon splits: in "a:b:80" the port text "b:80" is not all digits, so the
    // whole address fails.
    const std::size_t colon = name.find(':');
    if (colon != std::string::npos) {
        if (!parsePort(name.substr(colon + 1), port)) return false;
        name = name.substr(0, colon);
    }
    // An empty name (as in ":80") or one over 253 characters fails before the character check; the
    // host is written only once every character has passed.
    if (name.empty() || name.size() > 253) return false;
    for (char c : name) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '-';
        if (!fits) return false;
    }
    host = name;
    return true;
}

// One pass over argv fills the fields, then the checks after the loop turn down combinations that
// go together in no way of playing. Line may be half filled when false comes back.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line) {
    // Field by field: assigning a whole fresh CommandLine moves an empty optional string, which the
    // optimiser of the sanitizer build takes for a read of an uninitialised one.
    line.seats = Seats();
    line.mapPath.reset();
    line.replayPath.reset();
    line.edit = false;
    line.editPath.reset();
    line.hostPort.reset();
    line.joinAddress.reset();
    line.joinPort = 0;
    line.watch = false;
    line.code.clear();
    line.mail = false;
    line.turnPath.reset();
    bool sideGiven = false, blueGiven = false;
    // The mail war's seats start as red here and blue there; --red/--blue=here|there change them,
    // and mailSideGiven records which side was named so the other can be derived after the loop.
    Controller mailSeats[2] = {Controller::Human, Controller::Mail};
    bool mailSideGiven[2] = {false, false};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--replay") {
            // --replay takes the next argument as its record, whatever it looks like; with nothing
            // after it the line fails.
            if (i + 1 >= argc) return false;
            line.replayPath = std::string(argv[++i]);
            continue;
        }
        if (argument == "--edit") {
            line.edit = true;
            // The next argument is the editor's map only when it does not start with "--", so
            // "--edit --red=human" leaves editPath empty.
            if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--"))
                line.editPath = std::string(argv[++i]);
            continue;
        }
        if (argument == "--host" || argument.starts_with("--host=")) {
            uint16_t port = net::defaultPort;
            // A bare "--host" keeps the default port; "--host=" with an empty or bad port fails.
            if (argument != "--host" && !parsePort(std::string(argument.substr(7)), port)) return false;
            line.hostPort = port;
            continue;
        }
        if (argument == "--mail") {
            line.mail = true;
            continue;
        }
        // Any argument beginning "--code" lands here, so "--codes" fails rather than becoming a
        // map path.
        if (argument.starts_with("--code")) {
            // Only as a word of its own: letters and digits, nothing a terminal or a path could read.
            if (!argument.starts_with("--code=")) return false;
            const std::string code(argument.substr(7));
            if (!net::validCode(code)) return false;
            line.code = net::normalCode(code);
            continue;
        }
        if (argument.starts_with("--join") || argument.starts_with("--watch")) {
            const bool watch = argument.starts_with("--watch");
            const std::string_view name = watch ? "--watch=" : "--join=";
            std::string host;
            uint16_t port = 0;
            // A machine either joins or watches.
            if ((line.joinAddress && line.watch != watch) || !argument.starts_with(name) ||
                !parseAddress(std::string(argument.substr(name.size())), host, port))
                return false;
            line.joinAddress = host;
            line.joinPort = port;
            line.watch = watch;
            continue;
        }
        int side = -1;
        if (argument.starts_with("--red"))
            side = 0;
        else if (argument.starts_with("--blue"))
            side = 1;
        // An argument that is neither an option nor a side is a path. The first one wins: in
        // "a.txt b.dvr", a.txt is the map and b.dvr is ignored, because a record or turn file is
        // taken only while no map is set.
        if (side < 0) {
            if (argument.ends_with(".dvr") && !line.replayPath && !line.mapPath)
                line.replayPath = std::string(argument);
            else if (argument.ends_with(".dvt") && !line.turnPath && !line.mapPath)
                line.turnPath = std::string(argument);
            else if (!line.mapPath)
                line.mapPath = std::string(argument);
            continue;
        }
        const std::string_view name = side == 0 ? "--red=" : "--blue=";
        // "--redx" or "--red" without "=" fails here instead of being read as a path.
        if (!argument.starts_with(name)) return false;
        const std::string_view seat = argument.substr(name.size());
        // here and there only fill the mail seats; without --mail they fail at the check after the
        // loop.
        if (seat == "here" || seat == "there") {
            mailSeats[side] = seat == "here" ? Controller::Human : Controller::Mail;
            mailSideGiven[side] = true;
        } else if (!seatByName(std::string(seat).c_str(), line.seats.side[side], line.seats.level[side])) {
            return false;
        }
        sideGiven = true;
        // blueGiven counts any controller given to blue, human included; the host case below reads
        // it.
        blueGiven = blueGiven || side == 1;
    }
    if (line.edit && (line.replayPath || line.hostPort || line.joinAddress)) return false;
    // A turn file is opened on its own: any other way of playing, and any side given, fails.
    if (line.turnPath && (line.edit || line.replayPath || line.hostPort || line.joinAddress || line.mail ||
                          sideGiven || mailSideGiven[0] || mailSideGiven[1]))
        return false;
    if (line.mail) {
        // Here and there only, one side each: one given makes the other the far one.
        if (line.edit || line.replayPath || line.hostPort || line.joinAddress || !line.code.empty() ||
            line.seats != Seats())
            return false;
        // With one side named, the other gets the opposite: "--mail --blue=here" makes blue Human
        // and red Mail. With none named, red stays Human and blue Mail.
        if (mailSideGiven[0] != mailSideGiven[1]) {
            const int given = mailSideGiven[0] ? 0 : 1;
            mailSeats[1 - given] =
                mailSeats[given] == Controller::Human ? Controller::Mail : Controller::Human;
        }
        // Both named the same, as here and here, fails: a mail war needs one side at each end.
        if (mailSeats[0] == mailSeats[1]) return false;
        line.seats.side[0] = mailSeats[0];
        line.seats.side[1] = mailSeats[1];
        return true;
    }
    if (mailSideGiven[0] || mailSideGiven[1]) return false;
    const bool redRemote = line.seats.side[0] == Controller::Remote;
    const bool blueRemote = line.seats.side[1] == Controller::Remote;
    // A joining machine without the host's code would never be let in.
    if (line.joinAddress)
        return !line.hostPort && !line.mapPath && !line.replayPath && !sideGiven && !line.code.empty();
    // Without --host no side may be remote and no code may be given.
    if (!line.hostPort) return !redRemote && !blueRemote && line.code.empty();
    if (line.replayPath || (redRemote && blueRemote)) return false;
    // Blue plays at the other machine, unless blue was given a controller here: then red does.
    if (!redRemote && !blueRemote) line.seats.side[blueGiven ? 0 : 1] = Controller::Remote;
    return true;
}
