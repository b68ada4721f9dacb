// The map editor's screens: the new map's size, and the editor with its view, panel, saving, test
// play and fairness meter. The map itself, its pieces, symmetry, undo and problems are editor/'s.
#include "app/editor.h"

#include "app/app.h"
#include "app/fileselection.h"
#include "match/input.h"
#include "match/savefolder.h"
#include "rules/board.h"
#include "shell/game.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr int tileSize = 40;
// The view takes the top viewRowCount rows of 40-pixel tiles; clicks and paint strokes at or below
// this height belong to the panel.
constexpr int viewHeight = viewRowCount * tileSize; // the panel starts below the view
// The panel, inside the parchment's wooden frame: the overview on the left, the palette with brush
// and symmetry, then the problems, the fairness meter and the map's name on the right.
constexpr int overviewLeft = 18, overviewTop = 448, overviewWidth = 128, overviewHeight = 132;
// Each palette cell is 34 pixels wide and holds a 30-pixel tile, seven to a row.
constexpr int paletteLeft = 156, paletteTop = 448, paletteCell = 34, paletteTile = 30, palettePerRow = 7;
constexpr int brushTop = 518, mirrorTop = 539, nameTop = 561, plateLeft = 212, plateHeight = 18;
constexpr int brushPlateWidth = 48, mirrorPlateWidth = 44;
constexpr int listLeft = 404, listRight = 780, problemsTop = 448, problemLine = 18, problemLines = 3;
constexpr int meterTop = 518, meterLine = 14, meterLines = 3, statusTop = 561, fpsLeft = 620;
// How long a problem's tile stays framed after its click.
constexpr int shownTileTicks = 3 * ticksPerSecond;

// The order of these names must follow the Brush and Symmetry values, since plates and keys cast
// their index straight to the enum.
constexpr const char* brushNames[3] = {"One", "3x3", "Fill"};
constexpr const char* mirrorNames[4] = {"Off", "L-R", "T-B", "Turn"};
constexpr const char* symmetryWords[4] = {"no symmetry", "mirrored left to right", "mirrored top to bottom",
                                          "turned half round"};

bool controlHeld() {
    return key[KEY_LCONTROL] || key[KEY_RCONTROL];
}

// A key that acts once per press (the tick that sees it up clears the latch).
bool pressedOnce(bool down, bool& latch) {
    // For example, a key held for five ticks gives true on the first tick only; the tick it is
    // seen up clears the latch, so the next press counts again.
    if (down && !latch) {
        latch = true;
        return true;
    }
    if (!down) latch = false;
    return false;
}

// The text cut to the width, with "..." where it was cut.
std::string fitted(const std::string& text, int width) {
    // Characters are dropped from the end until the text with "..." fits; when even "..." is too
    // wide, "..." alone comes back.
    if (text_length(uiFont, text.c_str()) <= width) return text;
    std::string cut = text;
    while (!cut.empty() && text_length(uiFont, (cut + "...").c_str()) > width)
        cut.pop_back();
    return cut + "...";
}

// A plate on the parchment like the setup screen's choices: the chosen one sunk and framed.
void drawPlate(int x, int y, int width, int height, const char* label, bool chosen) {
    const int frame = chosen ? colourBrown() : makecol(120, 84, 40);
    // Plates are always drawn to backBuffer, so they are redrawn every frame.
    rect(backBuffer, x, y, x + width - 1, y + height - 1, frame);
    rectfill(backBuffer, x + 1, y + 1, x + width - 2, y + height - 2,
             chosen ? makecol(206, 214, 170) : makecol(248, 238, 210));
    textout_centre_ex(backBuffer, uiFont, label, x + width / 2, y + (height - text_height(uiFont)) / 2,
                      chosen ? colourBrown() : colourGold(), -1);
}

Hotspot plateSpot(int x, int y, int width, int height) {
    // The hotspot covers the plate's pixels with inclusive bounds: x to x + width - 1.
    return Hotspot(x, x + width - 1, y, y + height - 1);
}

Picture parchment() {
    // A fresh bitmap holding a copy of the shared background, so drawing on it leaves ::background
    // unchanged.
    Picture picture(createScreenBitmap());
    blitScreen(::background, picture.get());
    return picture;
}

std::string fileName(const std::string& path) {
    // A path ending in a separator has an empty file name, which save() takes as no file chosen.
    return fs::path(path).filename().string();
}

