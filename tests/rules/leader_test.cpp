// The side ahead at the end of a war, worked out by hand on a small board.
#include "rules/leader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Piece {
    int player, kind, life;
};

// A 20 x 11 grassland war at 1000 a building: red's castle at (1, 5), blue's at (18, 5), the
// villages given to blue, and the units placed along rows 2 and 3 (a unit at life 0 has died).
War warOf(int blueVillages, std::initializer_list<Piece> pieces) {
    War war;
    war.income = 1000;
    war.board = std::make_unique<Board>();
    war.board->allocateTiles(20, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 20; ++x)
            war.board->setTile(x, y, Grassland);
    war.board->setTile(1, 5, RedCastle);
    war.board->setTile(18, 5, BlueCastle);
    for (int v = 0; v < blueVillages; ++v)
        war.board->setTile(10, v, BlueVillage);
    for (int k = 0; k < unitKindCount; ++k)
        war.unitCost[k] = unitKinds[k].price;
    int slot[2] = {0, 0};
    for (const Piece& piece : pieces) {
        Unit& unit = war.units[piece.player][slot[piece.player]];
        unit.spawn(slot[piece.player]++, 2 + piece.player, piece.kind, piece.player);
        unit.life = piece.life;
        if (piece.life == 0) unit.kill();
    }
    return war;
}
} // namespace

// Each building counts for ten days of its income (10000 here), each unit for its price at its life.
TEST(Leader, ArmyAndBuildingsWorkedOutByHand) {
    const struct {
        const char* name;
        War war;
        long red, blue;
        int leader;
    } cases[] = {
        // red: warrior 3000 + castle 10000; blue: militia 1000 + castle 10000.
        {"the larger army", warOf(0, {{0, Warrior, 100}, {1, Militia, 100}}), 13000, 11000, 0},
        // red: knight at half life 8000 + castle; blue: cataphract 7000 + castle and two villages.
        {"two villages over a larger army", warOf(2, {{0, Knight, 50}, {1, Cataphract, 100}}), 18000, 37000,
         1},
        // red: cataphract 7000 + castle; blue: warrior 3000, militia 1000, catapult at half life 3000
        // + castle.
        {"even", warOf(0, {{0, Cataphract, 100}, {1, Warrior, 100}, {1, Militia, 100}, {1, Catapult, 50}}),
         17000, 17000, -1},
        // blue's dead knight is worth nothing: red's militia 1000 + castle against the castle alone.
        {"a dead unit", warOf(0, {{0, Militia, 100}, {1, Knight, 0}}), 11000, 10000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(standingOf(c.war, 0), c.red);
        EXPECT_EQ(standingOf(c.war, 1), c.blue);
        EXPECT_EQ(leaderOf(c.war), c.leader);
    }
}

// Money in hand does not count, and a war a castle's fall ended is led by its winner.
TEST(Leader, MoneyDoesNotCountAndTheWinnerLeads) {
    War war = warOf(0, {{0, Warrior, 100}, {1, Militia, 100}});
    war.money[1] = 50000;
    EXPECT_EQ(leaderOf(war), 0);
    war.winner = 1;
    EXPECT_EQ(leaderOf(war), 1);
}
