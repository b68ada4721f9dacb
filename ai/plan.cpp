// Walking distances, walks, threats and forecasts for the players of ai/.
#include "ai/plan.h"

#include "rules/fight.h"
#include "rules/reach.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace {
// Right, down, left, up: in Walks a later direction replaces a parent only when strictly cheaper,
// so among equal ways the earlier direction wins.
constexpr int stepDirections[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
using Entry = std::pair<int, int>; // cost, tile index
using OpenList = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
} // namespace

// Searches from all goals at once, cheapest first. A tile's distance is its neighbour's plus the
// cost of entering that neighbour: beside a goal costing 1 to enter, a tile gets 1, and one
// further through a tile costing 2 gets 3. A tile the class cannot enter still gets the cost of
// stepping out of it, but no way leads through it.
std::vector<int> walkingDistances(const Board& board, const std::vector<int>& goals, UnitClass unitClass,
                                  const std::vector<char>* crowded) {
    const int width = board.width(), height = board.height();
    std::vector<int> field(static_cast<std::size_t>(width * height), unreachable);
    // Walked backwards from the goals: the way from a tile to its neighbour costs what entering the
    // neighbour costs. A step costs 1 to 3 points (and a crowded tile crowdCost more), so the open
    // tiles wait in eight buckets by cost.
    constexpr int buckets = 8;
    // Eight buckets in a circle are enough: a step adds at most 3 + crowdCost = 7, so waiting
    // costs run from cost to cost + 7 and never share a bucket.
    std::vector<int> open[buckets];
    int waiting = 0;
    for (int goal : goals)
        if (goal >= 0 && goal < width * height && field[goal] != 0) {
            field[goal] = 0;
            open[0].push_back(goal);
            ++waiting;
        }
    for (int cost = 0; waiting > 0; ++cost) {
        std::vector<int>& bucket = open[cost % buckets];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            const int index = bucket[i];
            --waiting;
            if (field[index] != cost) continue; // reached cheaper since
            const int x = index % width, y = index / width;
            int enter = board.moveCost(x, y, unitClass);
            if (enter <= 0) continue; // nobody of the class walks through here
            if (crowded && (*crowded)[index]) enter += crowdCost;
            for (const auto& step : stepDirections) {
                const int nx = x + step[0], ny = y + step[1];
                if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
                const int next = nx + ny * width;
                if (cost + enter >= field[next]) continue;
                field[next] = cost + enter;
                open[(cost + enter) % buckets].push_back(next);
                ++waiting;
            }
        }
        bucket.clear();
    }
    return field;
}

// The key is the goal's tile index shifted two bits, with the class in the low bits: goal (3, 2)
// on a board 10 wide is tile 23, key 92 plus the class. Another board, or more than 400 fields,
// empties the cache, which also ends any reference handed out before.
const std::vector<int>& DistanceFields::to(const Board& board, int goalX, int goalY, UnitClass unitClass) {
    const int width = board.width();
    const int64_t key = (static_cast<int64_t>(goalX + goalY * width) << 2) | static_cast<int>(unitClass);
    auto found = fields_.find(key);
    if (found != fields_.end() && board_ == &board) return found->second;
    if (fields_.size() > 400 || board_ != &board) fields_.clear();
    board_ = &board;
    ++walked_;
    return fields_.emplace(key, walkingDistances(board, {goalX + goalY * width}, unitClass)).first->second;
}

std::vector<char> occupancy(const War& war) {
    const Board& board = *war.board;
    std::vector<char> occupied(static_cast<std::size_t>(board.width() * board.height()), 0);
    for (const auto& row : war.units)
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            const Unit& unit = row[slot];
            if (unit.alive == 1 && unit.x >= 0 && unit.x < board.width() && unit.y >= 0 &&
                unit.y < board.height())
                occupied[unit.x + unit.y * board.width()] = 1;
        }
    return occupied;
}

