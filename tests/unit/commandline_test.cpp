// The game's command line: who commands each side and the map path; a bad option is refused
// before anything opens.
#include "app/app.h"
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr Controller H = Controller::Human, C = Controller::Computer, R = Controller::Remote,
                     M = Controller::Mail;
constexpr Level E = Level::Easy, N = Level::Normal, D = Level::Hard;

TEST(CommandLine, ControllersAndMapPath) {
    struct Case {
        std::vector<const char*> arguments;
        bool accepted;
        Seats seats;
        const char* mapPath; // nullptr: none
    } cases[] = {
        {{}, true, {{H, H}}, nullptr},
        {{"maps/TwinFords.zem"}, true, {{H, H}}, "maps/TwinFords.zem"},
        {{"--blue=computer", "maps/TwinFords.zem"}, true, {{H, C}}, "maps/TwinFords.zem"},
        {{"maps/TwinFords.zem", "--red=computer"}, true, {{C, H}}, "maps/TwinFords.zem"},
        {{"--red=computer", "--blue=computer"}, true, {{C, C}}, nullptr},
        {{"--red=computer", "--red=human"}, true, {{H, H}}, nullptr}, // the last one counts
        {{"--red=computer:easy", "--blue=computer:hard"}, true, {{C, C}, {E, D}}, nullptr},
        {{"--blue=computer:normal"}, true, {{H, C}, {N, N}}, nullptr},
        {{"--blue=computer:hard", "--blue=computer"}, true, {{H, C}, {N, N}}, nullptr}, // plain is Normal
        {{"a.zem", "b.zem"}, true, {{H, H}}, "a.zem"}, // as ever, the first path
        {{""}, true, {{H, H}}, ""},
        {{"--blue=Computer", "maps/TwinFords.zem"}, false, {}, nullptr},
        {{"--blue=", "maps/TwinFords.zem"}, false, {}, nullptr},
        {{"--blue", "computer"}, false, {}, nullptr},
        {{"--red=greedy"}, false, {}, nullptr},
        {{"--redd=human"}, false, {}, nullptr},
        {{"maps/TwinFords.zem", "--blue=computers"}, false, {}, nullptr},
        // A war between two machines: one side remote, blue unless said otherwise.
        {{"--host", "a.zem"}, true, {{H, R}}, "a.zem"},
        {{"--host=7781", "--red=remote"}, true, {{R, H}}, nullptr},
        {{"--host", "--blue=computer"}, true, {{R, C}}, nullptr},
        {{"--host", "--red=computer"}, true, {{C, R}}, nullptr},
        {{"--join=example.org", "--code=K7QF"}, true, {{H, H}}, nullptr},
        {{"--join=10.0.0.2:7781", "--code=K7QF"}, true, {{H, H}}, nullptr},
        {{"--blue=remote", "a.zem"}, false, {}, nullptr}, // remote only when hosting
        {{"--host", "--red=remote", "--blue=remote"}, false, {}, nullptr},
        {{"--host=0"}, false, {}, nullptr},
        {{"--host=65536"}, false, {}, nullptr},
        {{"--host=77a"}, false, {}, nullptr},
        {{"--host", "--replay", "r.dvr"}, false, {}, nullptr},
        {{"--join"}, false, {}, nullptr},
        {{"--join="}, false, {}, nullptr},
        {{"--join=host:"}, false, {}, nullptr},
        {{"--join=a;rm -rf"}, false, {}, nullptr},
        {{"--join=host", "--code=K7QF", "a.zem"}, false, {}, nullptr}, // the host chooses the map
        {{"--join=host", "--code=K7QF", "--blue=computer"}, false, {}, nullptr},
        {{"--join=host", "--code=K7QF", "--host"}, false, {}, nullptr},
        // Watching live: the host's address and code, nothing else.
        {{"--watch=example.org:7781", "--code=K7QF"}, true, {{H, H}}, nullptr},
        {{"--watch=host"}, false, {}, nullptr},
        {{"--watch", "--code=K7QF"}, false, {}, nullptr},
        {{"--watch=host", "--code=K7QF", "a.zem"}, false, {}, nullptr},
        {{"--watch=host", "--code=K7QF", "--red=computer"}, false, {}, nullptr},
        {{"--watch=host", "--code=K7QF", "--join=host"}, false, {}, nullptr},
        {{"--watch=host", "--code=K7QF", "--host"}, false, {}, nullptr},
        {{"--red=computer:"}, false, {}, nullptr},
        {{"--red=computer:Hard"}, false, {}, nullptr},
        {{"--red=computer:expert"}, false, {}, nullptr},
        {{"--red=human:easy"}, false, {}, nullptr},
        // A war by turn files: here and there, the starter red unless said otherwise.
        {{"--mail", "a.zem"}, true, {{H, M}}, "a.zem"},
        {{"--red=there", "--mail"}, true, {{M, H}}, nullptr},
        {{"--mail", "--blue=here"}, true, {{M, H}}, nullptr},
        {{"--mail", "--red=here", "--blue=there"}, true, {{H, M}}, nullptr},
        {{"--mail", "--red=here", "--blue=here"}, false, {}, nullptr},
        {{"--mail", "--blue=computer"}, false, {}, nullptr},
        {{"--red=there"}, false, {}, nullptr},
        {{"--mail", "--host"}, false, {}, nullptr},
        // A turn file or a record given alone is opened for what it is.
        {{"turn.dvt"}, true, {{H, H}}, nullptr},
        {{"war.dvr"}, true, {{H, H}}, nullptr},
        {{"turn.dvt", "--mail"}, false, {}, nullptr},
        {{"turn.dvt", "--red=computer"}, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"Dravik"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string(" ") + argument;
        CommandLine line;
        ASSERT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line), c.accepted) << shown;
        if (!c.accepted) continue;
        EXPECT_TRUE(line.seats == c.seats) << shown;
        EXPECT_EQ(line.mapPath.has_value(), c.mapPath != nullptr) << shown;
        const bool watch = c.arguments.size() && std::string(c.arguments[0]).starts_with("--watch=");
        if (c.arguments.size() && (std::string(c.arguments[0]).starts_with("--join=") || watch)) {
            EXPECT_TRUE(line.joinAddress.has_value()) << shown;
        }
        EXPECT_EQ(line.watch, watch) << shown;
        if (c.mapPath && line.mapPath) {
            EXPECT_EQ(*line.mapPath, c.mapPath) << shown;
        }
        const bool turn = c.arguments.size() == 1 && std::string(c.arguments[0]).ends_with(".dvt");
        const bool record = c.arguments.size() == 1 && std::string(c.arguments[0]).ends_with(".dvr");
        EXPECT_EQ(line.turnPath.has_value(), turn) << shown;
        if (record) {
            EXPECT_EQ(line.replayPath.value_or(""), c.arguments[0]) << shown;
        }
    }
}

