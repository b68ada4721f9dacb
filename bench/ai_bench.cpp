// How long the computer player takes to decide one whole turn on Kingdoms with 50 units a side,
// turn by turn over a played war (median and maximum), at Normal and at Hard, and how many whole
// wars between two computer players on TwinFords the arena plays in a minute.
#include "ai/headless.h"
#include "ai/plan.h"
#include "ai/players.h"
#include "rules/settings.h"

#include "bench/options.h"
#include "bench/reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {
// The turns timed (40 days, both players' turns from the first) and the wars played for the pace.
constexpr int turnsTimed = 80;
constexpr int warsTimed = 10;
// A turn is timed on a board full of units: should a side fall below this many, the turns are small
// and the figure says nothing about the computer's work with a full army. The computer buys only up
// to 48 while its castle is safe, and loses a few in the fighting.
constexpr int fewestUnitsTimed = 40;
// Two computers on TwinFords mostly fight on to the day limit: wars this much shorter on average
// would time a computer that lets its castle fall, not the computer's work.
constexpr int shortestAverageWar = 100;

// Hard against Normal: Hard's turns are timed, 20 of them (40 days).
constexpr int hardTurnsTimed = 20;

// Each turn's processor time, which the bound reads: on a machine shared with other work the wall
// clock also counts their time. The wall clock is kept beside it for the report.
struct TurnTimes {
    std::vector<double> milliseconds, wallMilliseconds;
    int fewestUnits = slotsPerPlayer; // the fewest units a side had at the start of a timed turn
    // Hard: the fewest plans a timed turn weighed, and the most it may. A Hard turn whose budget
    // ran out first did less than its work, and its time would say nothing of it.
    int fewestWeighed = -1, plans = 0;
};
TurnTimes normalTurns, hardTurns;
double warsPerMinute = 0;
int warsPlayed = 0;
long warDays = 0;
// Why a benchmark measured nothing, or the wrong thing: each one fails the run, whatever the bounds.
std::vector<std::string> faults;

void giveUp(benchmark::State& state, const std::string& why) {
    state.SkipWithError(why.c_str());
    faults.push_back(why);
}

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

std::unique_ptr<Board> shippedMap(const char* name) {
    auto board = std::make_unique<Board>();
    const std::string path = std::string("maps/") + name + ".zem";
    if (readMapFile(path.c_str(), *board) != MapRead::Read) {
        std::fprintf(stderr, "ai_bench: cannot read %s (run it in the runnable folder)\n", path.c_str());
        std::exit(2);
    }
    return board;
}

// Fills both rows with 50 units, every kind in turn, on the free tiles nearest each castle that
// the kind may stand on.
void armBothSides(War& war) {
    const Board& board = *war.board;
    for (int player = 0; player < 2; ++player) {
        int castle = buildingsOf(war, player).ownCastle;
        const int cx = castle % board.width(), cy = castle / board.width();
        int slot = 0;
        for (int radius = 1; slot < slotsPerPlayer && radius < board.width(); ++radius)
            for (int dy = -radius; dy <= radius && slot < slotsPerPlayer; ++dy)
                for (int dx = -radius; dx <= radius && slot < slotsPerPlayer; ++dx) {
                    const int x = cx + dx, y = cy + dy;
                    if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                    if (x < 0 || y < 0 || x >= board.width() || y >= board.height()) continue;
                    const int kind = slot % unitKindCount;
                    int p, s;
                    if (board.moveCost(x, y, classOfKind(kind)) <= 0 || findUnitAt(war, x, y, p, s)) continue;
                    war.units[player][slot].spawn(x, y, kind, player);
                    war.units[player][slot].newTurn();
                    ++slot;
                }
    }
}

