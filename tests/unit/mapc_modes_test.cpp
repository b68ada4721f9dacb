// mapc's check and decompile modes, run as the program: what the check reports and where, that it
// writes nothing, and that every map comes back from decompiling to the same bytes.
#include "support/mapc_runner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using Outcome = MapcOutcome;
// Every test here writes its inputs into the runner's folder and checks files() afterwards, so
// each case removes what it wrote before the next one starts.
class MapcModes : public MapcRunner {};

// A playable 20 x 11 map, one row per line; rows can be replaced to make a case.
std::vector<std::string> goodRows() {
    // Eleven rows of twenty '-' tiles give the 20 x 11 size that the check accepts; the "small"
    // case shows that an 8 x 1 map is reported as not the size the game shows.
    std::vector<std::string> rows(11, std::string(20, '-'));
    // Places in reports are 1-based: the red castle 'u' at index 2 of row 5 is tile 3/6, the red
    // barracks 'a' at index 3 is tile 4/6, the blue barracks 'A' at index 17 is tile 18/6, and the
    // blue castle 'U' at index 18 is tile 19/6.
    rows[5] = "--uas---------n--AU-";
    return rows;
}
// The size line comes first, and every row ends in a newline, so a report's text line is the row
// index plus two. For example, r[9][4] in "twocastles" is reported at 11:5 as tile 5/10.
std::string textMap(const std::vector<std::string>& rows, const std::string& sizes = "20 11") {
    std::string text = sizes + "\n";
    for (const std::string& row : rows)
        text += row + "\n";
    return text;
}

struct CheckCase {
    const char* name;
    std::string text;
    std::vector<std::string> findings; // each must appear in the report, place included
    // The expected exit status: 0 when the report has no problems (warnings allowed), 1 when it
    // has any problem.
    int status;
};

TEST_F(MapcModes, CheckReportsEachProblemWithItsPlaceAndWritesNothing) {
    // Applies one change to a fresh copy of goodRows, so each case differs from the good map only
    // in what it tests.
    auto rows = [](auto change) {
        std::vector<std::string> r = goodRows();
        change(r);
        return textMap(r);
    };
    const CheckCase cases[] = {
        {"good", textMap(goodRows()), {"good.txt: no problems"}, 0},
        {"nocastle",
         rows([](auto& r) { r[5][18] = '-'; }),
         {"nocastle.txt: no blue castle ('U'); each player needs exactly one"},
         1},
        {"twocastles",
         rows([](auto& r) { r[9][4] = 'u'; }),
         {"twocastles.txt:11:5: a second red castle ('u') at tile 5/10; the first is at tile 3/6"},
         1},
        {"nobarracks",
         rows([](auto& r) { r[5][3] = '-'; }),
         {"nobarracks.txt: no red barracks ('a'); red can buy units only at its own barracks"},
         1},
        {"letters",
         rows([](auto& r) {
             r[2] = "----x---------------";
             // The two bytes are skipped as one character at column 9, leaving 18 tiles. Together
             // with the 'x' row, that gives the "4 problems" total: two findings for each row.
             r[3] = "--------\xC3\xA9----------";
         }),
         {"letters.txt:4:5: 'x' is not a tile letter; mapc drops it",
          "letters.txt:4:1: this row has 19 tiles; the map is 20 tiles wide",
          "letters.txt:5:9: a character outside the alphabet (bytes C3 A9) is not a tile letter; mapc skips "
          "it",
          "letters.txt:5:1: this row has 18 tiles", "4 problems"},
         1},
        {"shortrow",
         rows([](auto& r) { r[7].pop_back(); }),
         {"shortrow.txt:9:1: this row has 19 tiles; the map is 20 tiles wide"},
         1},
        {"extrarow",
         rows([](auto& r) { r.push_back(std::string(20, 'G')); }),
         {"extrarow.txt:13:1: 12 rows of tiles, but the map is 20 x 11 tiles (11 rows)"},
         1},
        {"missingrow",
         rows([](auto& r) { r.pop_back(); }),
         {"missingrow.txt:11:1: 10 rows of tiles, but the map is 20 x 11 tiles (11 rows)"},
         1},
        // Letters run together are a free layout: only the total counts.
        {"runtogether",
         "20 11 " + std::string(100, '-') + "uas---------n--AU-" + std::string(101, '-'),
         {"runtogether.txt:1:225: 219 tile letters (10 rows and 19 over), but the map is 20 x 11 tiles"},
         1},
        {"small",
         textMap({"uas-n-AU"}, "8 1"),
         {"small.txt:1:1: the map is 8 x 1 tiles; the game shows 20 x 11"},
         1},
        {"sizes", "wide high\nuU\n", {"sizes.txt:1:1: the text map does not begin with two integers"}, 1},
        // A river and a mountain wall keep horses and siege engines out, not foot soldiers: warnings.
        {"wall",
         rows([](auto& r) {
             // Column 9 alternates 'm' on even rows and 'R' on odd rows down the whole height,
             // which splits the map between the two barracks at tiles 4/6 and 18/6.
             for (int y = 0; y < 11; ++y)
                 r[y][9] = y % 2 ? 'R' : 'm';
         }),
         {"wall.txt:7:4: warning: a mounted unit from the red barracks at tile 4/6 cannot reach the blue "
          "castle at "
          "tile 19/6",
          "wall.txt:7:4: warning: a siege engine from the red barracks",
          "wall.txt:7:18: warning: a mounted unit from the blue barracks at tile 18/6 cannot reach the red "
          "castle",
          "wall.txt: 0 problems, 4 warnings"},
         0},
    };
    // All cases share one folder, so each one writes its input, runs the check, and removes the
    // input before the next case.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".txt";
        write(name, c.text);
        Outcome r = run("--check " + name);
        EXPECT_EQ(r.status, c.status) << r.out;
        for (const std::string& finding : c.findings)
            EXPECT_NE(r.out.find(finding), std::string::npos) << "wanted: " << finding << "\n" << r.out;
        // Checked for every case, the wall case included, because foot soldiers cross rivers and
        // mountains and so must never appear in a finding.
        EXPECT_EQ(r.out.find("foot soldier"), std::string::npos) << "foot soldiers wade and climb: " << r.out;
        fs::remove(folder / name);
        // The input has just been removed, so an empty folder means --check wrote no .zem and no
        // scratch file.
        EXPECT_EQ(files(), std::vector<std::string>{}) << "the check compiles nothing";
    }
}

