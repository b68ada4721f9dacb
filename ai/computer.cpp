// The computer opponent: each time it is asked, it plans the next thing worth doing (a capture, the
// best strike, a walk, a purchase) against the war as it stands, and hands out its commands one by one.
#include "ai/players.h"

#include "rules/fight.h"
#include "rules/reach.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Below this life a unit goes home to be patched up; on its own building it stays until it has
// this much again.
constexpr int retreatLife = 30;
constexpr int healedLife = 80;
// Enemies this close to the castle (along rows and columns) are a threat to it.
constexpr int castleWatch = 7;
// Rows of the army kept free to buy defenders in when the enemy comes near the castle.
constexpr int keptForDefence = 2;
// From this many units the army grows only by dear ones.
constexpr int grownArmy = 25;

int manhattan(int a, int b, int width) {
    return std::abs(a % width - b % width) + std::abs(a / width - b / width);
}

// Two rings of tiles around the enemy castle are kept free for the foot soldiers who take it.
bool besideEnemyCastle(int tile, const Buildings& buildings, int width) {
    return buildings.enemyCastle >= 0 && manhattan(tile, buildings.enemyCastle, width) <= 2;
}

// Whether a siege engine of the kind standing on the tile has an enemy within its range.
bool inFiringPosition(const War& war, int kind, int tile, int enemy) {
    const int width = war.board->width();
    for (const Unit& target : war.units[enemy])
        if (target.alive == 1 && inRange(kind, tile % width, tile / width, target.x, target.y)) return true;
    return false;
}

// How far the nearest enemy stands from (x, y), along rows and columns (unreachable when none is
// left); nearestTile, when given, receives where it stands (the first in slot order of the nearest).
int nearestEnemy(const War& war, int enemy, int x, int y, int* nearestTile = nullptr) {
    int nearest = unreachable;
    for (const Unit& target : war.units[enemy]) {
        if (target.alive != 1) continue;
        const int distance = std::abs(target.x - x) + std::abs(target.y - y);
        if (distance >= nearest) continue;
        nearest = distance;
        if (nearestTile) *nearestTile = target.x + target.y * war.board->width();
    }
    return nearest;
}

// What the player's sound units within the distance of the tile (along rows and columns) are worth.
int valueNear(const War& war, int player, int tile, int distance) {
    const int width = war.board->width();
    int value = 0;
    for (const Unit& unit : war.units[player])
        if (unit.alive == 1 && manhattan(unit.x + unit.y * width, tile, width) <= distance)
            value += unitValue(unit.kind, unit.life);
    return value;
}

// How many move points nearer an assault's foot soldiers count the enemy castle, besides a
// barracks' pull.
constexpr int assaultCastlePull = 16;

// How far round its castle the enemy's guard is counted, and our force gathering against it.
constexpr int castleGuard = 10;

} // namespace

ComputerStyle easyStyle() {
    ComputerStyle style;
    style.strikeDangerPercent = 0;
    style.walkDangerPercent = 0;
    style.retreats = false;
    style.focused = false;
    style.dearestPrice = unitKinds[Warrior].price;
    return style;
}

Command ComputerPlayer::next(const War& war) {
    if (turnNumber(war) != turn_) beginTurn(war);
    for (;;) {
        while (queue_.empty()) {
            if (!(planCapture(war) || planAttack(war) || planMove(war) || planBuy(war)))
                return Command::endTurn();
        }
        Command command = queue_.front();
        queue_.pop_front();
        // The plan was made for the war as it stood; should the war have come out otherwise
        // meanwhile (the screen driving it might do more than the rules), the rest of the plan is
        // dropped instead of asking for what would be refused.
        if (checkCommand(war, command)) return command;
        queue_.clear();
        ++droppedInWar_;
        if (++dropped_ > refusalsPerTurnLimit / 2) return Command::endTurn();
    }
}

