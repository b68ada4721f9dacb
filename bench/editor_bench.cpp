// What the map editor's list of problems costs on the largest maps: the same check as mapc --check
// (and the road and river pieces that do not fit) on Kingdoms, 127 x 127 tiles, and on an open
// 127 x 127 map where every way search walks the whole map. The editor runs it after each change.
#include "editor/mapfile.h"

#include "bench/options.h"
#include "bench/reference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {
// The least time of a check on each map, in milliseconds.
double kingdomsMs = 0, openMs = 0;
bool measured = false;

void timeProblems(benchmark::State& state, const EditedMap& map, double& least) {
    least = 1e9;
    for (auto _ : state) {
        const double started = referenceThreadSeconds();
        const std::vector<Problem> problems = problemsOf(map);
        least = std::min(least, (referenceThreadSeconds() - started) * 1000);
        benchmark::DoNotOptimize(problems.data());
    }
    state.counters["least_ms"] = least;
}

void checkKingdoms(benchmark::State& state) {
    EditedMap map(20, 11);
    std::string why;
    if (!openMap("maps/Kingdoms.zem", map, why) || map.width() != 127 || map.height() != 127) {
        state.SkipWithError("cannot open maps/Kingdoms.zem as a 127 x 127 map (run in the runnable folder)");
        return;
    }
    timeProblems(state, map, kingdomsMs);
    measured = true;
}
BENCHMARK(checkKingdoms)->Iterations(50)->Unit(benchmark::kMillisecond);

// Castles and barracks in opposite corners of open grassland with a road between them: each way
// search visits every cell.
void checkOpenMap(benchmark::State& state) {
    EditedMap map(127, 127);
    map.paint(1, 1, RedCastle, Brush::One, Symmetry::HalfTurn);
    map.paint(2, 1, RedBarracks, Brush::One, Symmetry::HalfTurn);
    map.paintLine(3, 1, 124, 125, StreetFirst, Brush::One, Symmetry::Off);
    timeProblems(state, map, openMs);
}
BENCHMARK(checkOpenMap)->Iterations(50)->Unit(benchmark::kMillisecond);
} // namespace

// Usage: editor_bench [--max-ms=M] [--max-walks=W] [benchmark options], in the runnable folder. With
// a bound the program fails when the least time of the check on either map is above M milliseconds,
// or above W plain walks over a map of the same size measured in the same run (a figure that holds
// on a slow machine as on a fast one), or when nothing was measured.
int main(int argc, char** argv) {
    double maxMs = 0, maxWalks = 0;
    std::vector<char*> args = takeOptions(argc, argv, {{"--max-ms=", &maxMs}, {"--max-walks=", &maxWalks}});
    if (!runBenchmarks(args)) return 2;

    if (!measured || kingdomsMs <= 0 || openMs <= 0) {
        std::printf("FAILED: nothing measured\n");
        return 1;
    }
    std::printf("the check of a 127 x 127 map: %.2f ms on Kingdoms, %.2f ms on an open map (least of 50, "
                "processor time)\n",
                kingdomsMs, openMs);
    const double walkMs = plainWalkMs();
    const double walks = std::max(kingdomsMs, openMs) / walkMs;
    std::printf("a plain walk over a 127 x 127 map: %.3f ms; the slower check is %.1f walks\n", walkMs, walks);
    bool within = true;
    if (maxMs > 0 && std::max(kingdomsMs, openMs) > maxMs) {
        std::printf("FAILED: above %.1f ms\n", maxMs);
        within = false;
    }
    if (maxWalks > 0 && walks > maxWalks) {
        std::printf("FAILED: above %.1f plain walks\n", maxWalks);
        within = false;
    }
    return within ? 0 : 1;
}