// Cheapest first, within the box of `points` tiles around the start: a unit at (1, 5) with 3
// points on a 10 by 10 map gets left 0, top 2, and a box 5 wide and 7 high.
Walks::Walks(const War& war, const Unit& unit, const std::vector<char>& occupied)
    : width_(war.board->width()), height_(war.board->height()), startX_(unit.x), startY_(unit.y) {
    const int start = unit.x + unit.y * width_;
    tiles_.push_back(start);
    const bool mayWalk = unit.alive == 1 && unit.movePoints > 0 && !(unit.unitClass() == UnitClass::Siege && unit.acted);
    if (!mayWalk) return;
    // Every step costs at least one point, so the walk stays within `points` tiles of the start.
    const int points = unit.movePoints;
    left_ = std::max(0, unit.x - points);
    top_ = std::max(0, unit.y - points);
    boxWidth_ = std::min(width_ - 1, unit.x + points) - left_ + 1;
    boxHeight_ = std::min(height_ - 1, unit.y + points) - top_ + 1;
    if (boxWidth_ <= 0 || boxHeight_ <= 0) return;
    parent_.assign(static_cast<std::size_t>(boxWidth_ * boxHeight_), -1);
    std::vector<int> spent(parent_.size(), unreachable);
    spent[local(unit.x, unit.y)] = 0;
    OpenList open;
    open.push({0, start});
    while (!open.empty()) {
        auto [cost, index] = open.top();
        open.pop();
        const int x = index % width_, y = index / width_;
        // An entry left behind by a cheaper way is skipped, so each tile joins tiles_ once, in
        // order of rising cost.
        if (cost > spent[local(x, y)]) continue;
        if (index != start) tiles_.push_back(index);
        for (const auto& step : stepDirections) {
            const int nx = x + step[0], ny = y + step[1];
            const int box = local(nx, ny);
            if (box < 0) continue;
            const int next = nx + ny * width_;
            // Tiles with a unit on them are neither entered nor passed, the unit's own start
            // included.
            if (occupied[next]) continue;
            // The step rule itself; who stands where was looked up once, by the caller.
            const int price = stepCost(war, unit, nx, ny, Occupants::Ignore);
            // A price of 0 or less is a step the rule forbids. A way that goes over the points, or
            // is not strictly cheaper than one already found, is dropped.
            if (price <= 0 || cost + price > points || cost + price >= spent[box]) continue;
            spent[box] = cost + price;
            parent_[box] = index;
            open.push({cost + price, next});
        }
    }
}

int Walks::local(int x, int y) const {
    x -= left_;
    y -= top_;
    return x >= 0 && x < boxWidth_ && y >= 0 && y < boxHeight_ ? x + y * boxWidth_ : -1;
}

// Without a walk, parent_ is empty and the box is 0 wide, so only the start is reached.
bool Walks::reaches(int x, int y) const {
    if (x == startX_ && y == startY_) return true;
    const int box = local(x, y);
    return box >= 0 && parent_[box] >= 0;
}