// The editor's own help page: its keys and what the panel does.
void showEditorHelp() {
    Picture page = parchment();
    const int brown = colourBrown();
    textout_centre_ex(page.get(), uiFont, "The map editor", 400, 30, brown, -1);
    const char* lines[] = {
        "Left button on the map: paint the palette's tile with the brush",
        "Click the palette: the tile to paint (road and river pick their pieces)",
        "B or the Brush plates: one tile, 3 x 3 tiles, or fill the connected area",
        "M or the Mirror plates: symmetry off, left-right, top-bottom, half turn",
        "   (the mirrored tile gets the other owner)",
        "Arrow keys or the pointer at the screen's edge: scroll the view",
        "Click or drag on the overview: move the view there",
        "Click a problem: show its tile",
        "Ctrl+Z: undo the last stroke      Ctrl+Y: redo it",
        "Ctrl+S: save the text map and, without errors, its .zem",
        "T: test play: the setup screen on this map, blue by the computer",
        "R: the fairness meter: 10 wars of computer against computer",
        "F: frames a second      F1: this page      Esc: leave the editor",
        "",
        "Any key goes back to the editor.",
    };
    int y = 80;
    for (const char* line : lines) {
        textout_ex(page.get(), uiFont, line, 60, y, brown, -1);
        y += 28;
    }
    // The page moves into the screen, which runs as a nested screen inside the caller's step.
    PictureScreen screen(std::move(page), 8, 0);
    runScreen(screen);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The new map's size.

namespace {
// The steps of the four plates in each size row; every step is clamped, so the size never leaves
// the allowed range.
constexpr int sizeSteps[4] = {-10, -1, 1, 10};
constexpr const char* sizeStepNames[4] = {"-10", "-1", "+1", "+10"};
constexpr int sizeRowTop[2] = {230, 280};
constexpr int sizePlateLeft = 380, sizePlateWidth = 50, sizePlateHeight = 28;
constexpr int choiceTop = 380, choiceWidth = 150, choiceHeight = 36;
constexpr int choiceLeft[3] = {145, 325, 505}; // Create, Open, Cancel
constexpr const char* choiceNames[3] = {"New map", "Open a map", "Cancel"};

int clampSide(int value, int low) {
    // The lower bound is the view's own size, so a new map never has fewer tiles than the view
    // shows.
    return std::clamp(value, low, static_cast<int>(largestMapSide));
}
} // namespace

NewMapScreen::NewMapScreen(bool withOpen) : background_(parchment()), withOpen_(withOpen) {}

void NewMapScreen::step() {
    pollMouse();
    // Row 0 of the plates changes the width and row 1 the height; each is clamped to that
    // dimension's lower bound.
    int* sides[2] = {&width, &height};
    const int lows[2] = {viewColumns, viewRowCount};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            if (plateSpot(sizePlateLeft + 60 * i, sizeRowTop[row], sizePlateWidth, sizePlateHeight).clicked())
                *sides[row] = clampSide(*sides[row] + sizeSteps[i], lows[row]);
    // The arrow keys step every second tick while held, as the view scrolls.
    scrollCheck(key[KEY_RIGHT], width < largestMapSide, latchWidth_[1], width, 1);
    // Each key is checked against the bound it would cross, so holding it stops at the limit.
    scrollCheck(key[KEY_LEFT], width > viewColumns, latchWidth_[0], width, -1);
    scrollCheck(key[KEY_UP], height < largestMapSide, latchHeight_[1], height, 1);
    scrollCheck(key[KEY_DOWN], height > viewRowCount, latchHeight_[0], height, -1);
    // Enter acts once per press; the latch stays set until Enter is seen up.
    if (plateSpot(choiceLeft[0], choiceTop, choiceWidth, choiceHeight).clicked() ||
        (key[KEY_ENTER] && enterLatch == 0)) {
        result = Result::Create;
        enterLatch = 1;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }
    if (withOpen_ && plateSpot(choiceLeft[1], choiceTop, choiceWidth, choiceHeight).clicked())
        result = Result::Open;
    // Cancel is checked last, so a Cancel in the same tick as Create or Open wins.
    if (plateSpot(choiceLeft[2], choiceTop, choiceWidth, choiceHeight).clicked() ||
        (key[KEY_ESC] && escLatch == 0)) {
        result = Result::Cancel;
        escLatch = 1;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }
}

void NewMapScreen::draw() {
    blitScreen(background_.get(), backBuffer);
    const int brown = colourBrown();
    textout_centre_ex(backBuffer, uiFont, "The map editor", 400, 120, brown, -1);
    textout_centre_ex(backBuffer, uiFont, "A new map of grassland, this many tiles:", 400, 170, brown, -1);
    // These texts show the range as fixed numbers, while the steps clamp to viewColumns,
    // viewRowCount and largestMapSide.
    const char* names[2] = {"Width (20 to 127)", "Height (11 to 127)"};
    const int values[2] = {width, height};
    for (int row = 0; row < 2; ++row) {
        // The label is centred on the plate's height, so it lines up with the plate row.
        const int textTop = sizeRowTop[row] + (sizePlateHeight - text_height(uiFont)) / 2;
        textout_ex(backBuffer, uiFont, names[row], 120, textTop, brown, -1);
        textprintf_right_ex(backBuffer, uiFont, 350, textTop, colourGold(), -1, "%i", values[row]);
        for (int i = 0; i < 4; ++i)
            drawPlate(sizePlateLeft + 60 * i, sizeRowTop[row], sizePlateWidth, sizePlateHeight, sizeStepNames[i],
                      false);
    }
    textout_centre_ex(backBuffer, uiFont, "Arrow keys change the size, Enter makes the map, Esc goes back", 400,
                      330, brown, -1);
    for (int i = 0; i < 3; ++i)
        if (i != 1 || withOpen_) drawPlate(choiceLeft[i], choiceTop, choiceWidth, choiceHeight, choiceNames[i], i == 0);
    drawCursor();
    present(0);
    capTicks();
}

void NewMapScreen::close() {
    // Polling once more as the screen closes updates the mouse state the next screen starts from.
    pollMouse();
}

// ---------------------------------------------------------------------------------------------
// The editor.

std::string mapSaveFolder(const std::string& runMaps) {
    // The installed maps cannot be written: a map saved under a new name then goes to a maps
    // folder of the player's own.
    if (access(runMaps.c_str(), W_OK) == 0) return runMaps + "/";
    // When the run's maps folder cannot be written, the player's data folder is used, with a maps
    // folder created under it.
    const std::string player = savefolder::playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!player.empty() && savefolder::makeFolders(player + "/maps")) return player + "/maps/";
    // With no player folder, or one that cannot be made, the unwritable folder is still returned;
    // writing there then fails, and save() asks for a name next time.
    return runMaps + "/";
}

