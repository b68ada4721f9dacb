// The map being edited: painting with brushes and symmetry, picking road and river pieces, undo.
#include "editor/editmap.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <utility>

namespace {
// The ways out of a cell, as bits.
constexpr int north = 1, east = 2, south = 4, west = 8;
constexpr int stepX[4] = {0, 1, 0, -1}, stepY[4] = {-1, 0, 1, 0};

int bitCount(int ways) {
    int count = 0;
    for (; ways; ways &= ways - 1)
        ++count;
    return count;
}
} // namespace

Family familyOf(int code) {
    if (code >= StreetFirst && code < BridgeFirst) return Family::Street;
    if (code >= BridgeFirst && code < RiverFirst) return Family::Bridge;
    if (code >= RiverFirst && code < Grassland) return Family::River;
    return Family::None;
}

int otherOwner(int code) {
    switch (code) {
    case RedVillage:
    case RedBarracks:
    case RedCastle:
        return code + 1;
    case BlueVillage:
    case BlueBarracks:
    case BlueCastle:
        return code - 1;
    default:
        return code;
    }
}

Piece pieceFor(Family family, int ways) {
    if (family == Family::Bridge) {
        // Bits 0-3: the roads that meet it, bits 4-7: the rivers. 'b' carries the road east-west
        // over a river flowing north-south, 'B' the other way round.
        const int road = ways & 15, river = ways >> 4;
        const int across = bitCount(road & (east | west)) + bitCount(river & (north | south));
        const int along = bitCount(road & (north | south)) + bitCount(river & (east | west));
        const int code = along > across ? BridgeFirst + 1 : BridgeFirst;
        return {code, across == 0 || along == 0};
    }
    const int first = family == Family::River ? RiverFirst : StreetFirst;
    // Offsets in the family: straight east-west, straight north-south, then the four bends.
    switch (ways) {
    case 0:
    case east:
    case west:
    case east | west:
        return {first, true};
    case north:
    case south:
    case north | south:
        return {first + 1, true};
    case east | south:
        return {first + 2, true};
    case west | south:
        return {first + 3, true};
    case north | east:
        return {first + 4, true};
    case north | west:
        return {first + 5, true};
    case north | east | south:
    case north | south | west:
        return {first + 1, false}; // a fork off a north-south way: the way goes on straight
    default:
        return {first, false}; // a fork off an east-west way, or a crossing
    }
}

EditedMap::EditedMap(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height, Grassland),
      strokeSeen_(cells_.size(), -1), savedCells_(cells_) {}

bool EditedMap::loadBytes(const std::vector<char>& bytes) {
    if (bytes.size() < 3) return false;
    const int width = static_cast<signed char>(bytes[0]), height = static_cast<signed char>(bytes[1]);
    if (width < 1 || height < 1) return false;
    std::vector<int8_t> cells(static_cast<std::size_t>(width) * height);
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const int code = static_cast<signed char>(bytes[std::min(index + 2, bytes.size() - 1)]);
        if (code < 0 || code >= tileCodeCount) return false;
        cells[index] = static_cast<int8_t>(code);
    }
    width_ = width;
    height_ = height;
    cells_ = std::move(cells);
    savedCells_ = cells_;
    strokeSeen_.assign(cells_.size(), -1);
    stroke_.clear();
    steps_.clear();
    done_ = 0;
    inStroke_ = false;
    ++revision_;
    return true;
}

std::vector<char> EditedMap::bytes() const {
    std::vector<char> out(2 + cells_.size());
    out[0] = static_cast<char>(width_);
    out[1] = static_cast<char>(height_);
    std::copy(cells_.begin(), cells_.end(), out.begin() + 2);
    return out;
}

void EditedMap::set(int index, int code) {
    if (cells_[index] == code) return;
    if (inStroke_) {
        if (strokeSeen_[index] < 0) {
            strokeSeen_[index] = static_cast<int>(stroke_.size());
            stroke_.push_back({index, cells_[index], static_cast<int8_t>(code)});
        } else {
            stroke_[strokeSeen_[index]].after = static_cast<int8_t>(code);
        }
    }
    cells_[index] = static_cast<int8_t>(code);
    ++revision_;
}

void EditedMap::beginStroke() {
    if (inStroke_) endStroke();
    inStroke_ = true;
}

void EditedMap::endStroke() {
    if (!inStroke_) return;
    inStroke_ = false;
    Step step;
    for (const Change& change : stroke_) {
        strokeSeen_[change.index] = -1;
        if (change.before != change.after) step.push_back(change);
    }
    stroke_.clear();
    if (step.empty()) return;
    steps_.resize(done_); // a new stroke drops what was undone
    steps_.push_back(std::move(step));
    done_ = static_cast<int>(steps_.size());
}

void EditedMap::apply(const Step& step, bool forward) {
    for (const Change& change : step)
        set(change.index, forward ? change.after : change.before);
}

void EditedMap::undo() {
    endStroke();
    if (canUndo()) apply(steps_[--done_], false);
}

void EditedMap::redo() {
    endStroke();
    if (canRedo()) apply(steps_[done_++], true);
}

int EditedMap::painted(int current, int code) const {
    const Family laid = familyOf(code), there = familyOf(current);
    if (laid == Family::Street && (there == Family::River || there == Family::Bridge)) return BridgeFirst;
    if (laid == Family::River && (there == Family::Street || there == Family::Bridge)) return BridgeFirst;
    return code;
}