// Turns on Kingdoms with both rows full, red played by `red` and blue by Normal; the turns of the
// sides in `timed` (bit 0 red, bit 1 blue) are timed, one an iteration, the others played between.
void timeTurnsKingdoms50(benchmark::State& state, PlayerKind red, int timed, TurnTimes& times) {
    War war;
    beginWar(war, shippedMap("Kingdoms"), incomeChoices[0], 127, 0);
    armBothSides(war);
    auto redPlayer = makePlayer(red, 1), bluePlayer = makePlayer(PlayerKind::Computer, 2);
    Player* players[2] = {redPlayer.get(), bluePlayer.get()};
    for (auto _ : state) {
        for (;;) {
            if (war.warEnd != WarEnd::GoingOn) {
                giveUp(state, "the war on Kingdoms ended before the last timed turn");
                break;
            }
            const bool timedTurn = (timed >> war.currentPlayer) & 1;
            for (int player = 0; player < 2 && timedTurn; ++player) {
                int units = 0;
                for (const Unit& unit : war.units[player])
                    units += unit.alive == 1;
                times.fewestUnits = std::min(times.fewestUnits, units);
            }
            Player& mover = *players[war.currentPlayer];
            const auto started = std::chrono::steady_clock::now();
            const double startedProcessor = threadMilliseconds();
            const TurnReport report = playTurn(war, mover);
            if (timedTurn) {
                times.milliseconds.push_back(threadMilliseconds() - startedProcessor);
                times.wallMilliseconds.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                        .count());
                if (const auto* hard = dynamic_cast<const HardPlayer*>(&mover)) {
                    times.plans = hard->plans();
                    if (times.fewestWeighed < 0 || hard->weighed() < times.fewestWeighed)
                        times.fewestWeighed = hard->weighed();
                }
            }
            // A turn ended by the driver, or one with refused commands, is not the computer's turn.
            if (report.cutShort || report.refused > 0) {
                giveUp(state, "a computer's turn on Kingdoms was cut short or had commands refused");
                break;
            }
            if (timedTurn) break;
        }
        if (!faults.empty()) break;
    }
    if (redPlayer->droppedPlans() + bluePlayer->droppedPlans() > 0)
        faults.push_back("a computer dropped plans on Kingdoms");
    if (times.fewestWeighed >= 0 && times.fewestWeighed < times.plans)
        faults.push_back("a timed Hard turn weighed only " + std::to_string(times.fewestWeighed) + " of its " +
                         std::to_string(times.plans) + " plans before its budget ran out");
    if (times.fewestUnits < fewestUnitsTimed)
        faults.push_back("a side had only " + std::to_string(times.fewestUnits) +
                         " units in a timed turn, fewer than " + std::to_string(fewestUnitsTimed));
    std::vector<double> sorted = times.milliseconds;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return;
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.back();
    state.counters["fewest_units"] = times.fewestUnits;
    if (times.fewestWeighed >= 0) state.counters["fewest_weighed"] = times.fewestWeighed;
}

void computerTurnKingdoms50(benchmark::State& state) {
    timeTurnsKingdoms50(state, PlayerKind::Computer, 3, normalTurns);
}
BENCHMARK(computerTurnKingdoms50)->Iterations(turnsTimed)->Unit(benchmark::kMillisecond);

void hardTurnKingdoms50(benchmark::State& state) {
    timeTurnsKingdoms50(state, PlayerKind::Hard, 1, hardTurns);
}
BENCHMARK(hardTurnKingdoms50)->Iterations(hardTurnsTimed)->Unit(benchmark::kMillisecond);

void arenaWarsTwinFords(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        // The first war of the arena's seeds 1, 2, 3, ...
        const ArenaWar setting = arenaWar(warsPlayed + 1, 0);
        auto red = makePlayer(PlayerKind::Computer, setting.seeds[0]),
             blue = makePlayer(PlayerKind::Computer, setting.seeds[1]);
        const auto started = std::chrono::steady_clock::now();
        const WarResult result = playWar(shippedMap("TwinFords"), *red, *blue, setting.income, 150);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ++warsPlayed;
        warDays += result.days;
        if (result.cutShort[0] + result.cutShort[1] + result.refused[0] + result.refused[1] > 0) {
            giveUp(state, "a war on TwinFords had turns cut short or commands refused");
            break;
        }
    }
    warsPerMinute = seconds > 0 ? warsPlayed * 60.0 / seconds : 0;
    state.counters["wars_per_minute"] = warsPerMinute;
    state.counters["average_days"] = warsPlayed ? static_cast<double>(warDays) / warsPlayed : 0;
}
// Computer against computer, the slowest pair, at the arena's day limit of 150.
BENCHMARK(arenaWarsTwinFords)->Iterations(warsTimed)->Unit(benchmark::kSecond);
} // namespace

// The median and slowest turn of one level, and whether the slowest is within the bound (0: none);
// a bound asked for with fewer turns timed than wanted fails as a bound broken would.
bool reportTurns(const char* level, const TurnTimes& times, std::size_t wanted, double bound) {
    if (bound > 0 && times.milliseconds.size() < wanted) {
        std::printf("FAILED: %zu %s turns timed on Kingdoms, not %zu\n", times.milliseconds.size(), level,
                    wanted);
        return false;
    }
    if (times.milliseconds.empty()) return true;
    std::vector<double> sorted = times.milliseconds;
    std::sort(sorted.begin(), sorted.end());
    if (std::getenv("AI_BENCH_TURNS"))
        for (std::size_t turn = 0; turn < times.milliseconds.size(); ++turn)
            std::printf("%s turn %zu: %.2f ms\n", level, turn + 1, times.milliseconds[turn]);
    std::vector<double> wall = times.wallMilliseconds;
    std::sort(wall.begin(), wall.end());
    std::printf("%s turn on Kingdoms, %zu turns, at least %d units a side: median %.2f ms, maximum "
                "%.2f ms of processor time (wall clock: median %.2f ms, maximum %.2f ms)\n",
                level, sorted.size(), times.fewestUnits, sorted[sorted.size() / 2], sorted.back(),
                wall[wall.size() / 2], wall.back());
    if (bound > 0 && sorted.back() > bound) {
        std::printf("FAILED: the slowest %s turn took more than %.1f ms\n", level, bound);
        return false;
    }
    return true;
}