EditorScreen::EditorScreen(const EditedMap& map, const std::string& path)
    : map_(map), path_(path), tiles_(loadImage("tiles.tga")), panel_(createScreenBitmap()) {
    // The panel's parchment, cut from the shared background under a brown rule.
    blit(::background, panel_.get(), 0, viewHeight, 0, viewHeight, screenWidth, screenHeight - viewHeight);
    // Two brown lines mark the panel's top edge, over the first two rows of the panel's parchment.
    hline(panel_.get(), 0, viewHeight, screenWidth - 1, colourBrown());
    hline(panel_.get(), 0, viewHeight + 1, screenWidth - 1, colourBrown());
    // Each tile's colour on the overview: the mean of its picture.
    for (int code = 0; code < tileCodeCount; ++code) {
        long sums[3] = {0, 0, 0}, count = 0;
        // Only every second pixel in each direction is read, a quarter of the tile, which is
        // enough for a mean colour.
        for (int y = 0; y < tileSize; y += 2)
            for (int x = 0; x < tileSize; x += 2) {
                const int pixel = getpixel(tiles_.get(), code * tileSize + x, y);
                // getpixel returns -1 for a pixel outside the bitmap, as when tiles.tga is
                // narrower than the codes need; such pixels are skipped.
                if (pixel < 0) continue;
                sums[0] += getr(pixel);
                sums[1] += getg(pixel);
                sums[2] += getb(pixel);
                ++count;
            }
        // A tile with no pixel read gets colour 0 on the overview.
        tileColours_.push_back(count ? makecol(sums[0] / count, sums[1] / count, sums[2] / count) : 0);
    }
    // The largest whole scale that fits the 128 x 132 box, never less than 1. A 40 x 30 map gives
    // min(3, 4) = 3, so the bitmap is 120 x 90.
    overviewScale_ = std::max(1, std::min(overviewWidth / map_.width(), overviewHeight / map_.height()));
    overview_.reset(create_bitmap(map_.width() * overviewScale_, map_.height() * overviewScale_));
}

EditorScreen::~EditorScreen() {
    // The meter is stopped both here and in close(), so a running measure never outlives the
    // screen.
    meter_.stop();
}

bool EditorScreen::stepDue() const {
    // A step is due while at least one tick is pending.
    return tickCount.load() > 0;
}

void EditorScreen::rest() {
    // A box or screen run inside the step may have used the pending tick up.
    while (!finished() && tickCount.load() <= 0)
        idleUntilTicks(1);
}

void EditorScreen::close() {
    meter_.stop();
    mouseClicked = 0;
}

void EditorScreen::step() {
    pollMouse();
    // A click is the panel's only when its press did not begin as a stroke on the map.
    const bool pressOnMap = painting_;
    keys();
    // leave() in keys() may have finished the screen; no scrolling or painting follows then.
    if (!finished_) {
        scrollView(scrollX, scrollY, map_.width() - viewColumns, map_.height() - viewRowCount, latch_.up,
                   latch_.down, latch_.left, latch_.right);
        paintTick();
        overviewDrag();
        if (!pressOnMap) panelClicks();
        refreshProblems();
    }
    // shownTicks_ counts down the framing of a problem's tile that compose() blinks.
    if (shownTicks_ > 0) --shownTicks_;
    // The frame rate, sampled once a second of the game clock.
    if (fpsCountdown_ > 0) {
        --fpsCountdown_;
    } else {
        // The countdown restarts at 35 ticks, and fps_ takes the frames draw() counted since the
        // last sample.
        fpsCountdown_ += 35;
        fps_ = frameCount_;
        frameCount_ = 0;
    }
    // One tick per pass: a backlog is dropped, as the match does.
    const int left = tickCount.fetch_sub(1) - 1;
    if (left >= 1) {
        fpsCountdown_ -= left;
        tickCount.fetch_sub(left);
    }
}

