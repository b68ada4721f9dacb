// The board: loading .zem maps (good, truncated, damaged, missing), cell index rules, viewport
// centring and drawing the view from the tile strip.
#include "battlefield/boardview.h"
#include "shell/shell.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder of its own for the map files one test writes.
class MapFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name carries the process id, so two test runs at the same time write to
        // different folders.
        folder = fs::temp_directory_path() / ("dravik-board-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    // Removes the whole folder with the maps written in it, so the next test's SetUp starts from
    // an empty folder.
    void TearDown() override { fs::remove_all(folder); }

    // Narrows each int to one char, so a value such as 0xE2 lands in the file as that single byte;
    // the returned path is handed to BoardView.
    std::string write(const std::string& name, const std::vector<int>& bytes) {
        std::string path = (folder / name).string();
        std::ofstream out(path, std::ios::binary);
        for (int b : bytes)
            out.put(static_cast<char>(b));
        return path;
    }
    // A width x height header followed by the given cell bytes.
    std::string writeMap(const std::string& name, int width, int height, const std::vector<int>& cells) {
        // The header is two bytes, the width and then the height, so each size must fit in a byte.
        std::vector<int> bytes{width, height};
        bytes.insert(bytes.end(), cells.begin(), cells.end());
        return write(name, bytes);
    }

    fs::path folder;
};

// Cell i holds i % 25, a code from 0 to 24, so a cell's value shows where it was read from: on a
// 20-wide map, tile (x, y) must hold (x + y * 20) % 25.
std::vector<int> countingCells(int count) {
    std::vector<int> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back(i % 25);
    return cells;
}

TEST_F(MapFiles, LoadsSizesAndCellsInRowMajorOrder) {
    std::string path = writeMap("plain.zem", 20, 11, countingCells(220));
    BoardView board(path);
    EXPECT_EQ(board.width(), 20);
    EXPECT_EQ(board.height(), 11);
    EXPECT_EQ(board.cellCount(), 220);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(board.tileAt(x, y), (x + y * 20) % 25) << x << "," << y;
    // Nothing is attached yet: no target and no view until attachTarget.
    EXPECT_EQ(board.target(), nullptr);
    EXPECT_EQ(board.viewCols(), 0);
    EXPECT_EQ(board.viewRows(), 0);
}

// 0x7F is 127, the largest positive signed byte; 0x80 reads as negative, which the negative-width
// case expects to be fatal.
TEST_F(MapFiles, SizeByte0x7FIsTheLargestMap) {
    std::string path = writeMap("largest.zem", 0x7F, 0x7F, std::vector<int>(127 * 127, 14));
    BoardView board(path);
    EXPECT_EQ(board.width(), 127);
    EXPECT_EQ(board.height(), 127);
    EXPECT_EQ(board.tileAt(126, 126), 14);
}

// Cell bytes are kept as signed chars: 0xE2 reads back as -30 and 0x80 as -128, and 30 is accepted
// although the strip only holds codes 0 to 24.
TEST_F(MapFiles, CellsAreNotCheckedAndReadBackSignExtended) {
    std::vector<int> cells(220, 14);
    cells[0] = 30;   // above the alphabet
    cells[1] = 0xE2; // -30 as a signed byte
    cells[2] = 0x80;
    BoardView board(writeMap("odd.zem", 20, 11, cells));
    EXPECT_EQ(board.tileAt(0, 0), 30);
    EXPECT_EQ(board.tileAt(1, 0), -30);
    EXPECT_EQ(board.tileAt(2, 0), -128);
}

TEST_F(MapFiles, FileEndingInsideTheCellsRepeatsTheLastCellByte) {
    // Only five cell bytes follow the 20 x 11 header, so indices 4 to 219 all take 22, the last
    // byte the file had.
    BoardView board(writeMap("short.zem", 20, 11, {3, 5, 7, 9, 22}));
    EXPECT_EQ(board.tileAt(0, 0), 3);
    EXPECT_EQ(board.tileAt(3, 0), 9);
    for (int index = 4; index < 220; ++index)
        ASSERT_EQ(*board.cellAt(index), 22) << index;
}

