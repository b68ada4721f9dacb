// The game's command line: who commands each side and the map path; a bad option is refused
// before anything opens.
#include "app/app.h"
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr Controller H = Controller::Human, C = Controller::Computer;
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
        {{"a.zem", "b.zem"}, true, {{H, H}}, "a.zem"},                // as ever, the first path
        {{""}, true, {{H, H}}, ""},
        {{"--blue=Computer", "maps/TwinFords.zem"}, false, {}, nullptr},
        {{"--blue=", "maps/TwinFords.zem"}, false, {}, nullptr},
        {{"--blue", "computer"}, false, {}, nullptr},
        {{"--red=greedy"}, false, {}, nullptr},
        {{"--redd=human"}, false, {}, nullptr},
        {{"maps/TwinFords.zem", "--blue=computers"}, false, {}, nullptr},
        {{"--red=computer:"}, false, {}, nullptr},
        {{"--red=computer:Hard"}, false, {}, nullptr},
        {{"--red=computer:expert"}, false, {}, nullptr},
        {{"--red=human:easy"}, false, {}, nullptr},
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
        if (c.mapPath && line.mapPath) {
            EXPECT_EQ(*line.mapPath, c.mapPath) << shown;
        }
    }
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