void ComputerPlayer::beginTurn(const War& war) {
    turn_ = turnNumber(war);
    me_ = war.currentPlayer;
    done_.clear();
    claimed_.clear();
    queue_.clear();
    threats_ = Threats(war, me_ ^ 1, occupancy(war));
    buildingsStale_ = true;
    strikesFound_ = false;
    dropped_ = 0;
    std::fill(std::begin(chasers_), std::end(chasers_), 0);
    const int mine = armyValue(war, me_), theirs = armyValue(war, me_ ^ 1);
    ahead_ = mine > theirs + theirs / 4;
    standOff_ = riddenOffAcrossWater(war);
    massed_ = castleHeld_ = false;
    guarding_ = style_.guardsCastle && footSoldierAtTheGate(war);
    if (style_.assault || style_.siege) {
        const int castle = buildingsOf(war, me_).enemyCastle;
        castleHeld_ = castle >= 0 && valueNear(war, me_ ^ 1, castle, castleGuard) > 0;
        massed_ = massedAgainstCastle(war, me_);
    }
}

bool massedAgainstCastle(const War& war, int player) {
    const int castle = buildingsOf(war, player).enemyCastle;
    if (castle < 0) return false;
    // Half as much again as the guard, and something of our own there.
    const int guard = valueNear(war, player ^ 1, castle, castleGuard);
    const int near = valueNear(war, player, castle, castleGuard + 4);
    return near > 0 && 2 * near >= 3 * guard;
}

// Whether our riders stand near enemies they could only get at the long way round: a river
// between the armies that only a bridge crosses, most often one held or crowded. Three such riders
// are enough.
bool ComputerPlayer::riddenOffAcrossWater(const War& war) {
    const Board& board = *war.board;
    const int width = board.width();
    int barred = 0;
    for (const Unit& rider : war.units[me_]) {
        if (rider.alive != 1 || rider.unitClass() != UnitClass::Mounted) continue;
        int nearest = -1;
        const int nearestDistance = nearestEnemy(war, me_ ^ 1, rider.x, rider.y, &nearest);
        if (nearestDistance > 4) continue;
        const int walk = fields_->between(board, nearest % width, nearest / width, rider.x, rider.y, UnitClass::Mounted);
        if (walk >= nearestDistance + 3 && ++barred >= 3) return true;
    }
    return false;
}

// A foot soldier standing on a building it may take takes it; the enemy castle first.
bool ComputerPlayer::planCapture(const War& war) {
    int best = -1;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = war.units[me_][slot];
        if (done_.count(slot) || !unitMayCapture(war, unit)) continue;
        if (best < 0 || war.board->tileAt(unit.x, unit.y) == BlueCastle - me_) best = slot;
    }
    if (best < 0) return false;
    const Unit& unit = war.units[me_][best];
    done_.insert(best);
    queue_.push_back(Command::select(unit.x, unit.y));
    queue_.push_back(Command::capture());
    buildingsStale_ = true;
    return true;
}

const Buildings& ComputerPlayer::buildings(const War& war) {
    if (buildingsStale_) buildings_ = buildingsOf(war, me_);
    buildingsStale_ = false;
    return buildings_;
}

// The strike worth the most over all units and all tiles they can strike from: damage in money
// taken minus the answer's, more for a kill, much more for an enemy taking one of our buildings.
// The strikes are looked for once a turn; before one is made it is worked out again against the war
// as it stands then, and put back in line when it has become worth less than the next.
bool ComputerPlayer::planAttack(const War& war) {
    const int width = war.board->width();
    const std::vector<char> occupied = occupancy(war);
    if (!strikesFound_) {
        strikesFound_ = true;
        strikes_.clear();
        for (int slot = 0; slot < slotsPerPlayer; ++slot)
            for (int enemySlot = 0; enemySlot < slotsPerPlayer; ++enemySlot) {
                PlannedStrike strike = bestStrike(war, slot, enemySlot, occupied, nullptr);
                if (strike.score > 0) strikes_.push_back(strike);
            }
    }
    while (!strikes_.empty()) {
        // Unfocused, each unit in turn makes its own best strike, whatever the others could do: the
        // strikes are in the order of the units' slots.
        const int striker = strikes_.front().slot;
        auto best = strikes_.begin();
        for (auto strike = strikes_.begin(); strike != strikes_.end(); ++strike)
            if ((style_.focused || strike->slot == striker) && strike->score > best->score) best = strike;
        const PlannedStrike planned = *best;
        strikes_.erase(best);
        std::unique_ptr<Walks> walks;
        const PlannedStrike now = bestStrike(war, planned.slot, planned.target, occupied, &walks);
        if (now.score <= 0) continue;
        int nextScore = 0;
        for (const PlannedStrike& other : strikes_)
            nextScore = std::max(nextScore, other.score);
        if (style_.focused && now.score < nextScore) {
            strikes_.push_back(now);
            continue;
        }
        const Unit& unit = war.units[me_][now.slot];
        const Unit& enemy = war.units[me_ ^ 1][now.target];
        done_.insert(now.slot);
        queueWalk(queue_, unit, *walks, now.tile % width, now.tile / width,
                  Command::attack(enemy.x, enemy.y));
        return true;
    }
    return false;
}