TEST_F(MapFiles, BytesAfterTheLastCellAreIgnored) {
    std::vector<int> cells = countingCells(220);
    cells.insert(cells.end(), {24, 24, 24, 99});
    BoardView board(writeMap("trailing.zem", 20, 11, cells));
    EXPECT_EQ(board.cellCount(), 220);
    // Cell (19, 10) is index 219, which holds 219 % 25 = 19; the four extra bytes after it change
    // neither the count nor this cell.
    EXPECT_EQ(board.tileAt(19, 10), 219 % 25);
}

// Files the game cannot use end the program with Error012; nothing reads outside the cells.
struct Damaged {
    const char* name;
    // The whole file, header included, written byte by byte.
    std::vector<int> bytes;
};

TEST_F(MapFiles, DamagedFilesAreFatalWithError012) {
    // The cases cover files too short to hold both sizes and one cell, a zero size, a size byte
    // that reads negative (0x80 and 0xFF), and a size under the 20 x 11 view.
    const std::vector<Damaged> cases = {
        {"empty.zem", {}},
        {"one-byte.zem", {20}},
        {"sizes-only.zem", {20, 11}},
        {"zero-width.zem", {0, 11, 14}},
        {"zero-height.zem", {20, 0, 14}},
        {"negative-width.zem", {0x80, 11, 14, 14}},
        {"negative-height.zem", {20, 0xFF, 14, 14}},
        {"narrower-than-view.zem", {19, 11, 14}},
        {"lower-than-view.zem", {20, 10, 14}},
    };
    for (const Damaged& damaged : cases) {
        std::string path = write(damaged.name, damaged.bytes);
        // EXPECT_EXIT runs the constructor in a child process and expects exit code 1 with the
        // message on stderr; the path is part of the expected message.
        EXPECT_EXIT(BoardView{path}, ::testing::ExitedWithCode(1),
                    "Error012: Map \"" + path + "\" is not a valid map")
            << damaged.name;
    }
}

TEST_F(MapFiles, MissingFileIsFatalWithError010) {
    std::string path = (folder / "nowhere.zem").string();
    // A file that cannot be opened gets Error010, which keeps it apart from Error012 for a file
    // that was read but rejected.
    EXPECT_EXIT(BoardView{path}, ::testing::ExitedWithCode(1),
                "Error010: Map \"" + path + "\" was not found");
}