// Follows the parents back to the start and reverses them: from (2, 2) through (3, 2) to (4, 2)
// gives two steps of (1, 0). An unreached tile, or the start itself, gives no steps.
std::vector<Command> Walks::stepsTo(int x, int y) const {
    std::vector<Command> steps;
    int index = x + y * width_;
    const int start = startX_ + startY_ * width_;
    while (index != start) {
        const int box = local(index % width_, index / width_);
        if (box < 0 || parent_[box] < 0) return {};
        const int from = parent_[box];
        steps.push_back(Command::step(index % width_ - from % width_, index / width_ - from / width_));
        index = from;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// Each living enemy is walked as if fresh, with its kind's full points and blocked by the units in
// occupied. Every tile within its range of any tile it reaches gets the bit of its slot.
Threats::Threats(const War& war, int enemy, const std::vector<char>& occupied)
    : width_(war.board->width()), enemy_(enemy),
      masks_(static_cast<std::size_t>(war.board->width() * war.board->height()), 0) {
    const int height = war.board->height();
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        Unit walker = war.units[enemy][slot];
        if (walker.alive != 1) continue;
        walker.acted = 0;
        walker.movePoints = walker.unitClass() == UnitClass::Siege ? 0 : unitKinds[walker.kind].movePoints;
        const Walks walks(war, walker, occupied);
        const int reach = unitKinds[walker.kind].maxRange;
        for (int from : walks.tiles()) {
            const int fx = from % width_, fy = from / width_;
            for (int y = std::max(0, fy - reach); y <= std::min(height - 1, fy + reach); ++y)
                for (int x = std::max(0, fx - reach); x <= std::min(width_ - 1, fx + reach); ++x)
                    if (inRange(walker.kind, fx, fy, x, y)) masks_[x + y * width_] |= uint64_t{1} << slot;
        }
    }
}

// Adds the blow of each living threatening enemy at its present life against the tile's defence,
// cut to whole points, then caps the sum at the unit's life. Blows of 30 and 45 on a unit of life
// 60 count 60, worth 600 at price 1000.
int Threats::danger(const War& war, const Unit& unit, int x, int y) const {
    uint64_t mask = at(x, y);
    if (!mask) return 0;
    const int defence = war.board->defenceAt(x, y);
    float taken = 0;
    for (int slot = 0; slot < slotsPerPlayer && mask; ++slot, mask >>= 1) {
        if (!(mask & 1)) continue;
        const Unit& enemy = war.units[enemy_][slot];
        if (enemy.alive != 1) continue;
        taken += static_cast<int>(blowDamage(enemy, unit, defence));
    }
    const int points = std::min(static_cast<int>(taken), unit.life);
    return unitValue(unit.kind, points);
}

// Example: 30 damage on a target of life 50 and price 800 does not kill and gains 240. There is no
// answer when the blow kills or either side is a siege engine; otherwise the target answers at its
// lowered life, against the defence of (x, y).
StrikeForecast forecastStrike(const War& war, const Unit& attacker, int x, int y, const Unit& target) {
    StrikeForecast forecast;
    // The same arithmetic as decideStrike and decideAnswer, with the attacker on (x, y).
    Unit striker = attacker;
    striker.x = x;
    striker.y = y;
    forecast.damage = static_cast<int>(blowDamage(striker, target, war.board->defenceAt(target.x, target.y)));
    forecast.kills = forecast.damage >= target.life;
    forecast.gain = unitValue(target.kind, std::min(forecast.damage, target.life));
    if (forecast.kills || striker.unitClass() == UnitClass::Siege || target.unitClass() == UnitClass::Siege) return forecast;
    Unit answering = target;
    answering.life -= forecast.damage;
    forecast.answer = static_cast<int>(blowDamage(answering, striker, war.board->defenceAt(x, y)));
    forecast.loss = unitValue(attacker.kind, std::min(forecast.answer, attacker.life));
    return forecast;
}

// When (x, y) is not reached, stepsTo is empty and `last` follows the select at once.
void queueWalk(std::deque<Command>& queue, const Unit& unit, const Walks& walks, int x, int y,
               const Command& last) {
    queue.push_back(Command::select(unit.x, unit.y));
    for (const Command& step : walks.stepsTo(x, y))
        queue.push_back(step);
    queue.push_back(last);
}

// One pass in cell order, so the lists are in cell order. ownCastle and enemyCastle keep the last
// matching cell and stay -1 when there is none.
Buildings buildingsOf(const War& war, int player) {
    Buildings buildings;
    const Board& board = *war.board;
    for (int index = 0; index < board.cellCount(); ++index) {
        const int code = *board.cellAt(index);
        if (ownedBy(code, player)) buildings.own.push_back(index);
        if (code == RedBarracks + player) buildings.barracks.push_back(index);
        if (code == RedCastle + player) buildings.ownCastle = index;
        if (capturableBy(player, code)) buildings.capturable.push_back(index);
        if (code == BlueCastle - player) buildings.enemyCastle = index;
    }
    return buildings;
}

void copyWar(const War& from, War& to) {
    const Board& board = *from.board;
    if (!to.board || to.board->width() != board.width() || to.board->height() != board.height()) {
        to.board = std::make_unique<Board>();
        to.board->allocateTiles(board.width(), board.height());
    }
    std::memcpy(to.board->cellAt(0), board.cellAt(0), static_cast<std::size_t>(board.width() * board.height()));
    to.income = from.income;
    to.allowedUnits = from.allowedUnits;
    to.dayLimit = from.dayLimit;
    // Both rows of units go in one block of 2 * slotsPerRow, the rows lying one after the other.
    std::copy(&from.units[0][0], &from.units[0][0] + 2 * slotsPerRow, &to.units[0][0]);
    to.currentPlayer = from.currentPlayer;
    to.day = from.day;
    std::copy(from.money, from.money + 2, to.money);
    to.warEnd = from.warEnd;
    to.winner = from.winner;
    to.cursorX = from.cursorX;
    to.cursorY = from.cursorY;
    to.selPlayer = from.selPlayer;
    to.selSlot = from.selSlot;
    to.targetSlot = from.targetSlot;
    to.nextUnitIndex = from.nextUnitIndex;
    std::copy(from.unitCost, from.unitCost + unitKindCount, to.unitCost);
    std::copy(from.repairPrice, from.repairPrice + unitKindCount, to.repairPrice);
    for (int p = 0; p < 2; ++p) {
        to.moneySpent[p] = from.moneySpent[p];
        to.unitsBuilt[p] = from.unitsBuilt[p];
        to.unitsKilled[p] = from.unitsKilled[p];
        to.damageCaused[p] = from.damageCaused[p];
        to.fieldsMoved[p] = from.fieldsMoved[p];
        to.attacks[p] = from.attacks[p];
    }
}