ComputerPlayer::PlannedStrike ComputerPlayer::bestStrike(const War& war, int slot, int target,
                                                         const std::vector<char>& occupied,
                                                         std::unique_ptr<Walks>* keepWalks) {
    PlannedStrike best{slot, target, -1, 0};
    const Board& board = *war.board;
    const int width = board.width();
    const Unit& unit = war.units[me_][slot];
    const Unit& enemy = war.units[me_ ^ 1][target];
    if (unit.alive != 1 || unit.acted != 0 || done_.count(slot) || enemy.alive != 1) return best;
    // A siege engine that moves cannot shoot: it strikes only from where it stands.
    Unit standing = unit;
    if (unit.unitClass() == UnitClass::Siege) standing.movePoints = 0;
    // The castle's guard strikes only from the castle.
    if (guarding_ && board.tileAt(unit.x, unit.y) == RedCastle + me_) standing.movePoints = 0;
    const int reach = standing.movePoints + unitKinds[unit.kind].maxRange;
    if (std::abs(enemy.x - unit.x) + std::abs(enemy.y - unit.y) > reach) return best;
    auto walks = std::make_unique<Walks>(war, standing, occupied);
    const Buildings& buildings = this->buildings(war);
    // A hurt unit strikes warily, on its way home; one that never goes home fights on.
    const bool weak = unit.life <= retreatLife && style_.retreats;
    const int code = board.tileAt(enemy.x, enemy.y);
    for (int tile : walks->tiles()) {
        const int x = tile % width, y = tile / width;
        if (!canStrike(unit, x, y, enemy)) continue;
        const bool moved = tile != walks->tiles().front();
        if (moved && unit.unitClass() != UnitClass::Foot && besideEnemyCastle(tile, buildings, width) &&
            !(style_.assault && massed_ && tile != buildings.enemyCastle))
            continue;
        const StrikeForecast forecast = forecastStrike(war, unit, x, y, enemy);
        if (weak && !forecast.kills && (moved || forecast.loss > 0)) continue;
        // Clearly the stronger, it trades more freely.
        int score = forecast.gain - forecast.loss * style_.answerPercent / (ahead_ ? 200 : 100);
        if (forecast.kills && style_.focused) score += unitValue(enemy.kind, enemy.life) / 2 + 300;
        if (code == RedCastle + me_)
            score += 20000;
        else if (code == BlueCastle - me_)
            score += 2000; // it keeps our foot soldiers off the castle they came to take
        else if (style_.focused && enemy.unitClass() == UnitClass::Foot && ownedBy(code, me_))
            score += 3000;
        else if (style_.focused && enemy.unitClass() == UnitClass::Foot && buildings.ownCastle >= 0 &&
                 manhattan(enemy.x + enemy.y * width, buildings.ownCastle, width) <= castleWatch)
            score += 2000; // on its way to take the castle
        // What standing there afterwards may cost, lightly: the strike is the point.
        Unit after = unit;
        after.life -= forecast.answer;
        if (after.life > 0 && moved) score -= threats_.danger(war, after, x, y) * style_.strikeDangerPercent / 100;
        if (score > best.score) best.score = score, best.tile = tile;
    }
    if (keepWalks) *keepWalks = std::move(walks);
    return best;
}