// Hard's slowest turn in Normal's median turns of the same run, and whether it is within the
// bound (0: none). Hard's turn is whole turns of Normal and their answers played on a copy, on the
// same armies: a busier or slower machine stretches both alike, where a bound in milliseconds
// would hold on one machine and not on another.
bool reportHardAgainstNormal(double bound) {
    if (bound <= 0) return true;
    if (normalTurns.milliseconds.size() < turnsTimed || hardTurns.milliseconds.size() < hardTurnsTimed) {
        std::printf("FAILED: Hard's slowest turn has no Normal turns of the same run to be read against\n");
        return false;
    }
    std::vector<double> normal = normalTurns.milliseconds;
    std::sort(normal.begin(), normal.end());
    const double slowestHard = *std::max_element(hardTurns.milliseconds.begin(), hardTurns.milliseconds.end());
    const double ratio = slowestHard / normal[normal.size() / 2];
    std::printf("hard's slowest turn: %.1f times the median computer turn (bound %.1f)\n", ratio, bound);
    if (ratio > bound) {
        std::printf("FAILED: Hard's slowest turn took more than %.1f median computer turns\n", bound);
        return false;
    }
    return true;
}

// Normal's slowest turn in plain walks over a map of Kingdoms' size, measured in the same run, and
// whether it is within the bound (0: none): a slower machine stretches both alike, where a bound in
// milliseconds would hold on one machine and not on another.
bool reportNormalAgainstWalks(double bound) {
    if (bound <= 0) return true;
    if (normalTurns.milliseconds.size() < turnsTimed) {
        std::printf("FAILED: Normal's slowest turn has not been timed over %d turns\n", turnsTimed);
        return false;
    }
    const double walkMs = plainWalkMs();
    const double slowest = *std::max_element(normalTurns.milliseconds.begin(), normalTurns.milliseconds.end());
    const double walks = slowest / walkMs;
    std::printf("a plain walk over a 127 x 127 map: %.3f ms; the slowest computer turn: %.0f walks (bound %.0f)\n",
                walkMs, walks, bound);
    if (walks > bound) {
        std::printf("FAILED: the slowest computer turn took more than %.0f plain walks\n", bound);
        return false;
    }
    return true;
}

// Usage: ai_bench [--max-turn-ms=N] [--max-turn-walks=N] [--max-hard-turn-ms=N] [--max-hard-turn-ratio=N]
// [--min-wars-per-minute=N] [benchmark options], in the runnable folder. With the bounds the
// program fails when the slowest turn of Normal or of Hard takes longer (Hard's also in median
// Normal turns of the same run) or the arena plays fewer wars a minute, and when what a bound reads
// was not measured in full. It fails, bounds or not, when a benchmark measured the wrong thing: a
// war that ended too soon, a side without its army, a turn cut short, a Hard turn that ran out of
// its budget before it weighed all its plans.
int main(int argc, char** argv) {
    double maxTurnMs = 0, maxTurnWalks = 0, maxHardTurnMs = 0, maxHardTurnRatio = 0, minWarsPerMinute = 0;
    std::vector<char*> args = takeOptions(argc, argv,
                                          {{"--max-turn-ms=", &maxTurnMs},
                                           {"--max-turn-walks=", &maxTurnWalks},
                                           {"--max-hard-turn-ms=", &maxHardTurnMs},
                                           {"--max-hard-turn-ratio=", &maxHardTurnRatio},
                                           {"--min-wars-per-minute=", &minWarsPerMinute}});
    if (!runBenchmarks(args)) return 2;

    // A bound asked for and nothing to read it on fails as a bound broken would.
    if (minWarsPerMinute > 0 && warsPlayed < warsTimed)
        faults.push_back(std::to_string(warsPlayed) + " wars played on TwinFords, not " +
                         std::to_string(warsTimed));
    if (warsPlayed > 0 && warDays < static_cast<long>(shortestAverageWar) * warsPlayed)
        faults.push_back("the wars on TwinFords lasted " + std::to_string(warDays / warsPlayed) +
                         " days on average, fewer than " + std::to_string(shortestAverageWar));
    bool within = faults.empty();
    for (const std::string& fault : faults)
        std::printf("FAILED: %s\n", fault.c_str());
    within = reportTurns("computer", normalTurns, turnsTimed, maxTurnMs) && within;
    within = reportNormalAgainstWalks(maxTurnWalks) && within;
    within = reportTurns("hard", hardTurns, hardTurnsTimed, maxHardTurnMs) && within;
    within = reportHardAgainstNormal(maxHardTurnRatio) && within;
    if (warsPlayed > 0) {
        std::printf(
            "arena on TwinFords, computer against computer: %.1f wars a minute, %.1f days on average\n",
            warsPerMinute, static_cast<double>(warDays) / warsPlayed);
        if (minWarsPerMinute > 0 && warsPerMinute < minWarsPerMinute) {
            std::printf("FAILED: fewer than %.1f wars a minute\n", minWarsPerMinute);
            within = false;
        }
    }
    return within ? 0 : 1;
}