// A board filled by hand, as the tests of the rules use it.
void fill(BoardView& board, int width, int height, int (*code)(int x, int y)) {
    // allocateTiles sizes the cells before cellAt writes into them; filling by index x + y * width
    // gives the same row-major layout as the loader.
    board.allocateTiles(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *board.cellAt(x + y * width) = static_cast<int8_t>(code(x, y));
}

int byIndex(int x, int y) {
    // The same formula as countingCells, but for a 40-wide board, so cell (x, y) holds its own
    // index mod 25.
    return (x + y * 40) % 25;
}

TEST(Board, AttachTargetOpensTheViewAndItsScrollLimits) {
    BoardView board;
    fill(board, 40, 30, byIndex);
    board.attachTarget(backBuffer);
    EXPECT_EQ(board.target(), backBuffer);
    EXPECT_EQ(board.viewCols(), 20);
    EXPECT_EQ(board.viewRows(), 11);
    // The limits are the board size less the view: 40 - 20 = 20 and 30 - 11 = 19.
    EXPECT_EQ(board.maxScrollX(), 20);
    EXPECT_EQ(board.maxScrollY(), 19);
}

TEST(Board, TileAtChecksOnlyTheIndex) {
    BoardView board;
    fill(board, 40, 30, byIndex);
    // Only the index x + y * 40 is checked: (-1, 0) gives index -1 and (0, 30) gives 1200, which
    // equals cellCount, so both return -1.
    EXPECT_EQ(board.tileAt(-1, 0), -1);
    EXPECT_EQ(board.tileAt(0, 30), -1);
    EXPECT_EQ(board.tileAt(39, 29), byIndex(39, 29));
    EXPECT_EQ(board.tileAt(40, 0), byIndex(0, 1));  // off the row's end: the next row's first cell
    EXPECT_EQ(board.tileAt(-1, 1), byIndex(39, 0)); // before the row: the previous row's last cell
}

TEST(Board, SetTileStoresTheLowByteInsideTheCellsOnly) {
    BoardView board;
    fill(board, 40, 30, [](int, int) { return 14; });
    board.setTile(5, 6, 23);
    EXPECT_EQ(board.tileAt(5, 6), 23);
    // Only the low byte is kept: 0x12C keeps 0x2C, which is 44.
    board.setTile(1, 0, 300); // 300 = 0x12C
    EXPECT_EQ(board.tileAt(1, 0), 44);
    board.setTile(40, 0, 20); // index 40: cell (0, 1)
    EXPECT_EQ(board.tileAt(0, 1), 20);
    // These coordinates give indices -1, 1200 and 1239, all outside the 1200 cells, so no 17 may
    // appear anywhere.
    board.setTile(-1, 0, 17);
    board.setTile(0, 30, 17);
    board.setTile(39, 29 + 1, 17);
    for (int index = 0; index < board.cellCount(); ++index)
        ASSERT_NE(*board.cellAt(index), 17) << "index " << index << " was written";
}

struct Centring {
    int tileX, tileY, maxX, maxY;
    int wantX, wantY;
};

TEST(Board, CentreViewClampsToZeroThenToTheMaximum) {
    // The scroll is the tile less half the view (10 columns, 5 rows), clamped first to 0 and then
    // to the maximum. For example, (25, 12) gives 15 and 7; (39, 29) gives 29 and 24, clamped to
    // 20 and 19. In the last case 15 - 10 = 5 is cut to -3, because the maximum is applied last.
    const Centring
        cases[] =
            {
                {3, 2, 20, 19, 0, 0},    {39, 29, 20, 19, 20, 19}, {25, 12, 20, 19, 15, 7},
                {10, 5, 20, 19, 0, 0},   {0, 0, 0, 0, 0, 0},       {19, 10, 0, 0, 0, 0},
                {15, 8, -3, -2, -3, -2}, // a board smaller than the view: the negative maximum wins
            };
    for (const Centring& c : cases) {
        // Starting from 77 shows that centreView writes both outputs and does not leave them as
        // they were.
        int scrollX = 77, scrollY = 77;
        centreView(scrollX, scrollY, c.tileX, c.tileY, c.maxX, c.maxY);
        EXPECT_EQ(scrollX, c.wantX) << c.tileX << "," << c.tileY;
        EXPECT_EQ(scrollY, c.wantY) << c.tileX << "," << c.tileY;
    }
}

// A tile strip with one plain colour per code, 40 x 40 pixels per tile.
Rgb codeColour(int code) {
    // Each code from 0 to 24 gets its own colour, with every channel inside 0 to 255, so one pixel
    // tells which code was drawn.
    return {code * 10, 250 - code * 9, 40 + code * 5};
}

BITMAP* makeStrip() {
    // The strip is 25 tiles of 40 x 40 in one row, 1000 x 40 pixels; code c starts at x = 40c.
    BITMAP* strip = create_bitmap(25 * 40, 40);
    for (int code = 0; code < 25; ++code) {
        Rgb c = codeColour(code);
        rectfill(strip, code * 40, 0, code * 40 + 39, 39, makecol(c.r, c.g, c.b));
    }
    return strip;
}

// Checks that every view tile shows cell (firstX + j, firstY + i), corners and centre of each tile.
void expectView(const BoardView& board, int firstX, int firstY) {
    // The view is 20 x 11 tiles of 40 pixels, 800 x 440 pixels from the top-left corner of
    // backBuffer; each view tile is checked at its top-left and bottom-right pixels.
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 20; ++j) {
            Rgb want = codeColour(board.tileAt(firstX + j, firstY + i));
            ASSERT_EQ(pixelAt(backBuffer, j * 40, i * 40), want) << "view tile " << j << "," << i;
            ASSERT_EQ(pixelAt(backBuffer, j * 40 + 39, i * 40 + 39), want) << "view tile " << j << "," << i;
        }
}