// --code: the host's own join code instead of a made-up one, or the code a joining machine presents;
// a joining machine without one could never be let in. Only letters and digits, up to 16 of them,
// kept in upper case as the host shows it.
TEST(CommandLine, TheJoinCode) {
    struct Case {
        std::vector<const char*> arguments;
        const char* code; // nullptr: refused
    } cases[] = {
        {{"--host", "--code=K7QF2M", "a.zem"}, "K7QF2M"},
        {{"--code=fort", "--host=7781"}, "FORT"},
        {{"--host"}, ""}, // none given: the host makes one up
        {{"--join=10.0.0.2", "--code=k7qf2m"}, "K7QF2M"},
        {{"--join=host", "--code=1234567890ABCDEF"}, "1234567890ABCDEF"},
        {{"--join=host", "--code=A", "--code=B"}, "B"}, // the last one counts
        {{"--join=host"}, nullptr},
        {{"--join=host", "--code="}, nullptr},
        {{"--join=host", "--code"}, nullptr},
        {{"--join=host", "--code", "K7QF"}, nullptr},
        {{"--join=host", "--code=1234567890ABCDEFG"}, nullptr}, // one too long
        {{"--join=host", "--code=K7-QF"}, nullptr},
        {{"--join=host", "--code=K7 QF"}, nullptr},
        {{"--join=host", "--code=K7QF\x1b[2J"}, nullptr},
        {{"--join=host", "--code=K\xc3\x84QF"}, nullptr},
        {{"--host", "--code=../etc"}, nullptr},
        {{"--code=K7QF"}, nullptr}, // neither hosting nor joining
        {{"--code=K7QF", "a.zem"}, nullptr},
        {{"--replay", "r.dvr", "--code=K7QF"}, nullptr},
        {{"--edit", "--code=K7QF"}, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"Dravik"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string(" ") + argument;
        CommandLine line;
        ASSERT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line), c.code != nullptr)
            << shown;
        if (!c.code) continue;
        EXPECT_EQ(line.code, c.code) << shown;
        EXPECT_FALSE(line.mapPath && line.mapPath->starts_with("--")) << shown;
    }
}

