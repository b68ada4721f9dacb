// What the computer player and the baselines work out about the war before they command: walking
// distances over the terrain, the walks a unit has this turn with the steps to each tile, the
// tiles the enemy can strike next turn, and turning a chosen walk into commands.
#pragma once

#include "rules/commands.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

constexpr int unreachable = 1 << 29;

// The move points a unit of the class pays to walk from each tile to the nearest of the goal tiles
// over the terrain alone (units ignored); unreachable when it cannot. Index x + y * width. With
// crowded, a tile flagged there costs crowdCost more to pass: the way around a crowd is preferred.
constexpr int crowdCost = 4;
std::vector<int> walkingDistances(const Board& board, const std::vector<int>& goals, UnitClass unitClass,
                                  const std::vector<char>* crowded = nullptr);

// Walking distances over the terrain alone (units ignored), in move points, to one goal tile for
// one unit class. The terrain never changes in a war (a captured building costs the same to enter),
// so the fields are kept for the whole war; the cache is emptied when it grows too big or the
// board is another.
class DistanceFields {
  public:
    // The move points a unit of the class pays to walk from each tile to the goal; unreachable when
    // it cannot. Index x + y * width.
    const std::vector<int>& to(const Board& board, int goalX, int goalY, UnitClass unitClass);
    int between(const Board& board, int fromX, int fromY, int goalX, int goalY, UnitClass unitClass) {
        return to(board, goalX, goalY, unitClass)[fromX + fromY * board.width()];
    }
    void clear() { fields_.clear(); }
    // How many fields were walked since the cache was made: the work the cache did not save.
    long walked() const { return walked_; }

  private:
    const Board* board_ = nullptr; // the board the fields were walked on
    std::unordered_map<int64_t, std::vector<int>> fields_;
    long walked_ = 0;
};

// The war into another: the cells (into a plain board of the same size, made when it has none or
// another size), units, money, day, everything the rules read, for playing it out without touching
// the war. A field added to War must be copied here too.
void copyWar(const War& from, War& to);

// Who stands where, one flag per cell.
std::vector<char> occupancy(const War& war);

// The walks a unit can still make this turn, by the step rule (stepCost) and the units standing in
// the way: the cheapest walk to every tile it can reach, with the steps back to its start.
class Walks {
  public:
    // A unit that may not move (no points, or a siege engine that has acted) only has its own tile.
    Walks(const War& war, const Unit& unit, const std::vector<char>& occupied);
    // The unit's own tile first, then every tile it can walk to and end on.
    const std::vector<int>& tiles() const { return tiles_; }
    int width() const { return width_; }
    bool reaches(int x, int y) const;
    // The steps from the start to (x, y), as Step commands, in order.
    std::vector<Command> stepsTo(int x, int y) const;

  private:
    // Index in the rectangle of the map around the start that a walk can stay in; -1 outside it.
    int local(int x, int y) const;
    int width_ = 0, height_ = 0, startX_ = 0, startY_ = 0;
    int left_ = 0, top_ = 0, boxWidth_ = 0, boxHeight_ = 0;
    std::vector<int> tiles_;
    std::vector<int> parent_; // per rectangle cell: the map tile it was entered from, -1 when not reached
};

// The enemy units that could strike each tile next turn, as a mask of their slots: each walks with
// its full move points from where it stands (a siege engine only shoots from where it stands).
class Threats {
  public:
    Threats() = default;
    Threats(const War& war, int enemy, const std::vector<char>& occupied);
    uint64_t at(int x, int y) const { return masks_.empty() ? 0 : masks_[x + y * width_]; }
    // The life points in money the enemies that threaten (x, y) would take off the unit there at
    // most, each striking once at its present life; never more than the unit is worth.
    int danger(const War& war, const Unit& unit, int x, int y) const;

  private:
    int width_ = 0, enemy_ = 1;
    std::vector<uint64_t> masks_;
};

// What a unit of the kind is worth at this life, in money.
inline int unitValue(int kind, int life) {
    return unitKinds[kind].price * life / 100;
}

// One strike looked at before it is made: the attacker standing on (x, y), the target where it is.
struct StrikeForecast {
    int damage = 0; // whole life points the strike takes
    bool kills = false;
    int answer = 0; // whole life points the answer takes off the attacker (0: no answer)
    int gain = 0;   // the strike's damage in money, at most the target's worth
    int loss = 0;   // the answer's damage in money, at most the attacker's worth
};
StrikeForecast forecastStrike(const War& war, const Unit& attacker, int x, int y, const Unit& target);

// Commands that select the unit, walk it to (x, y) and then do `last` (Attack, Park, ...).
void queueWalk(std::deque<Command>& queue, const Unit& unit, const Walks& walks, int x, int y,
               const Command& last);

// The tiles of one player's buildings, and of the buildings that player may take.
struct Buildings {
    std::vector<int> own;        // villages, barracks, castle of the player
    std::vector<int> barracks;   // the player's barracks
    std::vector<int> capturable; // neutral and enemy buildings, enemy castle included
    int ownCastle = -1, enemyCastle = -1;
};
Buildings buildingsOf(const War& war, int player);
