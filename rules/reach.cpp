// Where a unit can go and what it can hit: the cost of one step, the tiles a walk can still reach,
// and the range of a blow.
#include "rules/reach.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

namespace {
// The rule itself, with the question whether a unit stands on the tile answered by the caller.
int stepCostWith(const Board& board, const Unit& unit, int x, int y, bool occupied) {
    int cost = board.moveCost(x, y, unit.unitClass());
    return cost <= 0 || occupied ? 0 : cost;
}
} // namespace

int stepCost(const War& m, const Unit& unit, int x, int y, Occupants occupants) {
    int player, slot;
    bool occupied = occupants == Occupants::Block && findUnitAt(m, x, y, player, slot);
    return stepCostWith(*m.board, unit, x, y, occupied);
}

int TileSet::size() const {
    return static_cast<int>(std::count(inside_.begin(), inside_.end(), 1));
}

TileSet reachableTiles(const War& m, const Unit& unit) {
    const int points = unit.movePoints;
    if (unit.alive != 1 || points <= 0) return TileSet();
    // Every step costs at least one point, so the walk stays within `points` tiles of the start, on
    // the map. The rectangle holds the start too: a unit may stand on the row just below the map (the
    // hidden unit chords put one there), and walks up onto the map from there.
    const Board& board = *m.board;
    const int left = std::min(unit.x, std::max(0, unit.x - points));
    const int right = std::max(unit.x, std::min(board.width() - 1, unit.x + points));
    const int top = std::min(unit.y, std::max(0, unit.y - points));
    const int bottom = std::max(unit.y, std::min(board.height() - 1, unit.y + points));
    TileSet reach(left, top, right - left + 1, bottom - top + 1);
    const int width = right - left + 1;
    std::vector<int> spent(static_cast<std::size_t>(width * (bottom - top + 1)), INT_MAX);
    // Who stands where inside the rectangle, looked up once instead of for every step tried.
    std::vector<char> occupied(spent.size(), 0);
    for (const auto& row : m.units)
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            const Unit& other = row[slot];
            if (other.alive == 1 && other.x >= left && other.x <= right && other.y >= top &&
                other.y <= bottom)
                occupied[(other.x - left) + (other.y - top) * width] = 1;
        }

    // Cheapest walk first: a tile is reached when some walk to it costs no more than the points left.
    using Entry = std::pair<int, int>; // points spent, index in the rectangle
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int start = (unit.x - left) + (unit.y - top) * width;
    spent[start] = 0;
    open.push({0, start});
    constexpr int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    while (!open.empty()) {
        auto [cost, index] = open.top();
        open.pop();
        if (cost > spent[index]) continue;
        const int x = left + index % width, y = top + index / width;
        if (index != start) reach.add(x, y);
        for (const auto& step : steps) {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < left || nx > right || ny < top || ny > bottom) continue;
            const int next = (nx - left) + (ny - top) * width;
            const int price = stepCostWith(board, unit, nx, ny, occupied[next] != 0);
            if (price <= 0 || cost + price > points) continue;
            if (cost + price >= spent[next]) continue;
            spent[next] = cost + price;
            open.push({cost + price, next});
        }
    }
    return reach;
}

bool inRange(int kind, int fromX, int fromY, int toX, int toY) {
    if (kind < 0 || kind >= unitKindCount) return false;
    int distance = std::abs(toX - fromX) + std::abs(toY - fromY);
    return unitKinds[kind].minRange <= distance && distance <= unitKinds[kind].maxRange;
}

bool canStrike(const Unit& attacker, int fromX, int fromY, const Unit& target) {
    return target.alive == 1 && inRange(attacker.kind, fromX, fromY, target.x, target.y);
}
