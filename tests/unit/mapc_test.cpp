// The map compiler, run as the program it is: what it writes for good text maps, and how it refuses
// the ones it cannot compile (message, exit status 1, no output file left behind).
#include "support/mapc_runner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Outcome = MapcOutcome;
class Mapc : public MapcRunner {};

// Builds the expected .zem contents from small integers, read as width, height, then one tile code
// per cell.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text.push_back(static_cast<char>(v));
    return text;
}

TEST_F(Mapc, CompilesTheSmallestExample) {
    // The width and height become the first two bytes, 'u' and 'U' become codes 23 and 24, and no
    // trailing newline is needed.
    write("castle.txt", "2 1\nuU");
    Outcome r = run("castle.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Finished\n");
    EXPECT_EQ(read("castle.zem"), bytes({0x02, 0x01, 0x17, 0x18}));
    EXPECT_EQ(files(), (std::vector<std::string>{"castle.txt", "castle.zem"})) << "no scratch file is left";
}

TEST_F(Mapc, EveryLetterIsItsTileCode) {
    // Street s S t T e E, bridge b B, river r R i I v V, then - G n l L N a A m u U.
    write("alphabet.txt", "25 1 sStTeEbBrRiIvV-GnlLNaAmuU");
    ASSERT_EQ(run("alphabet.txt").status, 0);
    EXPECT_EQ(read("alphabet.zem"), bytes({25, 1,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
}

TEST_F(Mapc, LayoutIsFreeAndUnknownCharactersAreDropped) {
    // After the sizes, the digit, the 'x' and both non-ASCII bytes drop, leaving - G m u U n,
    // which are codes 14 15 22 23 24 16.
    write("packed.txt", "3 2 -Gmu9xU\xC3\xA9n");
    // A leading '+', blank lines, carriage returns, tabs and spaces are all accepted, so this
    // gives the same 3 x 2 map.
    write("spread.txt", "  +3\n\n2\n- G m\r\n\tu U n \n");
    ASSERT_EQ(run("packed.txt").status, 0);
    ASSERT_EQ(run("spread.txt").status, 0);
    const std::string want = bytes({3, 2, 14, 15, 22, 23, 24, 16});
    EXPECT_EQ(read("packed.zem"), want) << "digits, x and the bytes of a non-ASCII letter are dropped";
    EXPECT_EQ(read("spread.zem"), want);
}

TEST_F(Mapc, WarnsWhenTheLetterCountDoesNotFitTheSize) {
    write("few.txt", "20 11 uU");
    Outcome r = run("few.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Finished\n");
    EXPECT_NE(r.err.find("few.txt"), std::string::npos) << r.err;
    // Two letters against 20 x 11 = 220 cells is only a warning: the exit status is 0, and the two
    // tiles are written after the size bytes.
    EXPECT_NE(r.err.find("warning: 2 tile letters for a 20 x 11 map (220 cells)"), std::string::npos)
        << r.err;
    EXPECT_EQ(read("few.zem"), bytes({20, 11, 23, 24})) << "written unchanged";
}

TEST_F(Mapc, WithoutArgumentWaitsForOneVisibleCharacter) {
    // The second argument is fed as input. The blanks before 'x' are passed over, and 'x' ends the
    // wait; no file is written either way.
    Outcome typed = run("", " \n\t x");
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.out, "No Argument!\n");
    Outcome ended = run("", ""); // end of input ends the wait
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.out, "No Argument!\n");
    EXPECT_EQ(files(), std::vector<std::string>{});
}

struct Refusal {
    const char* input;   // file name given to mapc
    const char* content; // nullptr: the file does not exist
    const char* reason;  // part of the message
};

TEST_F(Mapc, RefusesWhatItCannotCompile) {
    // "huge" overflows an int and so is reported as a parse failure, not a range failure. 300 is
    // refused like 128, not stored as 300 - 256 = 44 in its single size byte.
    const Refusal cases[] = {
        {"missing.txt", nullptr, "cannot open the text map"},
        {"words.txt", "wide high uU", "does not begin with two integers"},
        {"one.txt", "20\n", "does not begin with two integers"},
        {"half.txt", "20 x uU", "does not begin with two integers"},
        {"empty.txt", "", "does not begin with two integers"},
        {"huge.txt", "99999999999 11 u", "does not begin with two integers"},
        {"wide.txt", "128 11 uU", "width and height must each be 1 to 127"},
        {"mod256.txt", "300 11 uU", "width and height must each be 1 to 127"},
        {"high.txt", "20 128 uU", "width and height must each be 1 to 127"},
        {"flat.txt", "20 0 uU", "width and height must each be 1 to 127"},
        {"thin.txt", "0 11 uU", "width and height must each be 1 to 127"},
        {"minus.txt", "-20 11 uU", "width and height must each be 1 to 127"},
        {"ab", "2 1 uU", "too short"},
        {"own.zem", "2 1 uU", "compiled onto itself"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.input);
        // Each case starts from an empty folder, so files() sees only what this one run left.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.content) write(c.input, c.content);
        Outcome r = run(c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "") << "no Finished";
        // Every refusal quotes the name it was given, so the user can tell which file failed.
        EXPECT_NE(r.err.find(std::string("\"") + c.input + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        std::vector<std::string> left;
        if (c.content) left.push_back(c.input);
        EXPECT_EQ(files(), left) << "no output file";
        if (c.content) {
            EXPECT_EQ(read(c.input), c.content) << "the input is untouched";
        }
    }
}

TEST_F(Mapc, AFolderIsNotATextMap) {
    // A folder named like a text map can be opened but not read, which gives a different message
    // from a missing file.
    fs::create_directory(folder / "folder.txt");
    Outcome r = run("folder.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\"folder.txt\": cannot read the text map"), std::string::npos) << r.err;
    EXPECT_EQ(files(), std::vector<std::string>{"folder.txt"});
}

TEST_F(Mapc, OutputThatCannotBeWrittenLeavesNothingBehind) {
    write("blocked.txt", "2 1 uU");
    // Writing fails because a folder holds the output name; the folder must stay empty, so no
    // partial map is left inside it.
    fs::create_directory(folder / "blocked.zem"); // a folder where the map should go
    Outcome r = run("blocked.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\"blocked.zem\": cannot write the output file"), std::string::npos) << r.err;
    EXPECT_EQ(files(), (std::vector<std::string>{"blocked.txt", "blocked.zem"}));
    EXPECT_TRUE(fs::is_empty(folder / "blocked.zem"));
}

TEST_F(Mapc, ARefusedMapKeepsTheOlderCompiledMap) {
    write("kept.txt", "300 11 uU");
    write("kept.zem", bytes({2, 1, 23, 24}));
    // The refused compile must not truncate the older .zem. A later good compile then replaces it,
    // with "Uu" giving 24 23, the reverse of before.
    EXPECT_EQ(run("kept.txt").status, 1);
    EXPECT_EQ(read("kept.zem"), bytes({2, 1, 23, 24}));
    write("kept.txt", "2 1 Uu");
    EXPECT_EQ(run("kept.txt").status, 0);
    EXPECT_EQ(read("kept.zem"), bytes({2, 1, 24, 23})) << "a good map replaces it";
}

} // namespace
