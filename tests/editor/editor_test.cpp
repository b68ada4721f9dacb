// The map editor's model without a screen: road and river pieces, symmetry, brushes, undo, problems,
// the files it saves next to what mapc makes of them, and the fairness meter.
#include "editor/editmap.h"
#include "editor/fairness.h"
#include "editor/mapfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {
namespace fs = std::filesystem;

char letterAt(const EditedMap& map, int x, int y) {
    return mapAlphabet[map.at(x, y)];
}

std::vector<char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder of its own for each test.
struct Scratch {
    fs::path dir = fs::temp_directory_path() /
                   ("dravik-editor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

// A playable map: castles and barracks for both sides, joined by a road.
EditedMap playableMap() {
    EditedMap map(20, 11);
    map.paint(1, 5, RedCastle, Brush::One, Symmetry::HalfTurn);
    map.paint(2, 4, RedBarracks, Brush::One, Symmetry::HalfTurn);
    map.paintLine(2, 5, 17, 5, StreetFirst, Brush::One, Symmetry::Off);
    map.paint(9, 2, NeutralVillage, Brush::One, Symmetry::HalfTurn);
    return map;
}
} // namespace

// Every pattern of neighbours (bit 0 north, 1 east, 2 south, 3 west) around a cell painted with road
// or river: the piece it gets, and whether it fits (forks and crossings have no piece).
TEST(EditorPieces, EveryNeighbourPatternOfRoadAndRiver) {
    const struct {
        int family;
        const char* letters;
    } families[] = {{StreetFirst, "sSseSStSsEssTSss"}, {RiverFirst, "rRrvRRiRrVrrIRrr"}};
    const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    for (const auto& family : families)
        for (int ways = 0; ways < 16; ++ways) {
            EditedMap map(20, 11);
            for (int d = 0; d < 4; ++d)
                if (ways & (1 << d)) map.paint(5 + dx[d], 5 + dy[d], family.family, Brush::One, Symmetry::Off);
            map.paint(5, 5, family.family, Brush::One, Symmetry::Off);
            const bool fork = ways == 7 || ways == 11 || ways == 13 || ways == 14 || ways == 15;
            SCOPED_TRACE(std::string("family ") + mapAlphabet[family.family] + ", ways " + std::to_string(ways));
            EXPECT_EQ(letterAt(map, 5, 5), family.letters[ways]);
            const std::vector<int> unfit = map.unfitPieces();
            EXPECT_EQ(std::find(unfit.begin(), unfit.end(), 5 + 5 * 20) != unfit.end(), fork);
            EXPECT_EQ(static_cast<int>(unfit.size()), fork ? 1 : 0);
        }
}

// A road laid across a river becomes a bridge of the right way round, and a river laid under a road
// too; the road and river on either side join it.
TEST(EditorPieces, RoadAcrossRiverIsBridge) {
    EditedMap across(20, 11);
    across.paintLine(5, 0, 5, 10, RiverFirst, Brush::One, Symmetry::Off);
    across.paintLine(0, 4, 19, 4, StreetFirst, Brush::One, Symmetry::Off);
    EXPECT_EQ(letterAt(across, 5, 4), 'b');
    EXPECT_EQ(letterAt(across, 5, 3), 'R');
    EXPECT_EQ(letterAt(across, 5, 5), 'R');
    EXPECT_EQ(letterAt(across, 4, 4), 's');
    EXPECT_EQ(letterAt(across, 6, 4), 's');
    EXPECT_TRUE(across.unfitPieces().empty());

    EditedMap under(20, 11);
    under.paintLine(5, 0, 5, 10, StreetFirst, Brush::One, Symmetry::Off);
    under.paintLine(0, 4, 19, 4, RiverFirst, Brush::One, Symmetry::Off);
    EXPECT_EQ(letterAt(under, 5, 4), 'B');
    EXPECT_EQ(letterAt(under, 4, 4), 'r');
    EXPECT_EQ(letterAt(under, 5, 3), 'S');
    EXPECT_TRUE(under.unfitPieces().empty());

    // A bridge that a road meets from the side of its river has no piece.
    under.paint(4, 3, StreetFirst, Brush::One, Symmetry::Off);
    under.paint(4, 4, BridgeFirst, Brush::One, Symmetry::Off);
    EXPECT_FALSE(under.unfitPieces().empty());
}

// Each symmetry puts the other owner's building on the mirrored cell; grassland and forest stay as
// they are, and a cell that is its own mirror keeps what was painted on it.
TEST(EditorSymmetry, EachModeMirrorsWithOwnersSwapped) {
    const struct {
        Symmetry symmetry;
        int mirrorX, mirrorY;
    } modes[] = {{Symmetry::LeftRight, 18, 2}, {Symmetry::TopBottom, 1, 8}, {Symmetry::HalfTurn, 18, 8}};
    const int painted[] = {RedCastle, BlueBarracks, RedVillage, NeutralBarracks, Forest};
    const int expected[] = {BlueCastle, RedBarracks, BlueVillage, NeutralBarracks, Forest};
    for (const auto& mode : modes)
        for (int i = 0; i < 5; ++i) {
            EditedMap map(20, 11);
            map.paint(1, 2, painted[i], Brush::One, mode.symmetry);
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode.symmetry)) + ", tile " + mapAlphabet[painted[i]]);
            EXPECT_EQ(map.at(1, 2), painted[i]);
            EXPECT_EQ(map.at(mode.mirrorX, mode.mirrorY), expected[i]);
            int changed = 0;
            for (int8_t cell : map.cells())
                changed += cell != Grassland;
            EXPECT_EQ(changed, 2);
        }
    // On an odd width the middle column is its own mirror left to right.
    EditedMap odd(21, 11);
    odd.paint(10, 3, RedCastle, Brush::One, Symmetry::LeftRight);
    EXPECT_EQ(odd.at(10, 3), RedCastle);
    // A mirrored road is laid as a road, its pieces picked for the mirrored neighbours.
    EditedMap road(20, 11);
    road.paintLine(2, 1, 2, 3, StreetFirst, Brush::One, Symmetry::HalfTurn);
    road.paintLine(2, 3, 4, 3, StreetFirst, Brush::One, Symmetry::HalfTurn);
    EXPECT_EQ(letterAt(road, 2, 3), 'e');   // north + east
    EXPECT_EQ(letterAt(road, 17, 7), 'T');  // its mirror: south + west
    EXPECT_EQ(letterAt(road, 17, 9), 'S');
}