void EditorScreen::keys() {
    // Esc acts once per press and returns at once, so no other key acts in the tick that leaves
    // the editor.
    if (key[KEY_ESC] && escLatch == 0) {
        escLatch = 1;
        leave();
        return;
    }
    if (!key[KEY_ESC]) escLatch = 0;
    const bool control = controlHeld();
    // Undo, redo and save need Control; B, M, T and R need it up, so Ctrl+T does not start a test
    // play. F and F1 act either way.
    if (pressedOnce(control && key[KEY_Z], latch_.undo)) map_.undo();
    if (pressedOnce(control && key[KEY_Y], latch_.redo)) map_.redo();
    if (pressedOnce(control && key[KEY_S], latch_.save)) save();
    // The brush cycles One, 3x3, Fill, then One again; M cycles the four symmetries the same way.
    if (pressedOnce(!control && key[KEY_B], latch_.brush)) brush = static_cast<Brush>((static_cast<int>(brush) + 1) % 3);
    if (pressedOnce(!control && key[KEY_M], latch_.mirror))
        symmetry = static_cast<Symmetry>((static_cast<int>(symmetry) + 1) % 4);
    if (pressedOnce(key[KEY_F], latch_.fps)) showFps = !showFps;
    // Help, test play and the notices run nested screens inside this step; rest() then waits for a
    // fresh tick.
    if (pressedOnce(key[KEY_F1], latch_.help)) showEditorHelp();
    if (pressedOnce(!control && key[KEY_T], latch_.test)) testPlay();
    if (pressedOnce(!control && key[KEY_R], latch_.measure)) measure();
}

void EditorScreen::paintTick() {
    const bool down = mouse_b & 1;
    if (!down) {
        // Releasing the button ends the stroke, so one undo takes back everything painted since
        // the press.
        if (painting_) map_.endStroke();
        painting_ = pressOnPanel_ = false;
        return;
    }
    if (pressOnPanel_) return;
    // The pointer is clamped to the view, so a drag that wanders onto the panel keeps painting the
    // view's bottom row of tiles.
    const int x = std::clamp(static_cast<int>(mouse_x), 0, screenWidth - 1) / tileSize + scrollX;
    const int y = std::clamp(static_cast<int>(mouse_y), 0, viewHeight - 1) / tileSize + scrollY;
    const int code = paletteEntries[palette].code;
    if (!painting_) {
        // The unclamped mouse_y decides where the press began; the clamped y only picks the tile.
        if (mouse_y >= viewHeight) {
            pressOnPanel_ = true; // a press on the panel paints nothing until the button is up again
            return;
        }
        painting_ = true;
        map_.beginStroke();
        map_.paint(x, y, code, brush, symmetry);
    } else if ((x != lastX_ || y != lastY_) && brush != Brush::Fill) {
        map_.paintLine(lastX_, lastY_, x, y, code, brush, symmetry);
    } else {
        // Staying on the same tile paints nothing and keeps lastX_ and lastY_.
        return;
    }
    lastX_ = x;
    lastY_ = y;
}

void EditorScreen::overviewDrag() {
    if (!(mouse_b & 1) || painting_) return;
    // For example, with a scale of 3 the pointer at x = 48 gives tile (48 - 18) / 3 = 10.
    const int x = (mouse_x - overviewLeft) / overviewScale_, y = (mouse_y - overviewTop) / overviewScale_;
    // A pointer left of or above the overview would divide to 0 or below, so it is checked on the
    // raw pixels; one right of or below it lands past the map's size.
    if (mouse_x < overviewLeft || mouse_y < overviewTop || x >= map_.width() || y >= map_.height()) return;
    centreView(scrollX, scrollY, x, y, map_.width() - viewColumns, map_.height() - viewRowCount);
}

