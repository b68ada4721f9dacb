// The arena's goals for the computer player in a reduced run: on every shipped map, as red and as
// blue, it beats the random player, takes the idle player's castle about as soon as it does in the
// full run, wins at least 90 % against the greedy player and loses no war to the rush, and never has
// a command refused, a plan dropped or a turn cut short. Its levels: Easy beats the random player,
// Normal wins nine in ten decided wars against Easy, Hard wins against Normal and loses to no
// baseline. The full runs are in docs/ai.md.
#include "ai/headless.h"
#include "rules/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
struct ShippedMap {
    const char* name;
    // The day by which the computer takes the castle of a player who only ends turns, at the
    // lowest income: the latest of the twelve such wars of seeds 1 to 3 on both sides, a quarter
    // more for other seeds and small changes. A computer that takes half as long again fails on
    // four maps, one that takes two thirds as long again on all six.
    int idleCastleBy;
};
// Latest measured: Delta 25, Frontier 35, Highlands 14, Kingdoms 59, MicroZem 10, TwinFords 12.
constexpr ShippedMap shippedMaps[] = {{"Delta", 32},    {"Frontier", 44}, {"Highlands", 18},
                                      {"Kingdoms", 74}, {"MicroZem", 13}, {"TwinFords", 15}};
// The arena's own day limit.
constexpr int dayLimit = 150;

struct Tally {
    int played = 0, won = 0;
};

// One war of the player (the computer at one of its levels) on the side given against the opponent;
// match picks the income and the seeds as the arena does for that match with seed 1.
WarResult warOf(PlayerKind kind, const char* map, PlayerKind opponent, int computerSide, int match,
                int limit = dayLimit) {
    auto board = std::make_unique<Board>();
    const std::string path = std::string(RUN_DIR "/maps/") + map + ".zem";
    EXPECT_EQ(readMapFile(path.c_str(), *board), MapRead::Read) << path;
    const ArenaWar setting = arenaWar(1, match);
    auto computer = makePlayer(kind, setting.seeds[computerSide]);
    auto other = makePlayer(opponent, setting.seeds[1 - computerSide]);
    Player& red = computerSide == 0 ? *computer : *other;
    Player& blue = computerSide == 0 ? *other : *computer;
    const WarResult result = playWar(std::move(board), red, blue, setting.income, limit);
    EXPECT_EQ(result.refused[computerSide], 0) << map << ": the computer had commands refused";
    EXPECT_EQ(result.cutShort[computerSide], 0) << map << ": the computer went round in circles";
    EXPECT_EQ(result.dropped[computerSide], 0) << map << ": it planned a refused command";
    return result;
}

WarResult warAgainst(const char* map, PlayerKind opponent, int computerSide, int match,
                     int limit = dayLimit) {
    return warOf(PlayerKind::Computer, map, opponent, computerSide, match, limit);
}

// The player's wars against the opponent on every shipped map, as red and as blue, `matches` each.
Tally warsOf(PlayerKind kind, PlayerKind opponent, int matches, Tally& lost) {
    Tally won;
    for (const ShippedMap& map : shippedMaps)
        for (int side = 0; side < 2; ++side)
            for (int match = 0; match < matches; ++match) {
                const WarResult result = warOf(kind, map.name, opponent, side, match);
                won.played += 1;
                won.won += result.winner == side;
                lost.played += 1;
                lost.won += result.winner == (side ^ 1);
            }
    std::printf("%s against %s: %d won, %d lost of %d\n", playerKindName(kind), playerKindName(opponent),
                won.won, lost.won, won.played);
    return won;
}

TEST(ArenaGoals, BeatsRandomEveryMatch) {
    for (const ShippedMap& map : shippedMaps)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(warAgainst(map.name, PlayerKind::Random, side, 0).winner, side)
                << map.name << ", side " << side;
}

TEST(ArenaGoals, TakesTheIdleCastleAboutAsSoonAsItDoes) {
    for (const ShippedMap& map : shippedMaps)
        for (int side = 0; side < 2; ++side) {
            // Match 4: the setup's lowest income.
            const WarResult result = warAgainst(map.name, PlayerKind::Idle, side, 4, map.idleCastleBy);
            std::printf("%s, side %d: the idle castle %s day %d (bound %d)\n", map.name, side,
                        result.winner == side ? "taken on" : "not taken by", result.days, map.idleCastleBy);
            EXPECT_EQ(result.winner, side)
                << map.name << ", side " << side << ": no castle by day " << map.idleCastleBy;
        }
}

TEST(ArenaGoals, BeatsGreedyNineTimesInTen) {
    Tally tally;
    for (const ShippedMap& map : shippedMaps)
        for (int side = 0; side < 2; ++side)
            for (int match = 0; match < 2; ++match) {
                const WarResult result = warAgainst(map.name, PlayerKind::Greedy, side, match);
                ++tally.played;
                tally.won += result.winner == side;
                EXPECT_NE(result.winner, side ^ 1)
                    << map.name << ", side " << side << ", match " << match << ": lost";
            }
    std::printf("against greedy: %d wins in %d\n", tally.won, tally.played);
    EXPECT_GE(tally.won * 10, tally.played * 9) << tally.won << " wins in " << tally.played;
}
TEST(ArenaGoals, NormalLosesNoWarToTheRush) {
    Tally lost;
    warsOf(PlayerKind::Computer, PlayerKind::Rush, 1, lost);
    EXPECT_EQ(lost.won, 0);
}

TEST(ArenaGoals, EasyBeatsRandomEveryMatch) {
    Tally lost;
    const Tally won = warsOf(PlayerKind::Easy, PlayerKind::Random, 1, lost);
    EXPECT_EQ(won.won, won.played);
}

TEST(ArenaGoals, NormalWinsNineInTenDecidedWarsAgainstEasy) {
    Tally lost;
    const Tally won = warsOf(PlayerKind::Computer, PlayerKind::Easy, 1, lost);
    EXPECT_GE(won.won * 10, (won.won + lost.won) * 9);
    EXPECT_GT(won.won, 0);
}

// Hard against Normal on Highlands, where the wars are decided, five wars a side: Hard wins all 10.
// Normal in Hard's seat, in the same wars, wins 5 and loses 5 (50 %): the bound asks for three in
// four of the decided wars.
TEST(ArenaGoals, HardWinsAgainstNormal) {
    int won = 0, lost = 0;
    for (int side = 0; side < 2; ++side)
        for (int match = 0; match < 5; ++match) {
            const WarResult result = warOf(PlayerKind::Hard, "Highlands", PlayerKind::Computer, side, match);
            won += result.winner == side;
            lost += result.winner == (side ^ 1);
        }
    std::printf("hard against computer on Highlands: %d won, %d lost of 10\n", won, lost);
    EXPECT_GE(won * 100, (won + lost) * 75) << won << " won, " << lost << " lost";
}

TEST(ArenaGoals, HardLosesToNoBaseline) {
    for (PlayerKind baseline : {PlayerKind::Greedy, PlayerKind::Rush, PlayerKind::Random}) {
        Tally lost;
        warsOf(PlayerKind::Hard, baseline, 1, lost);
        EXPECT_EQ(lost.won, 0) << playerKindName(baseline);
    }
}
} // namespace