// The fill takes the connected area of the same tile and no more; a road network counts as one
// tile whatever its pieces; the 3 x 3 brush stops at the map's edge.
TEST(EditorBrushes, FillAndSquare) {
    EditedMap map(20, 11);
    for (int x = 3; x <= 9; ++x) {
        map.paint(x, 2, Forest, Brush::One, Symmetry::Off);
        map.paint(x, 8, Forest, Brush::One, Symmetry::Off);
    }
    for (int y = 2; y <= 8; ++y) {
        map.paint(3, y, Forest, Brush::One, Symmetry::Off);
        map.paint(9, y, Forest, Brush::One, Symmetry::Off);
    }
    map.paint(6, 5, Mountain, Brush::Fill, Symmetry::Off);
    int mountains = 0;
    for (int8_t cell : map.cells())
        mountains += cell == Mountain;
    EXPECT_EQ(mountains, 5 * 5);
    EXPECT_EQ(map.at(0, 0), Grassland);
    EXPECT_EQ(map.at(3, 5), Forest);

    // The fill with symmetry fills the mirrored area as well, with the other owner.
    map.paint(0, 0, Forest, Brush::Fill, Symmetry::Off); // the outside joins the ring
    map.paint(6, 5, RedVillage, Brush::Fill, Symmetry::LeftRight);
    EXPECT_EQ(map.at(4, 3), RedVillage);
    EXPECT_EQ(map.at(15, 3), BlueVillage);
    EXPECT_EQ(map.at(10, 3), Forest);

    EditedMap roads(20, 11);
    roads.paintLine(0, 5, 19, 5, StreetFirst, Brush::One, Symmetry::Off);
    roads.paintLine(10, 5, 10, 0, StreetFirst, Brush::One, Symmetry::Off);
    roads.paint(0, 5, RiverFirst, Brush::Fill, Symmetry::Off);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(familyOf(roads.at(x, 5)), Family::Bridge) << x;
    EXPECT_EQ(familyOf(roads.at(10, 0)), Family::Bridge);
    EXPECT_EQ(roads.at(10, 6), Grassland);

    EditedMap corner(20, 11);
    corner.paint(0, 0, Mountain, Brush::Square, Symmetry::Off);
    int squares = 0;
    for (int8_t cell : corner.cells())
        squares += cell == Mountain;
    EXPECT_EQ(squares, 4);
}