void EditorScreen::panelClicks() {
    // Panel choices act only on a click, while the overview follows a held button.
    if (mouseClicked != 1) return;
    for (int i = 0; i < paletteSize; ++i) {
        const int x = paletteLeft + paletteCell * (i % palettePerRow), y = paletteTop + paletteCell * (i / palettePerRow);
        // The hit area is 32 pixels, which leaves a 2-pixel gap between cells.
        if (plateSpot(x, y, paletteCell - 2, paletteCell - 2).clicked()) palette = i;
    }
    for (int i = 0; i < 3; ++i)
        if (plateSpot(plateLeft + (brushPlateWidth + 4) * i, brushTop, brushPlateWidth, plateHeight).clicked())
            brush = static_cast<Brush>(i);
    for (int i = 0; i < 4; ++i)
        if (plateSpot(plateLeft + (mirrorPlateWidth + 2) * i, mirrorTop, mirrorPlateWidth, plateHeight).clicked())
            symmetry = static_cast<Symmetry>(i);
    // Problem rows start one line below the count line, and only the first problemLines can be
    // clicked; a tile below 0 marks a problem with no tile to show.
    for (int line = 0; line < problemLines && line < static_cast<int>(problems_.size()); ++line)
        if (plateSpot(listLeft, problemsTop + problemLine * (line + 1), listRight - listLeft, problemLine).clicked() &&
            problems_[line].tile >= 0)
            showTile(problems_[line].tile);
    if (plateSpot(listLeft, meterTop, listRight - listLeft, meterLine * meterLines).clicked()) measure();
}

void EditorScreen::showTile(int index) {
    // Tiles are indexed row by row: with a width of 40, index 85 is x 5, y 2.
    centreView(scrollX, scrollY, index % map_.width(), index / map_.width(), map_.width() - viewColumns,
               map_.height() - viewRowCount);
    shownTile_ = index;
    shownTicks_ = shownTileTicks;
}

void EditorScreen::refreshProblems() {
    // problemsOf runs only after the map's revision changes, not every tick.
    if (problemsRevision_ == map_.revision()) return;
    problems_ = problemsOf(map_);
    // Errors first: they keep the .zem from being written.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return !a.warning && b.warning; });
    problemsRevision_ = map_.revision();
}

void EditorScreen::save() {
    map_.endStroke();
    painting_ = false;
    // After a failed write, askName_ forces the file selection even when a path is known.
    std::string path = askName_ ? "" : path_;
    if (path.empty()) {
        FileSelection selection("Save the map as (NAME.txt; its .zem goes beside it)", mapSaveFolder(),
                                "txt;zem;/-d");
        runScreen(selection);
        // A cancelled selection, or a path naming only a folder, saves nothing.
        if (!selection.chosen() || fileName(selection.path()).empty()) return;
        path = selection.path();
        // For example, "castle" becomes "castle.txt"; a name ending in .txt or .zem is kept.
        if (fs::path(path).extension() != ".txt" && fs::path(path).extension() != ".zem") path += ".txt";
    }
    refreshProblems();
    const SavePaths paths = savePathsFor(path);
    // The .zem is written only for a map without errors, so it needs the replace question only
    // then.
    const bool zemFollows = !blocksCompiling(problems_);
    std::vector<std::string> replaced;
    // Files this editor has already written are replaced without asking again.
    if (fs::exists(paths.text) && !written_.count(paths.text)) replaced.push_back(fileName(paths.text));
    if (zemFollows && fs::exists(paths.zem) && !written_.count(paths.zem)) replaced.push_back(fileName(paths.zem));
    if (!replaced.empty()) {
        std::string names = replaced[0] + (replaced.size() > 1 ? " and " + replaced[1] : "");
        if (!askYesNo("Replace " + names + "?", [this] { compose(); })) return;
    }
    const SaveResult result = saveMap(map_, path);
    // Only a written text adopts the path and clears the unsaved mark; a .zem written alone
    // changes neither.
    if (result.textWritten) {
        path_ = path;
        written_.insert(paths.text);
        map_.markSaved();
    }
    if (result.zemWritten) written_.insert(paths.zem);
    // Both notices cover the one file that was not written: the .zem held back by errors, or the
    // text that could not be written.
    if (!result.textWritten || !result.zemWritten)
        showNotice(result.textWritten ? "Saved " + fileName(paths.text) + "; the map has errors, so no .zem"
                                      : "Cannot write " + fileName(paths.text) + "; Ctrl+S asks for a name");
    // A map whose folder cannot be written (an installed map) is saved under a name asked next time.
    askName_ = !result.textWritten;
}

void EditorScreen::testPlay() {
    map_.endStroke();
    painting_ = false;
    refreshProblems();
    if (blocksCompiling(problems_)) {
        showNotice("Test play needs a map without errors");
        return;
    }
    // The map as mapc would compile it, under the map's own name, in a folder of this game's own.
    const fs::path folder = fs::temp_directory_path() / ("dravik-test-play-" + std::to_string(getpid()));
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string stem = path_.empty() ? "new-map" : fs::path(path_).stem().string();
    const fs::path file = folder / (stem + ".zem");
    // The text form is compiled, so test play sees the map as it would be after saving.
    const std::vector<char> bytes = compiledBytesOf(textOf(map_));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            showNotice("Cannot write the map for test play");
            return;
        }
    }
    Seats seats;
    // Red keeps the default Seats controller, and blue is played by the computer.
    seats.side[1] = Controller::Computer;
    setupScreen(file.string(), seats);
    // With an error_code, a failure to remove the folder ends nothing; the folder is left behind.
    fs::remove_all(folder, error);
    // The click that left the war's last screen is not a click on the panel.
    mouseClicked = 0;
}

