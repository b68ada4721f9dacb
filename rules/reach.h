// Where a unit can go and what it can hit: the step rule and the reach of a blow, read by the
// match's rules and by the marks drawn on the map.
#pragma once

#include "rules/war.h"

#include <vector>

// Whether a unit standing on the tile stops a step onto it.
enum class Occupants { Block, Ignore };

// What one step of the unit onto (x, y) costs: the terrain's price for its class; 0 when the tile
// lies off the map or is closed to its class, or (Occupants::Block) any living unit stands on it.
int stepCost(const War& m, const Unit& unit, int x, int y, Occupants occupants = Occupants::Block);

// A set of map tiles inside a rectangle of the map.
class TileSet {
  public:
    TileSet() = default;
    TileSet(int left, int top, int width, int height)
        : left_(left), top_(top), width_(width), height_(height),
          inside_(static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0), 0) {}
    bool contains(int x, int y) const {
        x -= left_;
        y -= top_;
        return x >= 0 && x < width_ && y >= 0 && y < height_ && inside_[x + y * width_] != 0;
    }
    void add(int x, int y) { inside_[(x - left_) + (y - top_) * width_] = 1; }
    int size() const;

  private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::vector<char> inside_;
};

// The tiles the unit can still walk to this turn, step by step with the move points it has left,
// each step by stepCost (so never through or onto another unit). Its own tile is not among them.
TileSet reachableTiles(const War& m, const Unit& unit);

// Whether a unit of the kind standing on (fromX, fromY) reaches the tile (toX, toY) with a blow:
// the distance along rows and columns lies in the kind's range.
bool inRange(int kind, int fromX, int fromY, int toX, int toY);

// Whether the attacker, standing on (fromX, fromY), can strike the unit: it lives and stands in
// the attacker's range (inRange).
bool canStrike(const Unit& attacker, int fromX, int fromY, const Unit& target);
