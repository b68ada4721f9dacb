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

// A baseline that plans a few commands at a time (one unit's go, or the buying) and hands them out
// one by one; a new turn forgets what the last one left. The turn ends when a plan brings nothing.
class PlanningBaseline : public Player {
  public:
    Command next(const War& war) override;
    void forgetTurn() override { turn_ = -1; }

  protected:
    virtual void plan(const War& war) = 0;
    int turn_ = -1;
    std::set<int> done_; // slots that had their go this turn
    bool bought_ = false;
    std::deque<Command> queue_;
    DistanceFields fields_;
};

// Each turn: buys the dearest unit it can afford at each free barracks; each unit captures where
// it stands when it can, else strikes the target where its blow does the most damage in money, else
// walks onto a building it may take within its reach, else toward the enemy castle.
class GreedyPlayer : public PlanningBaseline {
  private:
    void plan(const War& war) override;
};

// Each turn: every free barracks buys a Militia; each unit marches the shortest way to the enemy
// castle and takes it. It strikes nobody: a rush of foot soldiers.
class RushPlayer : public PlanningBaseline {
  private:
    void plan(const War& war) override;
};

// Random commands a person could give, drawn from a seeded generator: only ones the checks permit.
class RandomPlayer : public Player {
  public:
    explicit RandomPlayer(uint32_t seed) : random_(seed) {}
    Command next(const War& war) override;
    void forgetTurn() override { turn_ = -1; }

  private:
    std::mt19937 random_;
    int turn_ = -1;
    int given_ = 0;
};

// The weights of the computer's choices. Normal plays the defaults; Easy leaves some choices out;
// Hard tries several sets of weights for each of its turns.
struct ComputerStyle {
    int answerPercent = 100;      // of the answer a strike invites
    int strikeDangerPercent = 25; // of what the enemy could take off the striker where it stands then
    int walkDangerPercent = 60;   // of what the enemy could take off a walker on the tile it ends on
    bool retreats = true;         // hurt units go home to be patched up
    bool focused = true; // the army's best strike first, kills and the enemy on its buildings count more
    int dearestPrice = 1 << 30; // it buys no dearer kind
    // An assault on the enemy castle: the army keeps out of the guard's reach on its way until what
    // stands near the castle outweighs the guard, then riders and engines go in, striking from
    // beside the castle too; foot soldiers count the castle as much nearer than other buildings.
    bool assault = false;
    // Engines against a held castle: a big army with the enemy gathered round its castle buys
    // trebuchets where the money allows one at every free barracks.
    bool siege = false;
    // A guard on the castle: when an enemy foot soldier could walk onto our castle next turn, one of
    // ours stands on it instead, so that nobody can take it without first striking the guard down.
    bool guardsCastle = false;
    bool operator==(const ComputerStyle&) const = default;
};
// Whether what the player has near the enemy castle outweighs the guard round it by half again:
// enough to go in.
bool massedAgainstCastle(const War& war, int player);
// Easy: no focused strikes (each unit in turn makes its own best one, kills count for no more), no
// retreat to be patched up, walks heedless of the enemy's reach, and an army of the cheap kinds.
ComputerStyle easyStyle();

// The computer opponent; how it thinks is told in docs/ai.md.
class ComputerPlayer : public Player {
  public:
    // The seed stirs a little chance into the choice between walks of nearly equal worth, so that
    // two wars between the same players differ.
    explicit ComputerPlayer(uint32_t seed = 1, const ComputerStyle& style = {})
        : style_(style), random_(seed) {}
    Command next(const War& war) override;
    int droppedPlans() const override { return droppedInWar_; }
    // Plays with other weights from its next turn on.
    void setStyle(const ComputerStyle& style) { style_ = style; }
    const ComputerStyle& style() const { return style_; }
    // The next command it is asked for begins a turn, even one of the same number (a war played
    // out again from another start).
    void forgetTurn() override { turn_ = -1; }
    // Looks its walking distances up in the one given, shared with other players.
    void shareDistances(std::shared_ptr<DistanceFields> fields) { fields_ = std::move(fields); }
    const DistanceFields& distances() const { return *fields_; }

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
    // A guard onto the castle when an enemy foot soldier could walk onto it next turn; a guard
    // already there stays. Whether it gave a command.
    bool planCastleGuard(const War& war);
    // Whether an enemy foot soldier could walk onto our castle next turn.
    bool footSoldierAtTheGate(const War& war);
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
    // Walking distances are the same for every player on the same board: players that play out
    // wars on one copy share them.
    std::shared_ptr<DistanceFields> fields_ = std::make_shared<DistanceFields>();
    Threats threats_;
    bool ahead_ = false;    // our army is clearly the stronger
    bool standOff_ = false; // our riders are held off across water
    bool massed_ = false;   // assaulting: the force near the enemy castle outweighs its defenders
    bool castleHeld_ = false; // the enemy stands guard round its castle
    bool guarding_ = false;   // an enemy foot soldier could walk onto our castle next turn, as the turn began
    Buildings buildings_;
    std::vector<PlannedStrike> strikes_; // the strikes found this turn and not yet made or dropped
    bool strikesFound_ = false;
    int dropped_ = 0; // plans dropped this turn because the war came out otherwise
    int droppedInWar_ = 0;
    int chasers_[slotsPerPlayer] = {}; // per enemy slot: how many of ours are after it this turn
    bool buildingsStale_ = true;
    ComputerStyle style_;
    std::mt19937 random_;
};

// The Hard computer: for its turn it plays whole turns of the computer with several sets of
// weights on a copy of the war, answers each with the enemy's turn as the Normal computer would
// play it, and keeps the turn whose outcome is worth the most to it; then it hands that turn's
// commands out one by one. A budget of processor time bounds the weighing.
class HardPlayer : public Player {
  public:
    explicit HardPlayer(uint32_t seed = 1, double budgetSeconds = 0.6, int plans = 6);
    Command next(const War& war) override;
    int droppedPlans() const override { return dropped_ + fallback_.droppedPlans(); }
    void forgetTurn() override { turn_ = -1; }
    // The weights of the turn it chose last, and how many it weighed of the most it may.
    const ComputerStyle& chosenStyle() const { return chosen_; }
    int weighed() const { return weighed_; }
    int plans() const { return plans_; }
    // The walking distance fields its weighing walked over the war so far, in every cache the
    // candidates and the model of the enemy looked them up in.
    long distanceFieldsWalked() const;

  private:
    void planTurn(const War& war);
    // What a war's outcome is worth to the player: armies, buildings, money, castles in danger.
    long worth(const War& war, int me) const;
    // One whole turn with the weights, and the enemy's answer, on the copy; the commands of the turn.
    long weigh(const War& war, const ComputerStyle& style, int candidate, std::vector<Command>& commands);
    ComputerStyle mutated(const ComputerStyle& style);

    double budget_;
    int plans_;
    int turn_ = -1;
    std::deque<Command> queue_;
    bool fallingBack_ = false; // a planned command no longer passed: Normal plays the rest of the turn
    ComputerPlayer fallback_;
    std::vector<std::unique_ptr<ComputerPlayer>> candidates_; // kept, so that their distances are
    ComputerPlayer enemyModel_;
    War copy_;
    std::shared_ptr<DistanceFields> copyDistances_ = std::make_shared<DistanceFields>(); // on copy_'s board
    ComputerStyle chosen_;
    int weighed_ = 0;
    int dropped_ = 0;
    std::mt19937 random_;
};