void EditorScreen::measure() {
    refreshProblems();
    if (blocksCompiling(problems_)) {
        showNotice("The fairness meter needs a map without errors");
        return;
    }
    // The meter gets the map's bytes and its revision, so drawMeter can grey out figures from an
    // older map.
    meter_.start(map_.bytes(), map_.revision(), FairnessMeter::warsPerMeasure,
                 FairnessMeter::dayLimitFor(map_.width(), map_.height()));
}

void EditorScreen::leave() {
    map_.endStroke();
    painting_ = false;
    // Answering no keeps the editor open; an unchanged map leaves at once.
    if (map_.unsaved() && !askYesNo("Leave the editor without saving?", [this] { compose(); })) return;
    finished_ = true;
}

void EditorScreen::rebuildOverview() {
    // The overview is redrawn only after the map's revision changes; the cells are tile codes that
    // index tileColours_.
    if (overviewRevision_ == map_.revision()) return;
    BITMAP* picture = overview_.get();
    const std::vector<int8_t>& cells = map_.cells();
    for (int y = 0; y < map_.height(); ++y)
        for (int x = 0; x < map_.width(); ++x) {
            const int colour = tileColours_[cells[x + y * map_.width()]];
            if (overviewScale_ == 1)
                putpixel(picture, x, y, colour);
            else
                rectfill(picture, x * overviewScale_, y * overviewScale_, (x + 1) * overviewScale_ - 1,
                         (y + 1) * overviewScale_ - 1, colour);
        }
    overviewRevision_ = map_.revision();
}

void EditorScreen::draw() {
    compose();
    drawCursor();
    present(-1);
    // frameCount_ counts frames for the once-a-second sample in step().
    ++frameCount_;
}

void EditorScreen::compose() {
    // The view: 20 x 11 tiles from the scroll position, as the match draws its board.
    for (int row = 0; row < viewRowCount; ++row)
        for (int column = 0; column < viewColumns; ++column) {
            const int code = map_.at(column + scrollX, row + scrollY);
            blit(tiles_.get(), backBuffer, code * tileSize, 0, column * tileSize, row * tileSize, tileSize, tileSize);
        }
    // The frame blinks: shown while shownTicks_ / 9 is even. At 100 ticks, 100 / 9 = 11, so it is
    // hidden.
    if (shownTicks_ > 0 && (shownTicks_ / 9) % 2 == 0) {
        // The tile may lie outside the view; anything drawn onto the panel is covered when
        // drawPanel blits the panel afterwards.
        const int x = (shownTile_ % map_.width() - scrollX) * tileSize, y = (shownTile_ / map_.width() - scrollY) * tileSize;
        for (int i = 0; i < 3; ++i)
            rect(backBuffer, x + i, y + i, x + tileSize - 1 - i, y + tileSize - 1 - i, colourRed());
    }
    // Where the brush would paint.
    if (mouse_y < viewHeight && brush != Brush::Fill) {
        // The 3x3 brush reaches one tile round the pointer; its frame's bottom is cut at the
        // view's lower edge.
        const int reach = brush == Brush::Square ? 1 : 0;
        const int x = mouse_x / tileSize * tileSize, y = mouse_y / tileSize * tileSize;
        rect(backBuffer, x - reach * tileSize, y - reach * tileSize, x + (reach + 1) * tileSize - 1,
             std::min(y + (reach + 1) * tileSize, viewHeight) - 1, colourWhite());
    }
    drawPanel();
}