// --edit with the map that follows it, when one does; not with --replay.
TEST(CommandLine, EditWithAndWithoutAMap) {
    struct Case {
        std::vector<const char*> arguments;
        bool accepted;
        const char* editPath; // nullptr: none
        const char* mapPath;
    } cases[] = {
        {{"--edit"}, true, nullptr, nullptr},
        {{"--edit", "maps/new.txt"}, true, "maps/new.txt", nullptr},
        {{"--edit", "--blue=computer"}, true, nullptr, nullptr},
        {{"--edit", "a.zem", "b.zem"}, true, "a.zem", "b.zem"},
        {{"--edit", "a.zem", "--replay", "war.dvr"}, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"Dravik"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        CommandLine line;
        ASSERT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line), c.accepted) << argv[1];
        if (!c.accepted) continue;
        EXPECT_TRUE(line.edit);
        EXPECT_EQ(line.editPath.value_or("none"), c.editPath ? c.editPath : "none");
        EXPECT_EQ(line.mapPath.value_or("none"), c.mapPath ? c.mapPath : "none");
    }
}

// A map given to --edit that exists and is no map ends the game with its reason, before any window.
TEST(CommandLine, AnUneditableMapGivesStatusOneBeforeAnyWindow) {
    const char* arguments[] = {"Dravik", "--edit", "playlist.txt", nullptr};
    testing::internal::CaptureStderr();
    int status = runGame(3, const_cast<char**>(arguments));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said.rfind("Dravik: playlist.txt: ", 0), 0u) << said;
}

TEST(CommandLine, ABadOptionGivesTheUsageAndStatusTwoBeforeAnyWindow) {
    // No display is needed: the game ends before it brings the library up.
    const char* arguments[] = {"Dravik", "--blue=robot", "maps/TwinFords.zem", nullptr};
    testing::internal::CaptureStderr();
    int status = runGame(3, const_cast<char**>(arguments));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(said, std::string(commandLineUsage) + "\n");
}
} // namespace

TEST(CommandLine, TheHostsAddressAndPort) {
    struct Case {
        const char* text;
        bool accepted;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"example.org", true, "example.org", 7780},
        {"10.0.0.2:7781", true, "10.0.0.2", 7781},
        {"host:0", false, "", 0},
        {"host:99999", false, "", 0},
        {"::1", false, "", 0},
        {"host:7780:1", false, "", 0},
        {"", false, "", 0},
        {"[::1", false, "", 0},
        {"a b", false, "", 0},
        {"../etc", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        uint16_t port = 0;
        ASSERT_EQ(parseAddress(c.text, host, port), c.accepted) << c.text;
        if (!c.accepted) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}
