// The rush baseline: every barracks buys Militia, and each marches the shortest way to the enemy
// castle and takes it. It strikes nobody.
#include "ai/players.h"

#include "rules/reach.h"

// Queues at most one unit's go per call and returns, so it is called again once that queue is used
// up; buying waits until every unit has had its go, and happens once a turn.
void RushPlayer::plan(const War& war) {
    const int me = war.currentPlayer;
    const Board& board = *war.board;
    const int width = board.width();
    const Buildings buildings = buildingsOf(war, me);
    const std::vector<char> occupied = occupancy(war);
    // With no enemy castle nothing is queued, and the turn ends.
    if (buildings.enemyCastle < 0) return;
    const std::vector<int>& field =
        fields_.to(board, buildings.enemyCastle % width, buildings.enemyCastle / width, UnitClass::Foot);
    for (int slot = 0; slot < slotsPerPlayer; ++slot) {
        const Unit& unit = war.units[me][slot];
        if (unit.alive != 1 || done_.count(slot)) continue;
        // Marked done before anything is decided, so a unit that cannot get nearer is not tried
        // again this turn.
        done_.insert(slot);
        if (unit.x + unit.y * width == buildings.enemyCastle && unitMayCapture(war, unit)) {
            queue_.push_back(Command::select(unit.x, unit.y));
            queue_.push_back(Command::capture());
            return;
        }
        const Walks walks(war, unit, occupied);
        // Only a strictly smaller distance replaces the first walk tile; if nothing beats it, this
        // unit queues nothing and the next slot is tried.
        int bestTile = walks.tiles().front(), bestDistance = field[bestTile];
        for (int tile : walks.tiles())
            if (field[tile] < bestDistance) bestDistance = field[tile], bestTile = tile;
        if (bestTile == walks.tiles().front()) continue;
        queueWalk(queue_, unit, walks, bestTile % width, bestTile / width, Command::park());
        return;
    }
    if (bought_) return;
    bought_ = true;
    // freeSlots is the number of dead slots, the most units that can be bought. With 2 free slots,
    // 3 empty barracks and money for 3, the third pass finds freeSlots at 0 and stops after 2
    // buys.
    int money = war.money[me], freeSlots = 0;
    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        freeSlots += war.units[me][slot].alive != 1;
    if (!((war.allowedUnits >> Militia) & 1)) return;
    for (int tile : buildings.barracks) {
        // An occupied barracks is skipped without using up a slot or money.
        if (occupied[tile]) continue;
        if (freeSlots-- == 0 || money < unitKinds[Militia].price) break;
        money -= unitKinds[Militia].price;
        queue_.push_back(Command::select(tile % width, tile / width));
        queue_.push_back(Command::buy(Militia));
    }
}
