// The greedy baseline: the dearest unit, the blow worth the most, the shortest way to the enemy castle.
#include "ai/players.h"

#include "rules/fight.h"
#include "rules/reach.h"

// A new turn number resets the handled slots, the queue and the buy. plan comes back empty only
// once every slot is done and the buy has been tried, and then the turn ends; otherwise one queued
// command goes out per call, so each plan sees the war its earlier commands left.
Command PlanningBaseline::next(const War& war) {
    if (turnNumber(war) != turn_) {
        turn_ = turnNumber(war);
        done_.clear();
        queue_.clear();
        bought_ = false;
    }
    while (queue_.empty()) {
        plan(war);
        if (queue_.empty()) return Command::endTurn();
    }
    Command command = queue_.front();
    queue_.pop_front();
    return command;
}

void GreedyPlayer::plan(const War& war) {
    const int me = war.currentPlayer;
    const Board& board = *war.board;
    const int width = board.width();
    const Buildings buildings = buildingsOf(war, me);
    const std::vector<char> occupied = occupancy(war);
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = war.units[me][slot];
        // The slot is marked done before its choice is made, so a unit that gets no command is not
        // looked at again this turn.
        if (unit.alive != 1 || done_.count(slot)) continue;
        done_.insert(slot);
        if (unitMayCapture(war, unit)) {
            queue_.push_back(Command::select(unit.x, unit.y));
            queue_.push_back(Command::capture());
            return;
        }
        const Walks walks(war, unit, occupied);
        if (unit.acted == 0) {
            // A siege engine that moves cannot shoot: it strikes only from where it stands.
            Unit standing = unit;
            // With no move points Walks keeps only the start tile.
            if (unit.unitClass() == UnitClass::Siege) standing.movePoints = 0;
            const Walks strikes(war, standing, occupied);
            // The blow that does the most damage in money, from any tile of its walks.
            int bestGain = 0, bestTile = -1, bestTarget = -1;
            // Only a positive gain counts. A tie keeps the earlier tile and the lower enemy slot,
            // and the answer the unit would take back is not weighed.
            for (int tile : strikes.tiles()) {
                const int x = tile % width, y = tile / width;
                for (int enemySlot = 0; enemySlot < slotsPerPlayer; ++enemySlot) {
                    const Unit& enemy = war.units[me ^ 1][enemySlot];
                    if (!canStrike(unit, x, y, enemy)) continue;
                    const int gain = forecastStrike(war, unit, x, y, enemy).gain;
                    if (gain > bestGain) bestGain = gain, bestTile = tile, bestTarget = enemySlot;
                }
            }
            if (bestTarget >= 0) {
                const Unit& enemy = war.units[me ^ 1][bestTarget];
                queueWalk(queue_, unit, strikes, bestTile % width, bestTile / width,
                          Command::attack(enemy.x, enemy.y));
                return;
            }
        }
        if (walks.tiles().size() <= 1) continue;
        // A building it may take within its reach, else the tile nearest the enemy castle.
        int bestTile = -1, bestDistance = unreachable;
        // Only foot soldiers go for a building: the first capturable one in cell order that the
        // walk reaches beyond its own tile.
        if (unit.unitClass() == UnitClass::Foot)
            for (int tile : buildings.capturable)
                if (walks.reaches(tile % width, tile / width) && tile != walks.tiles().front()) {
                    bestTile = tile;
                    break;
                }
        if (bestTile < 0 && buildings.enemyCastle >= 0) {
            const std::vector<int>& field = fields_.to(board, buildings.enemyCastle % width,
                                                       buildings.enemyCastle / width, unit.unitClass());
            // The own tile comes first in the walk and wins ties, so a unit at distance 5 with no
            // tile nearer than 5 stays and gets no command.
            for (int tile : walks.tiles())
                if (field[tile] < bestDistance) bestDistance = field[tile], bestTile = tile;
        }
        if (bestTile < 0 || bestTile == walks.tiles().front()) continue;
        queueWalk(queue_, unit, walks, bestTile % width, bestTile / width, Command::park());
        return;
    }
    if (bought_) return;
    bought_ = true;
    // The dearest kind it can afford, at every free barracks while the money lasts.
    int money = war.money[me], freeSlots = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        freeSlots += war.units[me][slot].alive != 1;
    for (int tile : buildings.barracks) {
        if (occupied[tile]) continue;
        // With 2 free slots the first two free barracks buy, and the third ends the loop.
        if (freeSlots-- == 0) break;
        int dearest = -1;
        // The dearest allowed kind within the money wins, and the lower kind wins a tie. With 500
        // money and prices 300 and 400 it takes 400; with 100 left, the next barracks ends the
        // buying.
        for (int kind = 0; kind < unitKindCount; ++kind)
            if (((war.allowedUnits >> kind) & 1) && unitKinds[kind].price <= money &&
                (dearest < 0 || unitKinds[kind].price > unitKinds[dearest].price))
                dearest = kind;
        if (dearest < 0) break;
        money -= unitKinds[dearest].price;
        queue_.push_back(Command::select(tile % width, tile / width));
        queue_.push_back(Command::buy(dearest));
    }
}
