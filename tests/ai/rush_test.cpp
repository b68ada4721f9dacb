// The rush baseline the computer is measured against: militia bought at every free barracks each
// turn, marched the shortest way to the enemy castle to take it.
#include "ai/headless.h"
#include "ai/plan.h"
#include "ai/players.h"
#include "small_war.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class RushTest : public SmallWarTest {};

// Three red barracks, the middle one held by a red warrior that has had its go; money for more
// than two militia. The turn is a Militia at each of the two free barracks, and nothing else.
TEST_F(RushTest, ItsTurnBuysAMilitiaAtEachFreeBarracks) {
    beginSmallWar(10000);
    war.board->setTile(19, 5, BlueCastle);
    for (int y : {1, 5, 9})
        war.board->setTile(0, y, RedBarracks);
    Unit& warrior = place(0, 0, Warrior, 0, 5);
    warrior.clearMovePoints();
    warrior.markActed();
    RushPlayer rush;
    std::vector<Command> commands;
    playTurn(war, rush, [&](const Command& command) { commands.push_back(command); });
    const std::vector<Command> expected = {Command::select(0, 1), Command::buy(Militia), Command::select(0, 9),
                                           Command::buy(Militia), Command::endTurn()};
    EXPECT_EQ(commands, expected);
    EXPECT_EQ(war.unitsBuilt[0], 2);
    EXPECT_EQ(war.money[0], 10000 - 2 * unitKinds[Militia].price);
}

// Against a player who only ends turns, the first militia, bought on day 1 at the barracks nearest
// the enemy castle, walks there at its move points a day and takes the castle the day after it
// arrives.
TEST(Rush, TakesTheIdleCastleOnMicroZemByTheDayItsWalkAllows) {
    for (int rushSide = 0; rushSide < 2; ++rushSide) {
        SCOPED_TRACE(rushSide ? "rush blue" : "rush red");
        auto map = [] {
            auto board = std::make_unique<Board>();
            EXPECT_EQ(readMapFile(RUN_DIR "/maps/MicroZem.zem", *board), MapRead::Read);
            return board;
        };
        // The walk over the terrain from each of the side's barracks to the enemy castle.
        War war;
        beginWar(war, map(), 1000, 127, 0);
        const Buildings buildings = buildingsOf(war, rushSide);
        ASSERT_FALSE(buildings.barracks.empty());
        const std::vector<int> field = walkingDistances(*war.board, {buildings.enemyCastle}, UnitClass::Foot);
        int walk = unreachable;
        for (int barracks : buildings.barracks)
            walk = std::min(walk, field[barracks]);
        ASSERT_LT(walk, unreachable);
        const int walkingDays = (walk + unitKinds[Militia].movePoints - 1) / unitKinds[Militia].movePoints;
        const int takenBy = 1 + walkingDays + 1;

        RushPlayer rush;
        IdlePlayer idle;
        Player& red = rushSide == 0 ? static_cast<Player&>(rush) : idle;
        Player& blue = rushSide == 0 ? static_cast<Player&>(idle) : rush;
        const WarResult result = playWar(map(), red, blue, 1000, takenBy);
        EXPECT_EQ(result.winner, rushSide) << "no castle by day " << takenBy << " (a walk of " << walk
                                           << " move points)";
        EXPECT_EQ(result.refused[rushSide], 0);
        EXPECT_EQ(result.cutShort[rushSide], 0);
    }
}
} // namespace