// Each source text map is copied into the test folder, and the report must be exactly the one "no
// problems" line, so even a single warning fails the map.
TEST_F(MapcModes, EveryShippedMapPassesTheCheck) {
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(TEST_SOURCE_DIR "/../assets/maps")) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        fs::copy_file(entry.path(), folder / entry.path().filename());
        Outcome r = run("--check " + entry.path().filename().string());
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, entry.path().filename().string() + ": no problems\n");
        maps += 1;
    }
    // At least six maps must be found, so a wrong or empty folder cannot pass by checking nothing.
    EXPECT_GE(maps, 6);
}

TEST_F(MapcModes, DecompilingEveryShippedMapGivesItsTextAndTheSameBytesBack) {
    int maps = 0;
    for (const auto& entry : fs::directory_iterator(RUN_DIR "/maps")) {
        if (entry.path().extension() != ".zem") continue;
        const std::string stem = entry.path().stem().string();
        SCOPED_TRACE(stem);
        const std::string original = read(entry.path());
        // The test works on a copy in its own folder, so the runnable map is never touched.
        write(stem + ".zem", original);
        Outcome r = run("--decompile " + stem + ".zem");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Finished\n");
        EXPECT_EQ(read(folder / (stem + ".txt")), read(TEST_SOURCE_DIR "/../assets/maps/" + stem + ".txt"))
            << "the text is the shipped text map";
        // The copy is removed before compiling back, so the file compared on the next lines is new
        // output and not the leftover copy.
        fs::remove(folder / (stem + ".zem"));
        ASSERT_EQ(run(stem + ".txt").status, 0);
        EXPECT_EQ(read(folder / (stem + ".zem")), original) << "compiled back to the same bytes";
        fs::remove(folder / (stem + ".zem"));
        fs::remove(folder / (stem + ".txt"));
        maps += 1;
    }
    EXPECT_GE(maps, 6);
}