void EditorScreen::drawPanel() {
    // The panel's parchment is copied over the panel area each frame, from the bitmap made once in
    // the constructor.
    blit(panel_.get(), backBuffer, 0, viewHeight, 0, viewHeight, screenWidth, screenHeight - viewHeight);
    const int brown = colourBrown();
    // The overview and the view's frame on it.
    rebuildOverview();
    blit(overview_.get(), backBuffer, 0, 0, overviewLeft, overviewTop, overview_->w, overview_->h);
    // The white frame shows the view on the overview: the scroll position and the view's size in
    // tiles, times the scale.
    rect(backBuffer, overviewLeft + scrollX * overviewScale_, overviewTop + scrollY * overviewScale_,
         overviewLeft + (scrollX + viewColumns) * overviewScale_ - 1,
         overviewTop + (scrollY + viewRowCount) * overviewScale_ - 1, colourWhite());
    // The palette: every tile with its owners, the chosen one framed.
    for (int i = 0; i < paletteSize; ++i) {
        const int x = paletteLeft + paletteCell * (i % palettePerRow), y = paletteTop + paletteCell * (i / palettePerRow);
        stretch_blit(tiles_.get(), backBuffer, paletteEntries[i].code * tileSize, 0, tileSize, tileSize, x + 1, y + 1,
                     paletteTile, paletteTile);
        if (i == palette) {
            // Two red rectangles make the chosen cell's frame two pixels thick.
            rect(backBuffer, x - 1, y - 1, x + paletteTile + 2, y + paletteTile + 2, colourRed());
            rect(backBuffer, x, y, x + paletteTile + 1, y + paletteTile + 1, colourRed());
        }
    }
    textout_ex(backBuffer, uiFont, "Brush", paletteLeft, brushTop + 2, brown, -1);
    for (int i = 0; i < 3; ++i)
        drawPlate(plateLeft + (brushPlateWidth + 4) * i, brushTop, brushPlateWidth, plateHeight, brushNames[i],
                  static_cast<int>(brush) == i);
    textout_ex(backBuffer, uiFont, "Mirror", paletteLeft, mirrorTop + 2, brown, -1);
    for (int i = 0; i < 4; ++i)
        drawPlate(plateLeft + (mirrorPlateWidth + 2) * i, mirrorTop, mirrorPlateWidth, plateHeight, mirrorNames[i],
                  static_cast<int>(symmetry) == i);
    textout_ex(backBuffer, uiFont,
               fitted(std::string(paletteEntries[palette].name) + ", " + symmetryWords[static_cast<int>(symmetry)], 236)
                   .c_str(),
               paletteLeft, nameTop, brown, -1);
    drawProblems(listLeft, problemsTop);
    drawMeter(listLeft, meterTop);
    // The map's name (a star while it has changes not saved), the frame rate, the way to the help.
    const std::string name = path_.empty() ? "new map" : fileName(path_);
    textout_ex(backBuffer, uiFont, fitted(name + (map_.unsaved() ? " *" : ""), 200).c_str(), listLeft, statusTop,
               brown, -1);
    if (showFps) textprintf_ex(backBuffer, uiFont, fpsLeft, statusTop, brown, -1, "%i fps", fps_);
    textout_right_ex(backBuffer, uiFont, "F1 help", listRight, statusTop, brown, -1);
}

void EditorScreen::drawProblems(int x, int y) {
    const int brown = colourBrown();
    // The count line shows how many problems there are in total; only the first problemLines of
    // them are listed below it, errors in red, warnings in grey.
    if (problems_.empty()) {
        textout_ex(backBuffer, uiFont, "No problems", x, y, brown, -1);
        return;
    }
    int errors = 0;
    for (const Problem& problem : problems_)
        errors += !problem.warning;
    const int warnings = static_cast<int>(problems_.size()) - errors;
    textprintf_ex(backBuffer, uiFont, x, y, brown, -1, "%i error%s, %i warning%s%s", errors, errors == 1 ? "" : "s",
                  warnings, warnings == 1 ? "" : "s", errors + warnings > problemLines ? " (the first 3)" : "");
    for (int line = 0; line < problemLines && line < static_cast<int>(problems_.size()); ++line) {
        const Problem& problem = problems_[line];
        textout_ex(backBuffer, uiFont, fitted(problem.message, listRight - x).c_str(), x,
                   y + problemLine * (line + 1), problem.warning ? colourGrey() : colourRed(), -1);
    }
}

namespace {
// "40 s left", "3 min left": the running measure's time left, in whole seconds under a minute and a
// half; empty while there is no estimate yet.
std::string timeLeft(double seconds) {
    // A negative value means no estimate yet. For example, 89.6 rounds to 90, which is shown in
    // minutes: (90 + 30) / 60 = 2.
    if (seconds < 0) return "";
    const int whole = static_cast<int>(seconds + 0.5);
    if (whole < 90) return ", " + std::to_string(whole) + " s left";
    return ", " + std::to_string((whole + 30) / 60) + " min left";
}

// "Ahead at the end: red in 60% of 10 wars": the wars that ended with a side in front, decided ones
// by their winner, undecided ones by the side ahead at the day limit.
std::string leaderLine(const FairnessFigures& figures) {
    // A negative share means no war ended with a side ahead; otherwise it is rounded to a whole
    // percent of the wars that did.
    const double share = figures.leaderShare();
    if (share < 0) return "Ahead at the end: neither side in " + std::to_string(figures.wars) + " wars";
    return "Ahead at the end: red in " + std::to_string(static_cast<int>(share * 100 + 0.5)) + "% of " +
           std::to_string(figures.redLeads + figures.blueLeads) + " wars";
}
} // namespace

