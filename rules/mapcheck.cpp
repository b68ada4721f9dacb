// The check of a text map (mapc --check and the map editor): castles, barracks, the way from each barracks to the enemy castle,
// characters outside the alphabet, and rows that do not match the declared size.
#include "rules/mapcheck.h"

#include "rules/mapcompile.h"
#include "rules/terrain.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <sstream>

namespace {

constexpr int redBarracks = 20, redCastle = 23;
constexpr const char* playerNames[2] = {"red", "blue"};
constexpr char castleLetters[2] = {'u', 'U'};
constexpr char barracksLetters[2] = {'a', 'A'};
// The game's view is 20 x 11 tiles; it refuses smaller maps.
constexpr int viewWidth = 20, viewHeight = 11;

struct Place {
    int line = 0, column = 0;
};

class Checker {
  public:
    explicit Checker(const std::string& text) : text_(text) {
        lineStarts_.push_back(0);
        for (std::size_t at = 0; at < text.size(); ++at)
            if (text[at] == '\n') lineStarts_.push_back(static_cast<long>(at) + 1);
    }

    std::vector<Finding> run() {
        std::istringstream in(text_);
        map_ = compileTextMap(in);
        if (!map_.error.empty()) {
            Place first = placeOf(firstVisible());
            report(first, map_.error);
            return findings_;
        }
        width_ = static_cast<signed char>(map_.bytes[0]);
        height_ = static_cast<signed char>(map_.bytes[1]);
        if (width_ < viewWidth || height_ < viewHeight)
            report(placeOf(firstVisible()),
                   "the map is " + size() + " tiles; the game shows " + std::to_string(viewWidth) + " x " +
                       std::to_string(viewHeight) + " tiles and refuses smaller maps");
        strays();
        rows();
        buildGrid();
        for (int player = 0; player < 2; ++player)
            buildings(player);
        for (int player = 0; player < 2; ++player)
            ways(player);
        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        return findings_;
    }

  private:
    void report(Place place, const std::string& message, bool warning = false) {
        findings_.push_back({place.line, place.column, warning, message});
    }

    Place placeOf(long offset) const {
        auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        long lineStart = *(after - 1);
        return {static_cast<int>(after - lineStarts_.begin()), static_cast<int>(offset - lineStart) + 1};
    }

    long firstVisible() const {
        for (std::size_t at = 0; at < text_.size(); ++at)
            if (static_cast<unsigned char>(text_[at]) > 32) return static_cast<long>(at);
        return 0;
    }

    std::string size() const { return std::to_string(width_) + " x " + std::to_string(height_); }

    static std::string tile(int index, int width) {
        return "tile " + std::to_string(index % width + 1) + "/" + std::to_string(index / width + 1);
    }

    // A cell's place in the text; cells the text does not hold (a short map) have none.
    Place cellPlace(int index) const {
        if (index < static_cast<int>(map_.letterOffsets.size())) return placeOf(map_.letterOffsets[index]);
        return {};
    }

    // Characters the compiler drops or skips; the bytes of one non-ASCII character count once.
    void strays() {
        const auto& list = map_.strays;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& stray = list[i];
            if (stray.byte < 128) {
                report(placeOf(stray.offset), std::string("'") + static_cast<char>(stray.byte) +
                                                  "' is not a tile letter; mapc drops it");
                continue;
            }
            std::string bytes;
            std::size_t last = i;
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", stray.byte);
            bytes += hex;
            // Continuation bytes (10xxxxxx) right after a lead byte belong to the same character.
            while (stray.byte >= 0xC0 && last + 1 < list.size() &&
                   list[last + 1].offset == list[last].offset + 1 && (list[last + 1].byte & 0xC0) == 0x80) {
                ++last;
                std::snprintf(hex, sizeof hex, "%02X", list[last].byte);
                bytes += std::string(" ") + hex;
            }
            report(placeOf(stray.offset), "a character outside the alphabet (bytes " + bytes +
                                              ") is not a tile letter; mapc skips it");
            i = last;
        }
    }

