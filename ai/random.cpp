// The random baseline: any command a person could give at that moment, as the dice fall.
#include "ai/players.h"

#include "rules/reach.h"

Command RandomPlayer::next(const War& war) {
    if (turnNumber(war) != turn_) {
        turn_ = turnNumber(war);
        given_ = 0;
    }
    // Enough commands for a turn's worth of moves; then, or now and then by chance, the turn ends.
    if (++given_ > 80 || random_() % 40 == 0) return Command::endTurn();
    const int me = war.currentPlayer;
    const Board& board = *war.board;
    for (int attempt = 0; attempt < 20; ++attempt) {
        Command command = Command::endTurn();
        switch (random_() % 6) {
        case 0: { // one of its own units, or one of its barracks to buy at
            const Unit& unit = war.units[me][random_() % slotsPerPlayer];
            if (unit.alive == 1) {
                command = Command::select(unit.x, unit.y);
            } else {
                const Buildings buildings = buildingsOf(war, me);
                if (buildings.barracks.empty()) continue;
                const int tile = buildings.barracks[random_() % buildings.barracks.size()];
                command = Command::select(tile % board.width(), tile / board.width());
            }
            break;
        }
        case 1:
        case 2: {
            static constexpr int directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            const auto& direction = directions[random_() % 4];
            command = Command::step(direction[0], direction[1]);
            break;
        }
        case 3: { // an enemy in the selected unit's range
            const Unit& enemy = war.units[me ^ 1][random_() % slotsPerPlayer];
            if (enemy.alive != 1) continue;
            command = Command::attack(enemy.x, enemy.y);
            break;
        }
        case 4:
            command = Command::capture();
            break;
        case 5:
            command = Command::buy(static_cast<int>(random_() % unitKindCount));
            break;
        }
        if (checkCommand(war, command)) return command;
    }
    return Command::endTurn();
}