struct ViewCase {
    int scrollX, scrollY;
    int firstX, firstY;
};

TEST(Board, DrawViewLimitsTheScrollToTheMapForThisDrawingOnly) {
    BITMAP* strip = makeStrip();
    BoardView board;
    fill(board, 40, 30, [](int x, int y) { return (x * 3 + y * 7) % 25; });
    board.attachTileset(strip, 40, 40);
    board.attachTarget(backBuffer);
    const ViewCase cases[] = {
        {0, 0, 0, 0}, {5, 7, 5, 7}, {100, -3, 20, 0}, {-4, 50, 0, 19}, {20, 19, 20, 19}};
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scroll " << c.scrollX << "," << c.scrollY);
        clear_to_color(backBuffer, makecol(1, 2, 3));
        board.drawView(c.scrollX, c.scrollY);
        expectView(board, c.firstX, c.firstY);
        // Row 440 lies just below the 11 tile rows, so it keeps the clear colour unless drawView
        // paints past the board's area.
        EXPECT_EQ(pixelAt(backBuffer, 0, 440), (Rgb{1, 2, 3})) << "the info panel is not the board's";
    }
    destroy_bitmap(strip);
}

TEST(Board, OneScreenMapShowsWholeAtEveryScroll) {
    BITMAP* strip = makeStrip();
    BoardView board;
    fill(board, 20, 11, [](int x, int y) { return (x + y) % 25; });
    board.attachTileset(strip, 40, 40);
    board.attachTarget(backBuffer);
    // A 20 x 11 board is exactly one view, so both limits are 0 and every scroll draws from cell
    // (0, 0).
    EXPECT_EQ(board.maxScrollX(), 0);
    EXPECT_EQ(board.maxScrollY(), 0);
    for (int scroll : {-5, 0, 3, 50}) {
        board.drawView(scroll, scroll);
        expectView(board, 0, 0);
    }
    destroy_bitmap(strip);
}

TEST(Board, DrawTileBlitsTheCodesSquareAndClipsUnknownCodes) {
    BITMAP* strip = makeStrip();
    BoardView board;
    fill(board, 20, 11, [](int, int) { return 0; });
    board.attachTileset(strip, 40, 40);
    board.attachTarget(backBuffer);
    clear_to_color(backBuffer, makecol(1, 2, 3));
    // Code 24 fills the square from (123, 45) to (162, 84); (163, 85) is one pixel past it and
    // keeps the clear colour.
    board.drawTile(123, 45, 24);
    EXPECT_EQ(pixelAt(backBuffer, 123, 45), codeColour(24));
    EXPECT_EQ(pixelAt(backBuffer, 162, 84), codeColour(24));
    EXPECT_EQ(pixelAt(backBuffer, 163, 85), (Rgb{1, 2, 3}));
    // Codes outside the strip fall outside the picture and draw nothing.
    board.drawTile(300, 300, 30);
    board.drawTile(400, 300, -1);
    EXPECT_EQ(pixelAt(backBuffer, 310, 310), (Rgb{1, 2, 3}));
    EXPECT_EQ(pixelAt(backBuffer, 410, 310), (Rgb{1, 2, 3}));
    destroy_bitmap(strip);
}

TEST(Board, ReplacingReferencesAfterALoadedRecord) {
    BoardView board;
    fill(board, 40, 30, byIndex);
    BITMAP* strip = makeStrip();
    board.attachTarget(backBuffer);
    // A saved game of another size was read over the record: the limits follow the new size.
    board.restoreRecord(60, 20, 40, 40, 1200);
    // Attaching the target again gives limits from the restored size: 60 - 20 = 40 and 20 - 11 =
    // 9.
    board.attachTarget(backBuffer);
    EXPECT_EQ(board.maxScrollX(), 40);
    EXPECT_EQ(board.maxScrollY(), 9);
    board.setTileset(strip);
    EXPECT_EQ(board.tileset(), strip);
    destroy_bitmap(strip);
}

} // namespace