// The meter is drawn in one of three states: a measure running, nothing measured yet, or the
// figures of the last measure.
void EditorScreen::drawMeter(int x, int y) {
    const int brown = colourBrown();
    const FairnessFigures figures = meter_.figures();
    const auto decidedLine = [&](int lineY, int colour) {
        const double share = figures.redShare();
        if (share < 0)
            textprintf_ex(backBuffer, uiFont, x, lineY, colour, -1, "Fairness: no war of %i decided",
                          figures.wars);
        else
            textprintf_ex(backBuffer, uiFont, x, lineY, colour, -1,
                          "Fairness: red won %i%% of %i decided wars", static_cast<int>(share * 100 + 0.5),
                          figures.redWins + figures.blueWins);
    };
    if (meter_.running()) {
        // The bar and the war being played, then the figures of the wars played so far.
        const int barWidth = 100;
        rect(backBuffer, x, y + 2, x + barWidth + 1, y + 13, brown);
        // The bar's fill is progress() times the 100-pixel width.
        rectfill(backBuffer, x + 1, y + 3, x + static_cast<int>(barWidth * meter_.progress()), y + 12,
                 colourGold());
        const std::string war = "Fairness: war " +
                                std::to_string(std::min(meter_.warsPlayed() + 1, meter_.wars())) + " of " +
                                std::to_string(meter_.wars()) + timeLeft(meter_.secondsLeft());
        textout_ex(backBuffer, uiFont, fitted(war, listRight - x - barWidth - 10).c_str(), x + barWidth + 10,
                   y, brown, -1);
        // Before the first war ends there are no figures, so the second line names the day limit
        // instead.
        if (meter_.warsPlayed() == 0) {
            textprintf_ex(backBuffer, uiFont, x, y + meterLine, brown, -1,
                          "to day %i at most; a figure after each war", meter_.limit());
            return;
        }
        decidedLine(y + meterLine, brown);
        textout_ex(backBuffer, uiFont, leaderLine(figures).c_str(), x, y + 2 * meterLine, brown, -1);
        return;
    }
    if (figures.wars == 0) {
        textout_ex(backBuffer, uiFont, "Fairness meter: R or a click here plays", x, y, brown, -1);
        textprintf_ex(backBuffer, uiFont, x, y + meterLine, brown, -1, "%i wars of computer against computer",
                      FairnessMeter::warsPerMeasure);
        return;
    }
    // The figures stay on screen after later edits but turn grey and are marked out of date once
    // the map's revision moves on.
    const bool current = figures.revision == map_.revision();
    const int colour = current ? brown : colourGrey();
    decidedLine(y, colour);
    textout_ex(backBuffer, uiFont, leaderLine(figures).c_str(), x, y + meterLine, colour, -1);
    textprintf_ex(backBuffer, uiFont, x, y + 2 * meterLine, colour, -1, "%i undecided, day %.0f on average%s",
                  figures.undecided, figures.averageDay, current ? "" : " (out of date)");
}

// ---------------------------------------------------------------------------------------------
// Opening the editor.

namespace {
// The size question, then the editor on a new grassland map (saved to path, when one is given).
void editNewMap(const std::string& path) {
    // Here the size question has no Open choice: the map at path does not exist yet.
    NewMapScreen question(false);
    runScreen(question);
    if (question.result != NewMapScreen::Result::Create) return;
    // The editor gets the command line's path, so the first Ctrl+S saves there without asking.
    EditorScreen editor(EditedMap(question.width, question.height), path);
    runScreen(editor);
}
} // namespace

void openMapEditor() {
    NewMapScreen question(true);
    runScreen(question);
    if (question.result == NewMapScreen::Result::Create) {
        EditorScreen editor(EditedMap(question.width, question.height), "");
        runScreen(editor);
        return;
    }
    if (question.result != NewMapScreen::Result::Open) return;
    // Both map kinds can be picked; the selection starts at the MicroZem map in the maps folder.
    FileSelection selection("Please select a map to edit.", "maps/MicroZem.zem", "zem;txt;/-d");
    runScreen(selection);
    if (!selection.chosen()) return;
    // The map starts at the view's size; openMap fills it from the chosen file.
    EditedMap map(viewColumns, viewRowCount);
    std::string why;
    if (!openMap(selection.path(), map, why)) {
        showNotice("This map cannot be edited: " + why);
        return;
    }
    EditorScreen editor(map, selection.path());
    runScreen(editor);
}

int editFromCommandLine(const std::optional<std::string>& path) {
    // The map is read before anything opens: one that cannot be edited ends the game at once.
    EditedMap map(viewColumns, viewRowCount);
    // A path that does not exist yet means a new map to be saved under that name.
    const bool exists = path && fs::exists(*path);
    std::string why;
    if (exists && !openMap(*path, map, why)) {
        // The failure goes to standard error, and the game ends with status 1 without ever opening
        // a window.
        std::fprintf(stderr, "Dravik: %s: %s\n", path->c_str(), why.c_str());
        return 1;
    }
    initGame();
    initMouse();
    // With no path, the size question also offers opening a map.
    if (!path) {
        openMapEditor();
    } else if (!exists) {
        editNewMap(*path);
    } else {
        EditorScreen editor(map, *path);
        runScreen(editor);
    }
    // Each of the three ways reaches shutdownGame, and a return of 0.
    shutdownGame();
    return 0;
}