bool ComputerPlayer::goalOccupiedByEnemy(const War& war, int goal) const {
    int player, slot;
    const int width = war.board->width();
    return findUnitAt(war, goal % width, goal / width, player, slot) && player != me_;
}

// Where a unit is headed: home for repair when hurt, a building to take for a foot soldier, an
// enemy near the castle, else the nearest enemy, else the enemy castle. -1: it stays.
int ComputerPlayer::moveGoal(const War& war, const Unit& unit, const Buildings& buildings,
                             const std::vector<char>& occupied, bool mayRetreat) {
    const Board& board = *war.board;
    const int width = board.width();
    const int here = unit.x + unit.y * width;
    const UnitClass unitClass = unit.unitClass();
    auto walkDistance = [&](int tile) {
        return fields_->between(board, unit.x, unit.y, tile % width, tile / width, unitClass);
    };

    const bool onOwnBuilding = ownedBy(board.tileAt(unit.x, unit.y), me_);
    if (style_.retreats && onOwnBuilding && unit.life < healedLife && war.money[me_] >= unitKinds[unit.kind].repairPrice)
        return -1;
    if (mayRetreat && unit.life <= retreatLife) {
        int best = -1, bestDistance = unreachable;
        for (int tile : buildings.own) {
            if ((occupied[tile] && tile != here) || claimed_.count(tile)) continue;
            const int distance = walkDistance(tile);
            if (distance < bestDistance) best = tile, bestDistance = distance;
        }
        if (best >= 0) {
            claimed_.insert(best);
            return best;
        }
    }

    // Enemies at the gate come first for those near enough to help.
    int threat = -1, threatDistance = unreachable;
    if (buildings.ownCastle >= 0)
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            const Unit& enemy = war.units[me_ ^ 1][slot];
            if (enemy.alive != 1) continue;
            const int tile = enemy.x + enemy.y * width;
            if (manhattan(tile, buildings.ownCastle, width) > castleWatch) continue;
            const int distance = manhattan(tile, here, width);
            if (distance < threatDistance) threat = tile, threatDistance = distance;
        }
    if (threat >= 0 && threatDistance <= 2 * unitKinds[unit.kind].movePoints) return threat;

    // In an assault, once the force near the enemy castle outweighs its guard, the riders and
    // engines go in too, to break it.
    if (style_.assault && massed_ && unitClass != UnitClass::Foot && buildings.enemyCastle >= 0 &&
        (!occupied[buildings.enemyCastle] || buildings.enemyCastle == here ||
         goalOccupiedByEnemy(war, buildings.enemyCastle)))
        return buildings.enemyCastle;

    if (unitClass == UnitClass::Foot) {
        // The nearest few by the crow's way, then the real walk; the enemy castle and barracks
        // count as nearer.
        std::vector<std::pair<int, int>> nearest;
        for (int tile : buildings.capturable) {
            if ((occupied[tile] && tile != here) || claimed_.count(tile)) continue;
            nearest.push_back({manhattan(tile, here, width), tile});
        }
        std::sort(nearest.begin(), nearest.end());
        if (nearest.size() > 4) nearest.resize(4);
        // The castle is everyone's goal: whoever gets there first takes it.
        if (buildings.enemyCastle >= 0 && (!occupied[buildings.enemyCastle] || buildings.enemyCastle == here))
            nearest.push_back({0, buildings.enemyCastle});
        int best = -1, bestScore = unreachable;
        for (const auto& [crow, tile] : nearest) {
            int distance = walkDistance(tile);
            if (distance >= unreachable) continue;
            // A barracks sells a unit every turn: it, too, is worth a longer walk.
            const int code = board.tileAt(tile % width, tile / width);
            if (tile == buildings.enemyCastle || code == NeutralBarracks || code == BlueBarracks - me_) distance -= 8;
            // In an assault the castle is worth a much longer walk than any building.
            if (style_.assault && tile == buildings.enemyCastle) distance -= assaultCastlePull;
            if (distance < bestScore) best = tile, bestScore = distance;
        }
        if (best >= 0) {
            if (best != buildings.enemyCastle) claimed_.insert(best);
            return best;
        }
    }

    // The nearest enemy that not already enough of ours are after; four can stand around one.
    int nearestEnemy = -1, enemyDistance = unreachable;
    for (int pass = 0; pass < 2 && nearestEnemy < 0; ++pass)
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            const Unit& enemy = war.units[me_ ^ 1][slot];
            if (enemy.alive != 1 || (pass == 0 && chasers_[slot] >= 4)) continue;
            const int tile = enemy.x + enemy.y * width;
            const int distance = manhattan(tile, here, width);
            if (distance < enemyDistance) nearestEnemy = tile, enemyDistance = distance;
        }
    if (nearestEnemy >= 0) {
        int player, slot;
        if (findUnitAt(war, nearestEnemy % width, nearestEnemy / width, player, slot)) chasers_[slot] += 1;
        return nearestEnemy;
    }
    // With no enemy left to fight, only foot soldiers have anywhere to go.
    return unitClass == UnitClass::Foot ? buildings.enemyCastle : -1;
}

