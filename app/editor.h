// The map editor's screens: the question that opens it (a new map of a chosen size, or a map file),
// and the editor itself, drawn over the model of editor/ on the runner like the other screens.
#pragma once

#include "editor/editmap.h"
#include "editor/fairness.h"
#include "editor/mapfile.h"
#include "shell/screen.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// The editor from the main menu: the new map's size, or a map chosen in the file selector.
void openMapEditor();
// Dravik --edit [FILE]: the game started on the editor, and ended when the editor is left. Without
// a file as from the main menu; a file that does not exist yet is a new map saved there; one that
// exists and cannot be edited gives its reason and status 1 before anything opens.
int editFromCommandLine(const std::optional<std::string>& path);

// The folder the editor's file selector opens in for a map saved under a new name: the runnable
// folder's maps when the player may write there, else a maps folder of the player's own, made when
// missing. runMaps is for tests.
std::string mapSaveFolder(const std::string& runMaps = "maps");

// The width and height of a new map, or the way to open a map file instead.
class NewMapScreen : public Screen {
  public:
    enum class Result { Undecided, Create, Open, Cancel };
    // withOpen: whether the screen offers to open a map file instead.
    explicit NewMapScreen(bool withOpen);

    void step() override;
    void draw() override;
    bool finished() const override { return result != Result::Undecided; }
    void close() override;

    int width = 40, height = 30;
    Result result = Result::Undecided;

  private:
    Picture background_;
    bool withOpen_;
    bool latchWidth_[2] = {}, latchHeight_[2] = {};
};

// The editor: the view of the map with the panel below it (overview, palette, brush, symmetry,
// problems, fairness meter). A step on every tick of the game clock, a frame after it.
class EditorScreen : public Screen {
  public:
    // path: where the map was opened from and is saved to; empty for a new map not yet saved.
    EditorScreen(const EditedMap& map, const std::string& path);
    ~EditorScreen() override;

    bool stepDue() const override;
    void step() override;
    void draw() override;
    bool finished() const override { return finished_; }
    void rest() override;
    void close() override;

    EditedMap& map() { return map_; }
    const std::vector<Problem>& problems() const { return problems_; }
    FairnessMeter& meter() { return meter_; }
    int fps() const { return fps_; }

    int palette = 0; // the entry of paletteEntries painted
    Brush brush = Brush::One;
    Symmetry symmetry = Symmetry::Off;
    int scrollX = 0, scrollY = 0;

  private:
    void keys();
    void paintTick();
    void panelClicks();
    void overviewDrag();
    void refreshProblems();
    void rebuildOverview();
    void showTile(int index);
    void save();
    void testPlay();
    void measure();
    void leave();
    // The frame without the pointer: the view and the panel in the back buffer.
    void compose();
    void drawPanel();
    void drawProblems(int x, int y);
    void drawMeter(int x, int y);

    EditedMap map_;
    std::string path_;
    std::set<std::string> written_; // files this session wrote: saving again replaces them unasked
    bool askName_ = false;          // the last save could not write its text: the next asks a name
    std::vector<Problem> problems_;
    unsigned problemsRevision_ = ~0u, overviewRevision_ = ~0u;
    FairnessMeter meter_;

    Picture tiles_, panel_, overview_;
    std::vector<int> tileColours_; // the overview's colour of each tile code
    int overviewScale_ = 1;

    bool finished_ = false;
    bool painting_ = false, pressOnPanel_ = false;
    int lastX_ = -1, lastY_ = -1;
    int shownTile_ = -1, shownTicks_ = 0; // a problem's tile, framed for a while after its click
    struct {
        bool up = false, down = false, left = false, right = false;
        bool undo = false, redo = false, save = false, brush = false, mirror = false, help = false, fps = false,
             test = false, measure = false;
    } latch_;
    int fps_ = 36, frameCount_ = 0, fpsCountdown_ = 35;
};
