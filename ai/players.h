// The players of ai/: the computer opponent, the two baselines it is measured against, and the
// player who only ends turns.
#pragma once

#include "ai/plan.h"
#include "ai/player.h"

#include <deque>
#include <memory>
#include <random>
#include <set>

// Only ends its turns.
class IdlePlayer : public Player {
  public:
    Command next(const War&) override { return Command::endTurn(); }
};

// Each turn: buys the dearest unit it can afford at each free barracks; each unit captures where
// it stands when it can, else strikes the target where its blow does the most damage in money, else
// walks onto a building it may take within its reach, else toward the enemy castle.
class GreedyPlayer : public Player {
  public:
    Command next(const War& war) override;

  private:
    void plan(const War& war);
    int turn_ = -1;
    std::set<int> done_; // slots that had their go this turn
    bool bought_ = false;
    std::deque<Command> queue_;
    DistanceFields fields_;
};

// Each turn: every free barracks buys a Militia; each unit marches the shortest way to the enemy
// castle and takes it. It strikes nobody: a rush of foot soldiers.
class RushPlayer : public Player {
  public:
    Command next(const War& war) override;

  private:
    void plan(const War& war);
    int turn_ = -1;
    std::set<int> done_; // slots that had their go this turn
    bool bought_ = false;
    std::deque<Command> queue_;
    DistanceFields fields_;
};

// Random commands a person could give, drawn from a seeded generator: only ones the checks permit.
class RandomPlayer : public Player {
  public:
    explicit RandomPlayer(uint32_t seed) : random_(seed) {}
    Command next(const War& war) override;

  private:
    std::mt19937 random_;
    int turn_ = -1;
    int given_ = 0;
};

// The computer opponent; how it thinks is told in docs/ai.md.
class ComputerPlayer : public Player {
  public:
    // The seed stirs a little chance into the choice between walks of nearly equal worth, so that
    // two wars between the same players differ.
    explicit ComputerPlayer(uint32_t seed = 1) : random_(seed) {}
    Command next(const War& war) override;
    int droppedPlans() const override { return droppedInWar_; }

  private:
    void beginTurn(const War& war);
    bool riddenOffAcrossWater(const War& war);
    bool planCapture(const War& war);
    bool planAttack(const War& war);
    struct PlannedStrike {
        int slot, target, tile, score;
    };
    // The unit's best strike on the enemy, from the tiles it can strike from; score 0 when none is
    // worth making. keepWalks, when given, receives the unit's walks.
    PlannedStrike bestStrike(const War& war, int slot, int target, const std::vector<char>& occupied,
                             std::unique_ptr<Walks>* keepWalks);
    bool planMove(const War& war);
    bool goalOccupiedByEnemy(const War& war, int goal) const;
    bool planBuy(const War& war);
    int chooseKind(const War& war, int barracks);
    // Where the unit is headed; mayRetreat: home when hurt.
    int moveGoal(const War& war, const Unit& unit, const Buildings& buildings,
                 const std::vector<char>& occupied, bool mayRetreat);
    int bestWalkEnd(const War& war, const Unit& unit, int goal, bool goingHome, const Walks& walks,
                    const Buildings& buildings, const std::vector<char>& occupied);
    // The buildings as they stand: looked up again only after a capture.
    const Buildings& buildings(const War& war);

    int turn_ = -1;
    int me_ = 0;
    std::set<int> done_;    // slots that had their go this turn
    std::set<int> claimed_; // tiles a foot soldier is on its way to take, this turn
    std::deque<Command> queue_;
    DistanceFields fields_;
    Threats threats_;
    bool ahead_ = false; // our army is clearly the stronger
    bool standOff_ = false; // our riders are held off across water
    Buildings buildings_;
    std::vector<PlannedStrike> strikes_; // the strikes found this turn and not yet made or dropped
    bool strikesFound_ = false;
    int dropped_ = 0; // plans dropped this turn because the war came out otherwise
    int droppedInWar_ = 0;
    int chasers_[slotsPerPlayer] = {}; // per enemy slot: how many of ours are after it this turn
    bool buildingsStale_ = true;
    std::mt19937 random_;
};