// One unit's walk toward its goal: the tile of its walks nearest the goal, kept out of the enemy's
// reach when what it would risk there outweighs the way it makes.
bool ComputerPlayer::planMove(const War& war) {
    const int width = war.board->width();
    if (style_.guardsCastle && planCastleGuard(war)) return true;
    // Foot soldiers walk first, so that the others do not stand in the way to the buildings.
    for (int pass = 0; pass < 2; ++pass)
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            const Unit& unit = war.units[me_][slot];
            if (unit.alive != 1 || done_.count(slot) || unit.movePoints <= 0) continue;
            if ((unit.unitClass() == UnitClass::Foot) != (pass == 0)) continue;
            if (unit.unitClass() == UnitClass::Siege && unit.acted) continue;
            done_.insert(slot);
            const Buildings& buildings = this->buildings(war);
            const std::vector<char> occupied = occupancy(war);
            const Walks walks(war, unit, occupied);
            if (walks.tiles().size() <= 1) return true;
            const int here = walks.tiles().front();
            const bool hurt = unit.life <= retreatLife && style_.retreats;
            int goal = moveGoal(war, unit, buildings, occupied, hurt);
            if (goal < 0) return true;
            int best = bestWalkEnd(war, unit, goal, hurt, walks, buildings, occupied);
            // Hurt, but with no way home this turn (a bridge or a pass crowded by its own): it
            // fights on rather than stand in the way of those behind it, and lets go of the tile it
            // claimed, so that another hurt unit may go there.
            if (hurt && best == here && goal != here) {
                claimed_.erase(goal);
                goal = moveGoal(war, unit, buildings, occupied, false);
                if (goal < 0) return true;
                best = bestWalkEnd(war, unit, goal, false, walks, buildings, occupied);
            }
            // No nearer the building it claimed (its own army crowds the way): it lets go of it,
            // so that another foot soldier may head there. Only its own claim can be its goal.
            if (best < 0 || best == here) {
                if (goal != here) claimed_.erase(goal);
                return true;
            }
            queueWalk(queue_, unit, walks, best % width, best / width, Command::park());
            return true;
        }
    return false;
}

bool ComputerPlayer::footSoldierAtTheGate(const War& war) {
    const Board& board = *war.board;
    const int castle = buildings(war).ownCastle;
    if (castle < 0) return false;
    for (const Unit& enemy : war.units[me_ ^ 1])
        if (enemy.alive == 1 && enemy.unitClass() == UnitClass::Foot &&
            fields_->between(board, enemy.x, enemy.y, castle % board.width(), castle / board.width(),
                             UnitClass::Foot) <= unitKinds[enemy.kind].movePoints)
            return true;
    return false;
}

