// What checking a record costs next to playing its war: a whole 150-day war between two computer
// players on Kingdoms played as the arena plays it, its record kept, then the record read and played
// again with every digest compared, both timed in the same run; and the record's size.
#include "ai/headless.h"
#include "rules/replay.h"
#include "rules/settings.h"

#include "bench/options.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Processor time of this thread: on a machine shared with other work the wall clock counts theirs.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The arena's third match of seed 1 on Kingdoms, computer against computer: it goes to the day limit.
const ArenaWar kingdomsWar = arenaWar(1, 2);
constexpr int dayLimit = 150;

std::vector<uint8_t> recordBytes;
int warDays = 0;
double playSeconds = 0, checkSeconds = 0;
int checks = 0;
bool checksAgreed = true;

void playKingdomsWar(benchmark::State& state) {
    for (auto _ : state) {
        auto board = std::make_unique<Board>();
        if (readMapFile("maps/Kingdoms.zem", *board) != MapRead::Read) {
            state.SkipWithError("cannot read maps/Kingdoms.zem (run in the runnable folder)");
            return;
        }
        auto red = makePlayer(PlayerKind::Computer, kingdomsWar.seeds[0]),
             blue = makePlayer(PlayerKind::Computer, kingdomsWar.seeds[1]);
        WarRecord record;
        const double started = threadSeconds();
        const WarResult result =
            playWar(std::move(board), *red, *blue, kingdomsWar.income, dayLimit, nullptr, &record);
        playSeconds = threadSeconds() - started;
        warDays = result.winner < 0 ? result.days : 0;
        recordBytes = encodeRecord(record);
    }
    state.counters["seconds"] = playSeconds;
    state.counters["record_kb"] = recordBytes.size() / 1024.0;
}
BENCHMARK(playKingdomsWar)->Iterations(1)->Unit(benchmark::kSecond);

void checkKingdomsRecord(benchmark::State& state) {
    if (recordBytes.empty()) {
        state.SkipWithError("no war was played to check");
        return;
    }
    for (auto _ : state) {
        const double started = threadSeconds();
        WarRecord record;
        std::string why;
        const bool read = decodeRecord(recordBytes.data(), recordBytes.size(), record, why);
        const RecordCheck check = checkRecord(record);
        checkSeconds += threadSeconds() - started;
        checks += 1;
        checksAgreed = checksAgreed && read && check.agrees;
        benchmark::DoNotOptimize(check.commands);
    }
    state.counters["ms"] = checks ? checkSeconds * 1000 / checks : 0;
}
BENCHMARK(checkKingdomsRecord)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

// Usage: record_bench [--max-check-share=F] [--max-record-kb=N] [benchmark options], in the
// runnable folder. With the bounds the program fails when checking the record takes more than F of
// the time the war took to play, or the record is larger; it fails too when it measured nothing.
int main(int argc, char** argv) {
    double maxShare = 0, maxKb = 0;
    std::vector<char*> args =
        takeOptions(argc, argv, {{"--max-check-share=", &maxShare}, {"--max-record-kb=", &maxKb}});
    if (!runBenchmarks(args)) return 2;

    if (warDays != dayLimit || playSeconds <= 0 || checks == 0 || checkSeconds <= 0) {
        std::printf("FAILED: nothing measured (war of %d days, played in %.3f s, %d checks)\n", warDays,
                    playSeconds, checks);
        return 1;
    }
    const double share = checkSeconds / checks / playSeconds;
    const double kb = recordBytes.size() / 1024.0;
    std::printf("150-day war on Kingdoms, computer against computer: played in %.2f s, its record of %.1f KB "
                "checked in %.2f ms (%.3f %% of the play), processor time\n",
                playSeconds, kb, checkSeconds / checks * 1000, share * 100);
    bool within = checksAgreed;
    if (!checksAgreed) std::printf("FAILED: the record did not agree with its war\n");
    if (maxShare > 0 && share > maxShare) {
        std::printf("FAILED: checking took more than %.2f %% of the play\n", maxShare * 100);
        within = false;
    }
    if (maxKb > 0 && kb > maxKb) {
        std::printf("FAILED: the record is larger than %.0f KB\n", maxKb);
        within = false;
    }
    return within ? 0 : 1;
}
