// A plain piece of work measured beside a benchmark, so that a bound holds on a slow machine as on a
// fast one: one breadth-first walk over every tile of an open 127 x 127 map, the kind of work the
// computer's turn and the editor's check are mostly made of.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

// Processor time of this thread: on a machine shared with other work the wall clock counts theirs.
inline double referenceThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The least processor time, in milliseconds, of one walk from a corner over a 127 x 127 map, each
// tile's steps from the corner written down (least of `runs`).
inline double plainWalkMs(int runs = 200) {
    constexpr int size = 127;
    std::vector<int> steps(size * size);
    std::vector<int> queue(size * size);
    double least = 1e9;
    long checksum = 0;
    for (int run = 0; run < runs; ++run) {
        const double started = referenceThreadSeconds();
        std::fill(steps.begin(), steps.end(), -1);
        int head = 0, tail = 0;
        steps[0] = 0;
        queue[tail++] = 0;
        while (head < tail) {
            const int at = queue[head++], x = at % size, y = at / size;
            const int next[4] = {x > 0 ? at - 1 : -1, x < size - 1 ? at + 1 : -1, y > 0 ? at - size : -1,
                                 y < size - 1 ? at + size : -1};
            for (int to : next)
                if (to >= 0 && steps[to] < 0) {
                    steps[to] = steps[at] + 1;
                    queue[tail++] = to;
                }
        }
        checksum += steps.back();
        least = std::min(least, (referenceThreadSeconds() - started) * 1000);
    }
    // The walks are kept, so that the compiler cannot leave them out.
    benchmark::DoNotOptimize(checksum);
    return least;
}