    // Rows: a map laid out one row per line must have a line of width letters for every row; any
    // other layout must at least hold width x height letters.
    void rows() {
        struct Row {
            int line, column, letters;
        };
        std::vector<Row> lines;
        for (long offset : map_.letterOffsets) {
            Place place = placeOf(offset);
            if (lines.empty() || lines.back().line != place.line)
                lines.push_back({place.line, place.column, 0});
            lines.back().letters += 1;
        }
        const long letters = static_cast<long>(map_.letterOffsets.size());
        const long cells = static_cast<long>(width_) * height_;
        long fullLines =
            std::count_if(lines.begin(), lines.end(), [&](const Row& r) { return r.letters == width_; });
        const bool rowLayout = lines.size() > 1 && fullLines * 2 >= static_cast<long>(lines.size());
        if (rowLayout) {
            for (const Row& row : lines)
                if (row.letters != width_)
                    report({row.line, row.column}, "this row has " + std::to_string(row.letters) +
                                                       " tiles; the map is " + std::to_string(width_) +
                                                       " tiles wide");
            if (static_cast<long>(lines.size()) != height_) {
                const Row& at = static_cast<long>(lines.size()) > height_ ? lines[height_] : lines.back();
                report({at.line, at.column}, std::to_string(lines.size()) +
                                                 " rows of tiles, but the map is " + size() + " tiles (" +
                                                 std::to_string(height_) + " rows)");
            }
            return;
        }
        if (letters == cells) return;
        Place at = letters > cells ? placeOf(map_.letterOffsets[cells])
                                   : placeOf(static_cast<long>(text_.empty() ? 0 : text_.size() - 1));
        report(at, std::to_string(letters) + " tile letters (" + std::to_string(letters / width_) +
                       " rows and " + std::to_string(letters % width_) + " over), but the map is " + size() +
                       " tiles (" + std::to_string(cells) + " cells)");
    }

    // The cells as the game reads them: exactly width x height, the last letter repeated to fill a
    // short map.
    void buildGrid() {
        const long cells = static_cast<long>(width_) * height_;
        grid_.assign(cells, 14);
        const long letters = static_cast<long>(map_.bytes.size()) - 2;
        for (long index = 0; index < cells && letters > 0; ++index)
            grid_[index] = map_.bytes[2 + std::min(index, letters - 1)];
    }

    std::vector<int> cellsWith(int code) const {
        std::vector<int> found;
        for (int index = 0; index < static_cast<int>(grid_.size()); ++index)
            if (grid_[index] == code) found.push_back(index);
        return found;
    }

    void buildings(int player) {
        const std::string name = playerNames[player];
        std::vector<int> castles = cellsWith(redCastle + player);
        if (castles.empty())
            report({},
                   "no " + name + " castle ('" + castleLetters[player] + "'); each player needs exactly one");
        for (std::size_t i = 1; i < castles.size(); ++i)
            report(cellPlace(castles[i]), "a second " + name + " castle ('" + castleLetters[player] +
                                              "') at " + tile(castles[i], width_) + "; the first is at " +
                                              tile(castles[0], width_));
        if (cellsWith(redBarracks + player).empty())
            report({}, "no " + name + " barracks ('" + barracksLetters[player] + "'); " + name +
                           " can buy units only at its own barracks");
    }

    // Cells a unit of the class can walk to from the start cell, by the terrain's movement rule.
    std::vector<char> walkable(int start, UnitClass unitClass) const {
        std::vector<char> seen(grid_.size(), 0);
        std::deque<int> queue{start};
        seen[start] = 1;
        while (!queue.empty()) {
            int index = queue.front();
            queue.pop_front();
            int x = index % width_, y = index / width_;
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& step : steps) {
                int nx = x + step[0], ny = y + step[1];
                if (nx < 0 || nx >= width_ || ny < 0 || ny >= height_) continue;
                int next = nx + ny * width_;
                if (seen[next] || moveCostOfTile(grid_[next], unitClass) <= 0) continue;
                seen[next] = 1;
                queue.push_back(next);
            }
        }
        return seen;
    }

    // Every barracks of the enemy must send a foot soldier to this player's castle; mounted units
    // and siege engines only get a warning, a map may keep them out on purpose.
    void ways(int player) {
        std::vector<int> castles = cellsWith(redCastle + player);
        if (castles.empty()) return;
        const int castle = castles[0];
        const char* classes[3] = {"a foot soldier", "a mounted unit", "a siege engine"};
        // Every tile costs a step onto it, whatever the way, so the tiles from which a unit can walk
        // to the castle are those it can walk to from the castle: one search per class.
        for (UnitClass unitClass : unitClasses) {
            const std::vector<char> reached = walkable(castle, unitClass);
            for (int barracks : cellsWith(redBarracks + (player ^ 1))) {
                if (reached[barracks]) continue;
                report(cellPlace(barracks),
                       std::string(classes[static_cast<int>(unitClass)]) + " from the " + playerNames[player ^ 1] +
                           " barracks at " + tile(barracks, width_) + " cannot reach the " +
                           playerNames[player] + " castle at " + tile(castle, width_),
                       unitClass != UnitClass::Foot);
            }
        }
    }

    const std::string& text_;
    std::vector<long> lineStarts_;
    CompiledMap map_;
    int width_ = 0, height_ = 0;
    std::vector<int> grid_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> checkTextMap(const std::string& text) {
    return Checker(text).run();
}
