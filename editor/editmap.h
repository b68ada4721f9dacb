// The map being edited: its cells, what the palette paints, the brushes and the symmetry a stroke
// is painted with, roads and rivers laid piece by piece from their neighbours, and undo and redo of
// every stroke. Plain C++: the editor's screen draws it, tests drive it directly.
#pragma once

#include "rules/tiles.h"

#include <cstdint>
#include <string>
#include <vector>

// What the palette offers: every tile a map maker places, with its owner. Road, river and bridge
// stand for their whole families; the piece a cell gets is picked from its neighbours.
struct PaletteEntry {
    int code;         // the tile painted (for road, river and bridge: the family's first piece)
    const char* name; // as the panel names it
};
constexpr PaletteEntry paletteEntries[] = {
    {Grassland, "Grassland"},         {Forest, "Forest"},
    {Mountain, "Mountain"},           {StreetFirst, "Road"},
    {RiverFirst, "River"},            {BridgeFirst, "Bridge"},
    {NeutralVillage, "Village"},      {RedVillage, "Red village"},
    {BlueVillage, "Blue village"},    {NeutralBarracks, "Barracks"},
    {RedBarracks, "Red barracks"},    {BlueBarracks, "Blue barracks"},
    {RedCastle, "Red castle"},        {BlueCastle, "Blue castle"},
};
constexpr int paletteSize = static_cast<int>(sizeof paletteEntries / sizeof paletteEntries[0]);

enum class Brush { One, Square, Fill };
enum class Symmetry { Off, LeftRight, TopBottom, HalfTurn };

// The families whose piece the editor picks from the neighbours.
enum class Family { None, Street, River, Bridge };
Family familyOf(int code);
// The same building of the other player (a red village becomes a blue one); any other tile as it is.
int otherOwner(int code);

// The piece of a family for the ways that leave a cell (bit 0 north, 1 east, 2 south, 3 west): the
// road or river letter whose ends meet them, or, where none does (a fork or crossing, a bridge met
// from both axes), the nearest one, with fits false.
struct Piece {
    int code;
    bool fits;
};
Piece pieceFor(Family family, int ways);

class EditedMap {
  public:
    // A grassland map of the size.
    EditedMap(int width, int height);
    // The cells as the game reads a .zem's bytes: width, height, one code per cell; a short map
    // repeats its last cell. False (and the map left as it was) for bytes that are no map.
    bool loadBytes(const std::vector<char>& bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    int at(int x, int y) const { return cells_[x + y * width_]; }
    const std::vector<int8_t>& cells() const { return cells_; }
    // The .zem bytes of the map as it stands: width, height, one code per cell.
    std::vector<char> bytes() const;

    // One stroke: begin, paint at one or more cells (a drag paints the cells between two points of
    // the pointer too), end. Each paint takes the brush, the symmetry and the palette entry's tile;
    // the whole stroke is one step of undo. A stroke that changed nothing leaves no step.
    void beginStroke();
    void paint(int x, int y, int code, Brush brush, Symmetry symmetry);
    void paintLine(int fromX, int fromY, int toX, int toY, int code, Brush brush, Symmetry symmetry);
    void endStroke();
    bool inStroke() const { return inStroke_; }

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < static_cast<int>(steps_.size()); }
    void undo();
    void redo();

    // Counts every change of the cells: what looks at the map (the check, the fairness meter) knows
    // from it whether its figures are those of the map as it stands.
    unsigned revision() const { return revision_; }
    // Whether the map differs from the one last saved or opened (undoing back to it counts as none).
    bool unsaved() const { return cells_ != savedCells_; }
    void markSaved() { savedCells_ = cells_; }

    // Road, river and bridge cells where no piece fits, by index.
    std::vector<int> unfitPieces() const;

  private:
    struct Change {
        int index;
        int8_t before, after;
    };
    using Step = std::vector<Change>;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void set(int index, int code);
    // The tile a paint leaves on a cell: a road laid over a river (or a river under a road) is a bridge.
    int painted(int current, int code) const;
    void paintCells(const std::vector<int>& indices, int code);
    int waysOf(int index, Family family) const;
    void repickAround(const std::vector<int>& indices);
    std::vector<int> brushCells(int x, int y, int code, Brush brush) const;
    int mirror(int index, Symmetry symmetry) const;
    void apply(const Step& step, bool forward);

    int width_ = 0, height_ = 0;
    std::vector<int8_t> cells_;
    bool inStroke_ = false;
    Step stroke_;
    std::vector<int> strokeSeen_; // the stroke's place in stroke_ of each cell it touched, or -1
    std::vector<Step> steps_;
    int done_ = 0; // steps_ before this are done, the rest undone (redo)
    unsigned revision_ = 0;
    std::vector<int8_t> savedCells_;
};