bool ComputerPlayer::planCastleGuard(const War& war) {
    if (!footSoldierAtTheGate(war)) return false;
    const int width = war.board->width();
    const int castle = buildings(war).ownCastle;
    const int castleX = castle % width, castleY = castle / width;
    int player, slot;
    if (findUnitAt(war, castleX, castleY, player, slot)) {
        // Ours stays on guard; the enemy's is for the strikes.
        if (player == me_) done_.insert(slot);
        return false;
    }
    // The strongest that can get there this turn; an engine, which cannot answer a blow from next
    // to it, only when nobody else can.
    const std::vector<char> occupied = occupancy(war);
    int best = -1;
    long bestValue = 0;
    std::unique_ptr<Walks> bestWalks;
    for (int candidate = 0; candidate < slotsPerPlayer; ++candidate) {
        const Unit& unit = war.units[me_][candidate];
        if (unit.alive != 1 || done_.count(candidate) || unit.movePoints <= 0) continue;
        if (unit.unitClass() == UnitClass::Siege && unit.acted) continue;
        if (std::abs(unit.x - castleX) + std::abs(unit.y - castleY) > unit.movePoints) continue;
        auto walks = std::make_unique<Walks>(war, unit, occupied);
        if (!walks->reaches(castleX, castleY)) continue;
        long value = unitValue(unit.kind, unit.life);
        if (unit.unitClass() == UnitClass::Siege) value -= 1L << 30;
        if (best < 0 || value > bestValue) best = candidate, bestValue = value, bestWalks = std::move(walks);
    }
    if (best < 0) return false;
    done_.insert(best);
    queueWalk(queue_, war.units[me_][best], *bestWalks, castleX, castleY, Command::park());
    return true;
}

// The tile of the unit's walks it had best end on, on its way to the goal; -1 when none leads
// there.
int ComputerPlayer::bestWalkEnd(const War& war, const Unit& unit, int goal, bool goingHome, const Walks& walks,
                                const Buildings& buildings, const std::vector<char>& occupied) {
    const Board& board = *war.board;
    const int width = board.width();
    // A foot soldier on its way to a building looks for the way around its own crowd.
    std::vector<int> aroundCrowd;
    if (unit.unitClass() == UnitClass::Foot && !goalOccupiedByEnemy(war, goal)) {
        std::vector<char> crowded = occupied;
        crowded[unit.x + unit.y * width] = 0;
        aroundCrowd = walkingDistances(board, {goal}, UnitClass::Foot, &crowded);
    }
    const std::vector<int>& field =
        aroundCrowd.empty() ? fields_->to(board, goal % width, goal / width, unit.unitClass()) : aroundCrowd;
    const bool siege = unit.unitClass() == UnitClass::Siege;
    const int stepWeight = std::max(60, unitKinds[unit.kind].price / 25);
    int dangerPercent = goingHome || (siege && style_.walkDangerPercent > 0)
                            ? 100
                            : style_.walkDangerPercent / (ahead_ ? 3 : 1);
    // Gathering for an assault, the army waits out of the guard's reach; massed, it goes in.
    const bool assaulting = style_.assault && !goingHome && goal == buildings.enemyCastle;
    if (assaulting) dangerPercent = massed_ ? style_.walkDangerPercent / 3 : std::max(dangerPercent, 150);
    const bool enemyAtGoal = goalOccupiedByEnemy(war, goal);
    // In a stand-off across water a rider keeps off the tiles near the enemy that the enemy
    // cannot get at: they are the siege engines' to shoot from.
    const bool makeWay = standOff_ && unit.unitClass() == UnitClass::Mounted && !goingHome;
    long bestScore = 0;
    int best = -1;
    for (int tile : walks.tiles()) {
        int distance = field[tile];
        if (distance >= unreachable) continue;
        const int code = board.tileAt(tile % width, tile / width);
        // Others than foot soldiers leave the buildings to take free for those who can.
        if (unit.unitClass() != UnitClass::Foot &&
            (capturableBy(me_, code) ||
             (besideEnemyCastle(tile, buildings, width) && !(assaulting && massed_))))
            continue;
        // A siege engine wants its target at the far end of its range, not next to it; a tile from
        // which it can shoot at any enemy next turn is where it wants to be, even across water the
        // enemy would have to walk round.
        if (siege && assaulting && !enemyAtGoal && inFiringPosition(war, unit.kind, tile, me_ ^ 1))
            distance = 0;
        if (siege && enemyAtGoal) {
            const int range = manhattan(tile, goal, width);
            distance = std::max(0, distance - unitKinds[unit.kind].maxRange);
            if (range < unitKinds[unit.kind].minRange) distance += 4;
            if (distance > 0 && inFiringPosition(war, unit.kind, tile, me_ ^ 1)) distance = 0;
        }
        long score = -static_cast<long>(distance) * stepWeight;
        Unit there = unit;
        score -= static_cast<long>(threats_.danger(war, there, tile % width, tile / width)) * dangerPercent / 100;
        if (makeWay && !threats_.at(tile % width, tile / width))
            score -= 3L * stepWeight * std::max(0, 6 - nearestEnemy(war, me_ ^ 1, tile % width, tile / width));
        if (code == RedBarracks + me_ && !goingHome) score -= 400; // the barracks stays free to buy at
        if (goingHome && ownedBy(code, me_)) score += 5000;
        score += static_cast<long>(random_() % static_cast<unsigned>(stepWeight / 2 + 1));
        if (best < 0 || score > bestScore) bestScore = score, best = tile;
    }
    return best;
}

