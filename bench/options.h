// The bounds a benchmark program takes on its command line, beside Google Benchmark's own options.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

// One option of the program's own, `--name=` and a number, read into `value`.
struct NumberOption {
    const char* prefix; // "--max-ms=", with its equals sign
    double* value;
};

// Reads the program's own options out of argv into their figures and returns every other argument,
// the program's name first, for Google Benchmark.
inline std::vector<char*> takeOptions(int argc, char** argv, std::initializer_list<NumberOption> options) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        bool taken = false;
        for (const NumberOption& option : options) {
            const std::size_t length = std::strlen(option.prefix);
            if (i > 0 && std::strncmp(argv[i], option.prefix, length) == 0) {
                *option.value = std::atof(argv[i] + length);
                taken = true;
                break;
            }
        }
        if (!taken) rest.push_back(argv[i]);
    }
    return rest;
}

// Runs the benchmarks with Google Benchmark's options; false, after saying so, when one of them is
// not Google Benchmark's either.
inline bool runBenchmarks(std::vector<char*>& args) {
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}