// Each stroke is one step back and forth, without limit; a new stroke drops what was undone; a map
// undone back to what was saved is unsaved no more.
TEST(EditorUndo, StrokesUndoAndRedo) {
    EditedMap map(20, 11);
    const std::vector<int8_t> empty = map.cells();
    map.beginStroke();
    map.paintLine(0, 0, 19, 0, StreetFirst, Brush::One, Symmetry::Off); // one drag, one stroke
    map.endStroke();
    const std::vector<int8_t> withRoad = map.cells();
    map.paint(0, 1, StreetFirst, Brush::One, Symmetry::Off); // bends the road's end too
    const std::vector<int8_t> bent = map.cells();
    EXPECT_EQ(letterAt(map, 0, 0), 't');
    for (int i = 0; i < 1000; ++i)
        map.paint(7, 7, i % 2 ? Forest : Mountain, Brush::One, Symmetry::Off);
    for (int i = 0; i < 1000; ++i)
        map.undo();
    EXPECT_EQ(map.cells(), bent);
    map.undo();
    EXPECT_EQ(map.cells(), withRoad); // the bend of the old end came back with it
    map.undo();
    EXPECT_EQ(map.cells(), empty);
    EXPECT_FALSE(map.canUndo());
    EXPECT_FALSE(map.unsaved());
    map.redo();
    EXPECT_EQ(map.cells(), withRoad);
    EXPECT_TRUE(map.unsaved());
    map.paint(5, 5, Forest, Brush::One, Symmetry::Off);
    EXPECT_FALSE(map.canRedo());
    const unsigned before = map.revision();
    map.paint(5, 5, Forest, Brush::One, Symmetry::Off); // nothing changes: no step
    map.undo();
    EXPECT_EQ(map.cells(), withRoad);
    EXPECT_NE(map.revision(), before);
}

// The problems are the check's (with the tile of each) and the pieces that do not fit.
TEST(EditorProblems, CheckFindingsWithTiles) {
    EditedMap map(20, 11);
    map.paint(4, 4, RedCastle, Brush::One, Symmetry::Off);
    map.paint(6, 6, RedCastle, Brush::One, Symmetry::Off);
    map.paintLine(10, 2, 10, 8, StreetFirst, Brush::One, Symmetry::Off);
    map.paint(11, 5, StreetFirst, Brush::One, Symmetry::Off);
    std::vector<Problem> problems = problemsOf(map);
    auto has = [&](const std::string& start, int tile) {
        for (const Problem& problem : problems)
            if (problem.message.rfind(start, 0) == 0 && problem.tile == tile) return true;
        return false;
    };
    EXPECT_TRUE(has("no blue castle", -1));
    EXPECT_TRUE(has("a second red castle ('u') at tile 7/7", 6 + 6 * 20));
    EXPECT_TRUE(has("no road piece fits tile 11/6: a fork or crossing", 10 + 5 * 20));
    EXPECT_TRUE(blocksCompiling(problems));
    EXPECT_FALSE(blocksCompiling(problemsOf(playableMap())));
}

// Saving writes the text and the .zem that mapc itself makes of that text; a map with an error
// keeps its older .zem; a shipped map opened and saved unchanged gives its bytes back.
TEST(EditorFiles, SavedLikeMapc) {
    Scratch scratch;
    const EditedMap map = playableMap();
    const SaveResult saved = saveMap(map, (scratch.dir / "made.txt").string());
    ASSERT_TRUE(saved.textWritten && saved.zemWritten) << saved.why;
    fs::create_directories(scratch.dir / "mapc");
    fs::copy_file(scratch.dir / "made.txt", scratch.dir / "mapc" / "made.txt");
    const std::string command = std::string(MAPC) + " " + (scratch.dir / "mapc" / "made.txt").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readBytes(scratch.dir / "made.zem"), readBytes(scratch.dir / "mapc" / "made.zem"));
    EXPECT_EQ(readBytes(scratch.dir / "made.zem"), map.bytes());
    std::vector<char> text = readBytes(scratch.dir / "made.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()).substr(0, 27), "20 11\n--------------------\n");

    EditedMap reopened(20, 11);
    std::string why;
    ASSERT_TRUE(openMap((scratch.dir / "made.txt").string(), reopened, why)) << why;
    EXPECT_EQ(reopened.cells(), map.cells());

    EditedMap broken = playableMap();
    broken.paint(1, 5, Grassland, Brush::One, Symmetry::Off); // no red castle
    const SaveResult refused = saveMap(broken, (scratch.dir / "made.zem").string());
    EXPECT_TRUE(refused.textWritten);
    EXPECT_FALSE(refused.zemWritten);
    EXPECT_EQ(readBytes(scratch.dir / "made.zem"), map.bytes());
    ASSERT_TRUE(openMap((scratch.dir / "made.txt").string(), reopened, why));
    EXPECT_EQ(reopened.cells(), broken.cells());

    for (const auto& entry : fs::directory_iterator(fs::path(RUN_DIR) / "maps")) {
        if (entry.path().extension() != ".zem") continue;
        SCOPED_TRACE(entry.path().string());
        EditedMap shipped(20, 11);
        ASSERT_TRUE(openMap(entry.path().string(), shipped, why)) << why;
        const fs::path copy = scratch.dir / entry.path().filename();
        const SaveResult again = saveMap(shipped, copy.string());
        EXPECT_TRUE(again.zemWritten) << again.why;
        EXPECT_EQ(readBytes(copy), readBytes(entry.path()));
    }
    EditedMap tooSmall(20, 11);
    std::ofstream(scratch.dir / "small.txt") << "10 5\n" << std::string(50, '-');
    EXPECT_FALSE(openMap((scratch.dir / "small.txt").string(), tooSmall, why));
    EXPECT_FALSE(openMap((scratch.dir / "missing.zem").string(), tooSmall, why));
}

