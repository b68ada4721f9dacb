// How long one match frame takes to compose on the largest shipped map (also while a unit moves), next
// to composing the same view the plain way and to copying one 800 x 600 x 32-bit frame with memcpy;
// prints the cost of a frame as a multiple of each.
#include "bench/frame_scene.h"
#include "match/match.h"
#include "shell/game.h"
#include "shell/shell.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
const char* mapPath = "maps/Kingdoms.zem";

// A match on the largest map with both armies spread over the whole view and a red unit selected.
Match& benchMatch() {
    static Match* match = [] {
        auto* m = new Match();
        loadUnitSprites();
        startMatch(*m, mapPath, 1000, 127, 0);
        fillViewWithArmies(*m);
        showFps = 1;
        return m;
    }();
    return *match;
}

// A scout with all its move points in the middle of the view on the largest map, a few enemies
// about: the frames of Move shade every tile it can reach (the widest reach of any unit).
Match& moveMatch() {
    static Match* match = [] {
        auto* m = new Match();
        loadUnitSprites();
        startMatch(*m, mapPath, 1000, 127, 0);
        for (int i = 0; i < 10; ++i) {
            Unit& enemy = m->war.units[1][i];
            enemy.spawn(m->scrollX + 2 * i, m->scrollY + (i * 7) % viewRowCount, i % unitKindCount, 1);
        }
        Unit& scout = m->war.units[0][0];
        scout.spawn(m->scrollX + 10, m->scrollY + 5, Scout, 0);
        scout.newTurn();
        m->war.selPlayer = 0;
        m->war.selSlot = 0;
        m->war.cursorX = scout.x;
        m->war.cursorY = scout.y;
        m->cursorTile = m->war.board->tileAt(m->war.cursorX, m->war.cursorY);
        return m;
    }();
    return *match;
}

void composeIn(benchmark::State& state, MatchState matchState) {
    Match& m = matchState == MatchState::Move ? moveMatch() : benchMatch();
    m.state = matchState;
    for (auto _ : state) {
        composeMatchFrame(m);
        benchmark::DoNotOptimize(backBuffer->line[0][0]);
        benchmark::ClobberMemory();
    }
}

void composeBrowse(benchmark::State& state) {
    composeIn(state, MatchState::Browse);
}
void composePickTarget(benchmark::State& state) {
    composeIn(state, MatchState::PickTarget);
}
void composeMove(benchmark::State& state) {
    composeIn(state, MatchState::Move);
}

// The same view as a record shown: the panel's note says "Replay", the days and the speed.
void composeReplay(benchmark::State& state) {
    Match& m = benchMatch();
    m.state = MatchState::Browse;
    m.replay.shown = true;
    m.record.endDay = 150;
    for (auto _ : state) {
        composeMatchFrame(m);
        benchmark::DoNotOptimize(backBuffer->line[0][0]);
        benchmark::ClobberMemory();
    }
    m.replay.shown = false;
}

void composePlain(benchmark::State& state) {
    Match& m = benchMatch();
    static BITMAP* target = create_bitmap(screenWidth, screenHeight);
    for (auto _ : state) {
        composePlainView(m, target);
        benchmark::DoNotOptimize(target->line[0][0]);
        benchmark::ClobberMemory();
    }
}

void copyFrame(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(screenWidth) * screenHeight * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// A frame in the state against the plain view of the armies' match, timed in turns.
double pairedRatio(const std::string& state, int samples) {
    Match& m = state == "Move" ? moveMatch() : benchMatch();
    m.state = state == "Move" ? MatchState::Move : state == "PickTarget" ? MatchState::PickTarget : MatchState::Browse;
    m.replay.shown = state == "Replay";
    if (m.replay.shown) m.record.endDay = 150;
    static BITMAP* target = create_bitmap(screenWidth, screenHeight);
    const double ratio = pairedFrameRatio(m, benchMatch(), target, samples);
    m.replay.shown = false;
    return ratio;
}

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(copyFrame)
    ->Name("memcpy of one 800x600x4 frame")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(composePlain)
    ->Name("plain composition of the view")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(composeBrowse)
    ->Name("composeMatchFrame Browse")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(composePickTarget)
    ->Name("composeMatchFrame PickTarget")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(composeMove)
    ->Name("composeMatchFrame Move")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(composeReplay)
    ->Name("composeMatchFrame Replay")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

// The console report as usual, and the time of every run (in microseconds) kept for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "min")) {
                cpu[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
                real[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
    }
    // The least time of the repetitions: the run least disturbed by the rest of the machine.
    static double least(const std::map<std::string, std::vector<double>>& times, const std::string& name) {
        auto found = times.find(name);
        if (found == times.end() || found->second.empty()) return 0;
        double best = found->second.front();
        for (double t : found->second)
            best = t < best ? t : best;
        return best;
    }
    std::map<std::string, std::vector<double>> cpu, real;
};
} // namespace