// The kind to buy: foot soldiers while there are buildings to take, else the kind that trades best
// against the enemy's army (what it would take off them less what they would take off it), among
// those the money allows at every free barracks.
int ComputerPlayer::chooseKind(const War& war, int barracks) {
    const Buildings& buildings = this->buildings(war);
    auto allowed = [&](int kind) { return ((war.allowedUnits >> kind) & 1) != 0; };
    const int money = war.money[me_];
    int foot = 0, units = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = war.units[me_][slot];
        if (unit.alive != 1) continue;
        ++units;
        foot += unit.unitClass() == UnitClass::Foot;
    }
    int freeBarracks = 0;
    for (int tile : buildings.barracks) {
        int player, slot;
        freeBarracks += !findUnitAt(war, tile % war.board->width(), tile / war.board->width(), player, slot);
    }
    const int budget = money / std::max(1, freeBarracks);
    // Each barracks sells one unit a turn: when the money allows more than a cheap one at each,
    // the army grows by strength, with a couple of foot soldiers kept for the buildings.
    const bool rich = budget >= unitKinds[Cataphract].price;
    int wantFoot = std::min(8, 2 + static_cast<int>(buildings.capturable.size()) / 2);
    if (rich) wantFoot = std::min(wantFoot, 6);
    // The rows hold fifty units: room is kept for the foot soldiers who take buildings.
    const bool roomOnlyForFoot = units - foot >= slotsPerPlayer - wantFoot;
    // With the enemy at the door, a fighter comes first.
    bool besieged = false, onlyFootAtDoor = true;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = war.units[me_ ^ 1][slot];
        if (enemy.alive != 1 ||
            manhattan(enemy.x + enemy.y * war.board->width(), barracks, war.board->width()) > castleWatch)
            continue;
        besieged = true;
        onlyFootAtDoor = onlyFootAtDoor && enemy.unitClass() == UnitClass::Foot;
    }
    // Besieged by foot soldiers alone, the foot soldiers it still wants are warriors: they fight at
    // the gate and can go on to take buildings where riders cannot pass.
    if (foot < wantFoot && besieged && onlyFootAtDoor && allowed(Warrior) && money >= unitKinds[Warrior].price) return Warrior;
    if ((foot < wantFoot && !besieged) || roomOnlyForFoot) {
        if (allowed(Warrior) && money >= unitKinds[Warrior].price && (units >= 2 || rich)) return Warrior;
        if (allowed(Militia) && money >= unitKinds[Militia].price) return Militia;
        if (allowed(Warrior) && money >= unitKinds[Warrior].price) return Warrior;
        if (roomOnlyForFoot) return -1;
    }
    // The rows hold fifty units: a big army only grows by dear ones, and saves up for them.
    const int cheapest = units < 12 ? 0 : units < grownArmy ? unitKinds[Warrior].price : unitKinds[Catapult].price;
    // Against no army yet, a guess: warriors.
    int enemyKinds[unitKindCount] = {};
    int enemies = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& enemy = war.units[me_ ^ 1][slot];
        if (enemy.alive == 1) ++enemyKinds[enemy.kind], ++enemies;
    }
    if (enemies == 0) enemyKinds[Warrior] = enemies = 1;
    // A castle held by a guard: trebuchets, which outreach the catapults that may stand there.
    if (style_.siege && castleHeld_ && units >= grownArmy &&
        style_.dearestPrice >= unitKinds[Trebuchet].price) {
        if (allowed(Trebuchet) && budget >= unitKinds[Trebuchet].price) return Trebuchet;
    }
    // Riders held off across water: engines that shoot over it, the farthest-reaching first.
    if (standOff_ && units >= grownArmy && style_.dearestPrice >= unitKinds[Trebuchet].price) {
        if (allowed(Trebuchet) && money >= unitKinds[Trebuchet].price) return Trebuchet;
        if (allowed(Catapult) && money >= unitKinds[Catapult].price) return Catapult;
    }
    int best = -1;
    long bestScore = 0;
    for (int pass = 0; pass < 2 && best < 0; ++pass)
        for (int kind = 0; kind < unitKindCount; ++kind) {
            const int price = unitKinds[kind].price;
            if (!allowed(kind) || price > money || price > style_.dearestPrice ||
                (price < cheapest && style_.dearestPrice >= cheapest) || (pass == 0 && price > budget))
                continue;
            long value = 0, risk = 0;
            for (int other = 0; other < unitKindCount; ++other) {
                value += static_cast<long>(enemyKinds[other] * baseDamage[kind][other] *
                                           unitKinds[other].price / 100);
                risk += static_cast<long>(enemyKinds[other] * baseDamage[other][kind] * price / 100);
            }
            const long score = (value - risk * 6 / 10) / enemies;
            if (best < 0 || score > bestScore) best = kind, bestScore = score;
        }
    return best;
}