TEST_F(MapcModes, MapsWithTooManyOrTooFewTilesStillComeBackByteForByte) {
    // The first two bytes are width and height, and each later byte is one tile. Five bytes give
    // three tiles for a 2 x 1 map, and four bytes give two tiles where 3 x 2 needs six.
    const std::string cases[] = {
        std::string("\x02\x01\x17\x18\x0e", 5), // one tile more than 2 x 1
        std::string("\x03\x02\x17\x18", 4),     // four tiles short of 3 x 2
    };
    for (const std::string& bytes : cases) {
        write("odd.zem", bytes);
        Outcome r = run("--decompile odd.zem");
        ASSERT_EQ(r.status, 0) << r.err;
        // A tile count that does not fit the size is only warned about. The text written must
        // still compile back to exactly these bytes, just as the compiler writes a short map
        // unchanged.
        EXPECT_NE(r.err.find("warning:"), std::string::npos) << r.err;
        fs::remove(folder / "odd.zem");
        ASSERT_EQ(run("odd.txt").status, 0);
        EXPECT_EQ(read(folder / "odd.zem"), bytes);
        fs::remove(folder / "odd.zem");
        fs::remove(folder / "odd.txt");
    }
}

struct Refusal {
    const char* input;
    // The reason is a part of the standard error message, not the whole message.
    std::optional<std::string> content; // none: no such file
    const char* reason;
};

TEST_F(MapcModes, DecompileRefusesWhatNoTextMapCanGiveAndNeverReplacesATextMap) {
    // "flat.zem" has height 0. "negative.zem" is refused because its width byte is read as a
    // signed -128. In "code.zem", byte 5 is the fourth tile of the 2 x 2 map, tile 2/2, and its 25
    // is one past the last letter code, 24.
    const Refusal cases[] = {
        {"missing.zem", std::nullopt, "\"missing.zem\": cannot open the map"},
        {"empty.zem", ""s, "too short to be a map"},
        {"one.zem", "\x14"s, "too short to be a map"},
        {"flat.zem", "\x14\x00"s, "20 x 0 tiles; no text map compiles"},
        {"negative.zem", "\x80\x0b\x0e"s, "-128 x 11 tiles"},
        {"code.zem", "\x02\x02\x17\x18\x0e\x19"s, "tile 2/2 (byte 5) holds the code 25, which has no letter"},
        // A byte of 0x80 or more is a negative code, as the game reads it.
        {"high.zem", "\x02\x01\x17\x80"s, "tile 2/1 (byte 3) holds the code -128, which has no letter"},
        {"own.txt", "\x02\x01\x17\x18"s, "written onto the map itself"},
        {"ab", "\x02\x01\x17\x18"s, "too short to form the output name"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.input);
        // Without content, nothing is written, and the run must report that it cannot open the
        // map.
        if (c.content) write(c.input, *c.content);
        Outcome r = run(std::string("--decompile ") + c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        std::vector<std::string> left;
        if (c.content) left.push_back(c.input);
        EXPECT_EQ(files(), left) << "nothing written";
        fs::remove(folder / c.input);
    }

    // This map is valid, so the only reason for the refusal is the text map already present, whose
    // content must survive unchanged.
    write("kept.zem", std::string("\x02\x01\x17\x18", 4));
    write("kept.txt", "2 1\nUu\n");
    Outcome r = run("--decompile kept.zem");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"kept.txt\": already exists"), std::string::npos) << r.err;
    EXPECT_EQ(read(folder / "kept.txt"), "2 1\nUu\n");
}

TEST_F(MapcModes, UsageNamesEveryModeAndAModeWithoutFileIsRefused) {
    Outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    // --help exits with 0 and names all three ways to run the program.
    for (const char* mode : {"mapc FILE.txt", "mapc --check FILE.txt", "mapc --decompile FILE.zem"})
        EXPECT_NE(help.out.find(mode), std::string::npos) << help.out;
    // A mode given without a file fails with status 1, prints nothing on standard output, writes
    // the message and the usage text to standard error, and leaves no file.
    for (const char* mode : {"--check", "--decompile"}) {
        Outcome r = run(mode);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(std::string(mode) + " needs a file"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: mapc"), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), std::vector<std::string>{});
}

} // namespace