int EditedMap::waysOf(int index, Family family) const {
    const int x = index % width_, y = index / width_;
    int road = 0, river = 0;
    for (int d = 0; d < 4; ++d) {
        const int nx = x + stepX[d], ny = y + stepY[d];
        if (!inside(nx, ny)) continue;
        const Family next = familyOf(cells_[nx + ny * width_]);
        // A bridge is a piece of road to its neighbours, and carries a road on to the next bridge.
        if (next == Family::Street || next == Family::Bridge) road |= 1 << d;
        if (next == Family::River || (next == Family::Bridge && family == Family::River)) river |= 1 << d;
    }
    switch (family) {
    case Family::Street:
        return road;
    case Family::River:
        return river;
    case Family::Bridge:
        return road | river << 4;
    case Family::None:
        break;
    }
    return 0;
}

void EditedMap::repickAround(const std::vector<int>& indices) {
    std::vector<int> around;
    for (int index : indices) {
        around.push_back(index);
        const int x = index % width_, y = index / width_;
        for (int d = 0; d < 4; ++d)
            if (inside(x + stepX[d], y + stepY[d])) around.push_back(x + stepX[d] + (y + stepY[d]) * width_);
    }
    std::sort(around.begin(), around.end());
    around.erase(std::unique(around.begin(), around.end()), around.end());
    for (int index : around) {
        const Family family = familyOf(cells_[index]);
        if (family != Family::None) set(index, pieceFor(family, waysOf(index, family)).code);
    }
}

std::vector<int> EditedMap::brushCells(int x, int y, int code, Brush brush) const {
    std::vector<int> cells;
    if (!inside(x, y)) return cells;
    if (brush == Brush::One) return {x + y * width_};
    if (brush == Brush::Square) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inside(x + dx, y + dy)) cells.push_back(x + dx + (y + dy) * width_);
        return cells;
    }
    // The fill: the connected area of the same tile (a road, river or bridge network counts as one
    // tile, whatever its pieces). Filling an area with what it is already changes nothing.
    const int start = x + y * width_;
    const int8_t tile = cells_[start];
    auto same = [&](int index) {
        const Family family = familyOf(tile);
        return family != Family::None ? familyOf(cells_[index]) == family : cells_[index] == tile;
    };
    if (painted(tile, code) == tile && familyOf(code) == Family::None) return cells;
    std::vector<char> seen(cells_.size(), 0);
    std::deque<int> queue{start};
    seen[start] = 1;
    while (!queue.empty()) {
        const int index = queue.front();
        queue.pop_front();
        cells.push_back(index);
        const int cx = index % width_, cy = index / width_;
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + stepX[d], ny = cy + stepY[d];
            if (!inside(nx, ny)) continue;
            const int next = nx + ny * width_;
            if (seen[next] || !same(next)) continue;
            seen[next] = 1;
            queue.push_back(next);
        }
    }
    return cells;
}

int EditedMap::mirror(int index, Symmetry symmetry) const {
    int x = index % width_, y = index / width_;
    if (symmetry == Symmetry::LeftRight || symmetry == Symmetry::HalfTurn) x = width_ - 1 - x;
    if (symmetry == Symmetry::TopBottom || symmetry == Symmetry::HalfTurn) y = height_ - 1 - y;
    return x + y * width_;
}

void EditedMap::paintCells(const std::vector<int>& indices, int code) {
    for (int index : indices)
        set(index, painted(cells_[index], code));
}

void EditedMap::paint(int x, int y, int code, Brush brush, Symmetry symmetry) {
    const bool ownStroke = !inStroke_;
    if (ownStroke) beginStroke();
    const std::vector<int> cells = brushCells(x, y, code, brush);
    std::vector<int> mirrored;
    if (symmetry != Symmetry::Off) {
        // The mirror of a cell gets the other owner; a cell that is its own mirror keeps the tile
        // painted on it, and so does a cell the brush itself covers.
        std::vector<char> covered(cells_.size(), 0);
        for (int index : cells)
            covered[index] = 1;
        for (int index : cells) {
            const int other = mirror(index, symmetry);
            if (!covered[other]) {
                covered[other] = 1;
                mirrored.push_back(other);
            }
        }
    }
    paintCells(cells, code);
    paintCells(mirrored, otherOwner(code));
    std::vector<int> all = cells;
    all.insert(all.end(), mirrored.begin(), mirrored.end());
    repickAround(all);
    if (ownStroke) endStroke();
}

void EditedMap::paintLine(int fromX, int fromY, int toX, int toY, int code, Brush brush, Symmetry symmetry) {
    // Every cell on the way, each a step to a side of the one before, so that a road dragged
    // quickly across the map still joins up.
    int x = fromX, y = fromY;
    paint(x, y, code, brush, symmetry);
    while (x != toX || y != toY) {
        const int dx = toX - x, dy = toY - y;
        // The step that keeps the walk nearest the straight line between the two points.
        const long crossIfX = std::labs(static_cast<long>(toX - fromX) * (y - fromY) -
                                        static_cast<long>(toY - fromY) * (x + (dx > 0 ? 1 : -1) - fromX));
        const long crossIfY = std::labs(static_cast<long>(toX - fromX) * (y + (dy > 0 ? 1 : -1) - fromY) -
                                        static_cast<long>(toY - fromY) * (x - fromX));
        if (dx != 0 && (dy == 0 || crossIfX <= crossIfY))
            x += dx > 0 ? 1 : -1;
        else
            y += dy > 0 ? 1 : -1;
        paint(x, y, code, brush, symmetry);
    }
}

std::vector<int> EditedMap::unfitPieces() const {
    std::vector<int> found;
    for (int index = 0; index < static_cast<int>(cells_.size()); ++index) {
        const Family family = familyOf(cells_[index]);
        if (family == Family::None) continue;
        const Piece piece = pieceFor(family, waysOf(index, family));
        if (!piece.fits) found.push_back(index);
    }
    return found;
}