// One purchase at a free barracks, when the money and the slots allow.
bool ComputerPlayer::planBuy(const War& war) {
    int units = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        units += war.units[me_][slot].alive == 1;
    const Buildings& buildings = this->buildings(war);
    const int width = war.board->width();
    // The last rows are kept free for defenders, bought when the enemy comes near the castle: the
    // army may be far away by then. Defenders, and anything bought with an enemy at the gate, are
    // bought at the barracks nearest the castle; else the barracks nearest the enemy castle sells
    // first, as what it sells has the least way to go.
    bool castleThreatened = false, enemyAtGate = false;
    for (const Unit& enemy : war.units[me_ ^ 1]) {
        if (enemy.alive != 1 || buildings.ownCastle < 0) continue;
        const int distance = manhattan(enemy.x + enemy.y * width, buildings.ownCastle, width);
        // A foot soldier, who could take the castle, is watched from twice as far.
        castleThreatened = castleThreatened ||
                           distance <= (enemy.unitClass() == UnitClass::Foot ? 2 * castleWatch : castleWatch);
        enemyAtGate = enemyAtGate || distance <= castleWatch;
    }
    if (units >= (castleThreatened ? slotsPerPlayer : slotsPerPlayer - keptForDefence)) return false;
    std::vector<int> barracks = buildings.barracks;
    const bool defender = units >= slotsPerPlayer - keptForDefence;
    const int towards = enemyAtGate || defender ? buildings.ownCastle : buildings.enemyCastle;
    if (towards >= 0)
        std::stable_sort(barracks.begin(), barracks.end(), [&](int a, int b) {
            return manhattan(a, towards, width) < manhattan(b, towards, width);
        });
    for (int tile : barracks) {
        int player, slot;
        if (findUnitAt(war, tile % width, tile / width, player, slot)) continue;
        const int kind = chooseKind(war, tile);
        if (kind < 0) return false;
        queue_.push_back(Command::select(tile % width, tile / width));
        queue_.push_back(Command::buy(kind));
        return true;
    }
    return false;
}
