// The counts a played war keeps of a player's trouble: plans dropped because the war came out
// otherwise than planned, and turns the driver ended for a player that goes round in circles.
#include "ai/headless.h"
#include "ai/players.h"
#include "small_war.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Commands as kind(x,y), for a message that shows where two turns part.
std::string written(const std::vector<Command>& commands) {
    std::string text;
    for (const Command& command : commands)
        text += std::to_string(static_cast<int>(command.kind)) + "(" + std::to_string(command.x) + "," +
                std::to_string(command.y) + ") ";
    return text;
}

// Two militia on the grassland, each with a village to walk to; no money, so only they act.
class DroppedPlansTest : public SmallWarTest {
  protected:
    void SetUp() override {
        beginSmallWar(0);
        war.board->setTile(8, 2, NeutralVillage);
        war.board->setTile(8, 8, NeutralVillage);
        place(0, 0, Militia, 3, 2);
        place(0, 1, Militia, 3, 8);
        place(1, 0, Militia, 18, 5);
    }
    // The player's first command, a unit selected for a walk, is applied; then the unit loses its
    // move points, as the plan did not foresee, and its first step goes stale.
    void selectAndStall(Player& player) {
        const Command first = player.next(war);
        ASSERT_EQ(first.kind, CommandKind::Select);
        ASSERT_TRUE(playCommand(war, first));
        ASSERT_EQ(war.selected().alive, 1);
        war.selected().clearMovePoints();
        ASSERT_EQ(player.droppedPlans(), 0);
    }
};

// The stale step is dropped, not asked for: nothing is refused, and the count says 1.
TEST_F(DroppedPlansTest, AStaleCommandIsDroppedAndCounted) {
    for (PlayerKind kind : {PlayerKind::Easy, PlayerKind::Computer, PlayerKind::Hard}) {
        SCOPED_TRACE(playerKindName(kind));
        SetUp();
        auto player = makePlayer(kind, 1);
        selectAndStall(*player);
        const TurnReport rest = playTurn(war, *player);
        EXPECT_EQ(rest.refused, 0);
        EXPECT_FALSE(rest.cutShort);
        EXPECT_EQ(player->droppedPlans(), 1);
        EXPECT_EQ(war.currentPlayer, 1) << "the turn was played to its end";
    }
}

// Hard's plan for the whole turn no longer holds: the rest of the turn is what Normal, of the same
// seed, plays from there. Here that is the other militia's walk to its village.
TEST_F(DroppedPlansTest, HardPlaysNormalsRestOfTheTurnAfterADroppedPlan) {
    HardPlayer hard(5);
    selectAndStall(hard);
    War fromHere;
    copyWar(war, fromHere);
    ComputerPlayer normal(5);
    std::vector<Command> hardsRest, normalsRest;
    playTurn(war, hard, [&](const Command& command) { hardsRest.push_back(command); });
    playTurn(fromHere, normal, [&](const Command& command) { normalsRest.push_back(command); });
    EXPECT_EQ(hard.droppedPlans(), 1);
    EXPECT_GT(normalsRest.size(), 2u) << "Normal has more to do than end the turn";
    EXPECT_EQ(written(hardsRest), written(normalsRest));
    const Unit &hards = war.units[0][1], &normals = fromHere.units[0][1];
    EXPECT_EQ(std::pair(hards.x, hards.y), std::pair(normals.x, normals.y)) << "where the other militia ends";
}

// Players that never end their turns: one asks for a harmless command for ever, the other for
// one the checks refuse. The driver ends the turn after the most commands, or the most refusals, a
// turn may take, and the war counts one turn cut short.
class SelectsForEver : public Player {
  public:
    Command next(const War&) override { return Command::select(3, 3); }
};
class StepsWithNothingSelected : public Player {
  public:
    Command next(const War&) override { return Command::step(1, 0); }
};

TEST(PlayedWar, ATurnThatNeverEndsIsCutShortOnceAndCounted) {
    struct Case {
        const char* name;
        std::unique_ptr<Player> player;
        int commands, refused;
    };
    Case cases[] = {
        {"selects for ever", std::make_unique<SelectsForEver>(), commandsPerTurnLimit + 1, 0},
        {"refused for ever", std::make_unique<StepsWithNothingSelected>(), refusalsPerTurnLimit + 1,
         refusalsPerTurnLimit},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto board = std::make_unique<Board>();
        ASSERT_EQ(readMapFile(RUN_DIR "/maps/MicroZem.zem", *board), MapRead::Read);
        IdlePlayer idle;
        // One day: red's turn, then blue's.
        const WarResult result = playWar(std::move(board), *c.player, idle, 1000, 1);
        EXPECT_EQ(result.cutShort[0], 1);
        EXPECT_EQ(result.commands[0], c.commands) << "the command after the last one allowed is an EndTurn";
        EXPECT_EQ(result.refused[0], c.refused);
        EXPECT_EQ(result.cutShort[1], 0);
        EXPECT_EQ(result.commands[1], 1);
    }
}
} // namespace