// Usage: frame_bench [--max-ratio=[STATE:]N ...] [--frames=N] [benchmark options]. Runs in the
// runnable folder (the map, pictures and font are read from there). With --max-ratio=STATE:N the
// program fails when the frame of that state (Browse, PickTarget, Move or Replay) costs more than
// N times the plain composition of the same view; --max-ratio=N bounds every state not named. Each
// state costs its own share of the plain view, so each has a bound of its own just above it: a
// state grown dearer fails even while it stays under the dearest state's figure. Either way it
// prints the ratio and the frame's cost in copies of a frame, and fails unless it measured the
// frame in every state and both references. --frames=N only composes N frames in each state and
// ends, for a profiler (valgrind --tool=callgrind).
int main(int argc, char** argv) {
    double maxRatio = 0;
    std::map<std::string, double> stateBounds;
    int frames = 0;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--max-ratio=", 12) == 0) {
            const char* value = argv[i] + 12;
            const char* colon = std::strchr(value, ':');
            if (colon)
                stateBounds[std::string(value, colon)] = std::atof(colon + 1);
            else
                maxRatio = std::atof(value);
        } else if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = std::atoi(argv[i] + 9);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (access(mapPath, R_OK) != 0) {
        std::fprintf(stderr, "frame_bench: run it in the runnable folder (%s not found)\n", mapPath);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 2;
    set_color_depth(32);
    set_uformat(U_ASCII);
    screen = create_bitmap(screenWidth, screenHeight);
    backBuffer = create_bitmap(screenWidth, screenHeight);
    fontData = load_datafile("font.dat");
    if (!fontData) return 2;
    uiFont = static_cast<FONT*>(fontData[0].dat);
    background = loadImage("background.tga");
    cursorSprite = loadImage("cursor.tga");

    if (frames > 0) {
        for (MatchState state : {MatchState::Browse, MatchState::PickTarget, MatchState::Move}) {
            Match& m = state == MatchState::Move ? moveMatch() : benchMatch();
            m.state = state;
            for (int i = 0; i < frames; ++i)
                composeMatchFrame(m);
        }
        return 0;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string copyName = "memcpy of one 800x600x4 frame", plainName = "plain composition of the view";
    const double copy = RatioReporter::least(reporter.cpu, copyName);
    const double plain = RatioReporter::least(reporter.cpu, plainName);
    if (copy <= 0 || plain <= 0) {
        std::printf("FAIL: no time for %s: nothing to weigh a frame against\n",
                    copy <= 0 ? copyName.c_str() : plainName.c_str());
        return 1;
    }
    // Every state is weighed: a state that was not measured (filtered out, its benchmark gone, or
    // its run ended in an error) fails the run as surely as a frame over the bound.
    bool within = true;
    const char* const states[] = {"Browse", "PickTarget", "Move", "Replay"};
    for (const auto& bound : stateBounds)
        if (std::find_if(std::begin(states), std::end(states), [&](const char* s) { return bound.first == s; }) ==
            std::end(states)) {
            std::printf("FAIL: --max-ratio names %s, which is no state of the match frame\n", bound.first.c_str());
            within = false;
        }
    for (const char* state : states) {
        const std::string name = std::string("composeMatchFrame ") + state;
        const auto own = stateBounds.find(state);
        const double bound = own != stateBounds.end() ? own->second : maxRatio;
        double frame = RatioReporter::least(reporter.cpu, name);
        if (frame <= 0) {
            std::printf("FAIL: no time for %s: that state was not measured\n", name.c_str());
            within = false;
            continue;
        }
        // The processor time is the figure: the wall-clock time of a busy machine also counts
        // whatever else ran meanwhile. The bound weighs the ratio timed in turns with the plain view.
        const double ratio = pairedRatio(state, 1000);
        std::printf("%s: %.1f us = %.2f x the plain view of %.1f us = %.2f x the copy of %.1f us (processor "
                    "time; wall clock %.2f x the copy); timed in turns with the plain view: %.2f x",
                    name.c_str(), frame, frame / plain, plain, frame / copy, copy,
                    RatioReporter::least(reporter.real, name) / RatioReporter::least(reporter.real, copyName),
                    ratio);
        if (bound > 0)
            std::printf(" (bound %.2f)\n", bound);
        else
            std::printf("\n");
        if (bound > 0 && ratio > bound) {
            std::printf("FAIL: %s is more than its allowed %.2f x the plain view\n", state, bound);
            within = false;
        }
    }
    // A record shown is the match's own frame with the note of the record for the computer's.
    const double browse = RatioReporter::least(reporter.cpu, "composeMatchFrame Browse");
    const double replay = RatioReporter::least(reporter.cpu, "composeMatchFrame Replay");
    if (browse > 0 && replay > 0)
        std::printf("a frame of a record shown: %.2f x the frame of the war played\n", replay / browse);
    return within ? 0 : 1;
}