// Waits, at most a minute, until the meter's wars are all played.
static void waitForWars(const FairnessMeter& meter) {
    const auto started = std::chrono::steady_clock::now();
    while (meter.running() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The meter plays its wars to the end and counts each once; stopped, it leaves the figures it had.
TEST(EditorFairness, PlaysWarsOffTheCaller) {
    const EditedMap map = playableMap();
    FairnessMeter meter;
    meter.start(map.bytes(), 7, 2, 15);
    waitForWars(meter);
    ASSERT_FALSE(meter.running());
    const FairnessFigures figures = meter.figures();
    EXPECT_EQ(figures.wars, 2);
    EXPECT_EQ(figures.redWins + figures.blueWins + figures.undecided, 2);
    EXPECT_EQ(figures.revision, 7u);
    EXPECT_GT(figures.averageDay, 0);
    EXPECT_LE(figures.averageDay, 15);
    EXPECT_DOUBLE_EQ(meter.progress(), 1.0);

    meter.start(map.bytes(), 8, 50, 100);
    meter.stop();
    EXPECT_FALSE(meter.running());
    EXPECT_EQ(meter.figures().revision, 7u);
}

// The meter credits each war to the side that won it. On a map where one side's barracks stands
// beside the other's castle, that side takes the castle in every war: red's share is 1 when red has
// that barracks, and 0 when blue has it.
TEST(EditorFairness, CreditsTheSideThatWins) {
    const struct {
        const char* name;
        int barracks, besideCastle, farCastle;
        int redWins, blueWins;
        double share;
    } cases[] = {{"red's barracks beside blue's castle", RedBarracks, BlueCastle, RedCastle, 3, 0, 1.0},
                 {"blue's barracks beside red's castle", BlueBarracks, RedCastle, BlueCastle, 0, 3, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedMap map(20, 11);
        map.paint(1, 5, c.farCastle, Brush::One, Symmetry::Off);
        map.paint(18, 5, c.besideCastle, Brush::One, Symmetry::Off);
        map.paint(17, 5, c.barracks, Brush::One, Symmetry::Off);
        FairnessMeter meter;
        meter.start(map.bytes(), 1, 3, 30);
        waitForWars(meter);
        ASSERT_FALSE(meter.running());
        const FairnessFigures figures = meter.figures();
        EXPECT_EQ(figures.wars, 3);
        EXPECT_EQ(figures.redWins, c.redWins);
        EXPECT_EQ(figures.blueWins, c.blueWins);
        EXPECT_EQ(figures.undecided, 0);
        EXPECT_DOUBLE_EQ(figures.redShare(), c.share);
    }
}

// A war the day limit ends counts for the side ahead then. Red's castle faces blue's across the map
// with two buildings each, and only one side has a barracks: in two days no castle can fall, and the
// side that could buy an army leads every war; with no barracks on either side both stand even.
TEST(EditorFairness, CountsTheSideAheadAtTheDayLimit) {
    const struct {
        const char* name;
        int redSecond, blueSecond; // each side's building beside its castle
        int redLeads, blueLeads;
        double share;
    } cases[] = {{"red's barracks", RedBarracks, BlueVillage, 3, 0, 1.0},
                 {"blue's barracks", RedVillage, BlueBarracks, 0, 3, 0.0},
                 {"no barracks", RedVillage, BlueVillage, 0, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedMap map(20, 11);
        map.paint(1, 5, RedCastle, Brush::One, Symmetry::Off);
        map.paint(2, 5, c.redSecond, Brush::One, Symmetry::Off);
        map.paint(18, 5, BlueCastle, Brush::One, Symmetry::Off);
        map.paint(17, 5, c.blueSecond, Brush::One, Symmetry::Off);
        FairnessMeter meter;
        meter.start(map.bytes(), 1, 3, 2);
        waitForWars(meter);
        ASSERT_FALSE(meter.running());
        const FairnessFigures figures = meter.figures();
        EXPECT_EQ(figures.undecided, 3);
        EXPECT_EQ(figures.redLeads, c.redLeads);
        EXPECT_EQ(figures.blueLeads, c.blueLeads);
        EXPECT_DOUBLE_EQ(figures.leaderShare(), c.share);
    }
}

// Maps up to 64 tiles a side keep the 100 days; larger ones get more, up to 200 on the largest.
TEST(EditorFairness, DayLimitGrowsWithTheMapsSide) {
    const struct {
        int width, height, limit;
    } cases[] = {{20, 11, 100}, {64, 64, 100}, {63, 41, 100}, {95, 63, 149}, {40, 127, 200}, {127, 127, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(FairnessMeter::dayLimitFor(c.width, c.height), c.limit) << c.width << " x " << c.height;
}

// The figures come war by war while the measure runs, with the time it still takes; a measure
// stopped then keeps the wars it played.
TEST(EditorFairness, ShowsEachWarAsItEnds) {
    const EditedMap map = playableMap();
    FairnessMeter meter;
    meter.start(map.bytes(), 3, 200, 100);
    const auto started = std::chrono::steady_clock::now();
    while (meter.figures().wars == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const FairnessFigures first = meter.figures();
    ASSERT_GE(first.wars, 1);
    EXPECT_TRUE(meter.running());
    EXPECT_LT(first.wars, 200);
    EXPECT_EQ(first.planned, 200);
    EXPECT_EQ(first.revision, 3u);
    EXPECT_GE(meter.secondsLeft(), 0);
    meter.stop();
    EXPECT_GE(meter.figures().wars, first.wars);
    EXPECT_LT(meter.figures().wars, 200);
    EXPECT_EQ(meter.secondsLeft(), -1);
}

// A .zem holding a code that no tile has is refused with its reason, and the map being edited is
// left as it was.
TEST(EditorFiles, ZemWithAnUnknownTileCodeIsRefused) {
    Scratch scratch;
    const EditedMap good = playableMap();
    for (const int code : {tileCodeCount, -1}) {
        SCOPED_TRACE(code);
        std::vector<char> bytes = good.bytes();
        bytes[2 + 3 + 4 * 20] = static_cast<char>(code);
        const fs::path file = scratch.dir / "unknown.zem";
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EditedMap map = playableMap();
        map.paint(0, 0, Forest, Brush::One, Symmetry::Off);
        const std::vector<int8_t> before = map.cells();
        std::string why;
        EXPECT_FALSE(openMap(file.string(), map, why));
        EXPECT_EQ(why, "holds a tile code that no letter stands for");
        EXPECT_EQ(map.cells(), before);
        EXPECT_TRUE(map.canUndo());
    }
}

// Filling an area with the tile it already holds changes nothing, not even with symmetry on: the
// mirrored side is left as it is, and no step of undo is left.
TEST(EditorBrushes, FillWithTheTileAlreadyThere) {
    const struct {
        int tile;
        Symmetry symmetry;
    } cases[] = {{Forest, Symmetry::LeftRight}, {RedVillage, Symmetry::HalfTurn}, {Grassland, Symmetry::TopBottom}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("tile ") + mapAlphabet[c.tile]);
        EditedMap map(20, 11);
        map.paint(2, 2, Mountain, Brush::Fill, Symmetry::Off); // a map of mountains
        map.paintLine(1, 1, 4, 1, c.tile, Brush::One, Symmetry::Off);
        map.paint(2, 2, c.tile, Brush::One, Symmetry::Off);
        const std::vector<int8_t> before = map.cells();
        const unsigned revision = map.revision();
        map.paint(2, 1, c.tile, Brush::Fill, c.symmetry);
        EXPECT_EQ(map.cells(), before);
        EXPECT_EQ(map.revision(), revision);
        map.undo(); // takes back the last tile painted, not the fill
        EXPECT_EQ(map.at(2, 2), Mountain);
    }
}
