// How long the computer player takes to decide one whole turn on Kingdoms with 50 units a side,
// turn by turn over a played war (median and maximum), and how many whole wars between two computer
// players on TwinFords the arena plays in a minute.
#include "ai/headless.h"
#include "ai/plan.h"
#include "rules/settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
// Each turn's processor time, which the bound reads: on a machine shared with other work the wall
// clock also counts their time. The wall clock is kept beside it for the report.
std::vector<double> turnMilliseconds;
std::vector<double> turnWallMilliseconds;

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}
double warsPerMinute = 0;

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

void computerTurnKingdoms50(benchmark::State& state) {
    War war;
    beginWar(war, shippedMap("Kingdoms"), incomeChoices[0], 127, 0);
    armBothSides(war);
    auto red = makePlayer(PlayerKind::Computer, 1), blue = makePlayer(PlayerKind::Computer, 2);
    Player* players[2] = {red.get(), blue.get()};
    int fewest = slotsPerPlayer;
    for (auto _ : state) {
        if (war.warEnd != WarEnd::GoingOn) {
            state.SkipWithError("the war ended before the last turn");
            break;
        }
        for (int player = 0; player < 2; ++player) {
            int units = 0;
            for (const Unit& unit : war.units[player])
                units += unit.alive == 1;
            fewest = std::min(fewest, units);
        }
        const auto started = std::chrono::steady_clock::now();
        const double startedProcessor = threadMilliseconds();
        playTurn(war, *players[war.currentPlayer]);
        turnMilliseconds.push_back(threadMilliseconds() - startedProcessor);
        turnWallMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    std::vector<double> sorted = turnMilliseconds;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return;
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.back();
    state.counters["fewest_units"] = fewest;
}
// 40 days: both players' turns, from the first.
BENCHMARK(computerTurnKingdoms50)->Iterations(80)->Unit(benchmark::kMillisecond);

void arenaWarsTwinFords(benchmark::State& state) {
    int match = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto red = makePlayer(PlayerKind::Computer, 2 * match + 2),
             blue = makePlayer(PlayerKind::Computer, 2 * match + 3);
        const auto started = std::chrono::steady_clock::now();
        playWar(shippedMap("TwinFords"), *red, *blue, incomeChoices[(1 + match) % incomeChoiceCount], 150);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ++match;
    }
    warsPerMinute = seconds > 0 ? match * 60.0 / seconds : 0;
    state.counters["wars_per_minute"] = warsPerMinute;
}
// Computer against computer, the slowest pair, at the arena's day limit of 150.
BENCHMARK(arenaWarsTwinFords)->Iterations(10)->Unit(benchmark::kSecond);
} // namespace

// Usage: ai_bench [--max-turn-ms=N] [--min-wars-per-minute=N] [benchmark options], in the runnable
// folder. With the bounds the program fails when the slowest turn takes longer or the arena plays
// fewer wars a minute.
int main(int argc, char** argv) {
    double maxTurnMs = 0, minWarsPerMinute = 0;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--max-turn-ms=", 14) == 0)
            maxTurnMs = std::atof(argv[i] + 14);
        else if (std::strncmp(argv[i], "--min-wars-per-minute=", 22) == 0)
            minWarsPerMinute = std::atof(argv[i] + 22);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = true;
    if (!turnMilliseconds.empty()) {
        std::vector<double> sorted = turnMilliseconds;
        std::sort(sorted.begin(), sorted.end());
        if (std::getenv("AI_BENCH_TURNS"))
            for (std::size_t turn = 0; turn < turnMilliseconds.size(); ++turn)
                std::printf("turn %zu: %.2f ms\n", turn + 1, turnMilliseconds[turn]);
        std::vector<double> wall = turnWallMilliseconds;
        std::sort(wall.begin(), wall.end());
        std::printf("computer turn on Kingdoms, 50 units a side, %zu turns: median %.2f ms, maximum %.2f ms "
                    "of processor time (wall clock: median %.2f ms, maximum %.2f ms)\n",
                    sorted.size(), sorted[sorted.size() / 2], sorted.back(), wall[wall.size() / 2], wall.back());
        if (maxTurnMs > 0 && sorted.back() > maxTurnMs) {
            std::printf("FAILED: the slowest turn took more than %.1f ms\n", maxTurnMs);
            within = false;
        }
    }
    if (warsPerMinute > 0) {
        std::printf("arena on TwinFords, computer against computer: %.1f wars a minute\n", warsPerMinute);
        if (minWarsPerMinute > 0 && warsPerMinute < minWarsPerMinute) {
            std::printf("FAILED: fewer than %.1f wars a minute\n", minWarsPerMinute);
            within = false;
        }
    }
    return within ? 0 : 1;
}
