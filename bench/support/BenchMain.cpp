/*
 * Turns the command line into a number of rounds and drives Google Benchmark through them. The
 * defaults and the user's options are joined, the repetitions option is read and held back, and
 * the rest goes to the library. One reporter then collects every round, and
 * RunWithRegisteredTargets compares its figures with the registered targets. Pinning to a core is
 * separate and is left to the caller.
 */
#include "support/BenchMain.h"

#include <sched.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace benchsupport {

namespace {

// The equals sign is part of the prefix, so the option without a value is not matched here and
// goes on to the library.
constexpr std::string_view kRepetitionsOption = "--benchmark_repetitions=";

// The rounds asked for with kRepetitionsOption (the last one given wins), or 0 when its value
// is not a whole number of at least 1.
int RoundsOf(const std::vector<std::string>& options) {
    int rounds = kRepetitions;
    for (const std::string& option : options) {
        if (option.rfind(kRepetitionsOption, 0) != 0) {
            continue;
        }
        const char* first = option.data() + kRepetitionsOption.size();
        const char* last = option.data() + option.size();
        // The whole value has to be consumed: "3x" parses as 3 but stops before the end, so it
        // yields 0, as do an empty or overflowing value. One bad value rejects the run even if a
        // good one follows.
        const auto [end, error] = std::from_chars(first, last, rounds);
        if (error != std::errc() || end != last || rounds < 1) {
            return 0;
        }
    }
    return rounds;
}

// A listing takes a single round, as otherwise the names would be printed once for each.
bool ListsOnly(const std::vector<std::string>& options) {
    for (const std::string& option : options) {
        if (option == "--benchmark_list_tests" || option == "--benchmark_list_tests=true") {
            return true;
        }
    }
    return false;
}

} // namespace

bool RunBenchmarks(int argc, char** argv, CRecordingReporter& reporter,
                   const std::vector<std::string>& defaults) {
    std::vector<std::string> options(defaults);
    options.insert(options.end(), argv + 1, argv + argc);
    const int rounds = ListsOnly(options) ? 1 : RoundsOf(options);
    if (rounds == 0) {
        std::printf("%.*s wants a whole number of at least 1\n",
                    static_cast<int>(kRepetitionsOption.size()), kRepetitionsOption.data());
        return false;
    }
    // The pointers lead into the strings of options, which must stay unchanged and alive while the
    // library reads them.
    std::vector<char*> args{argv[0]};
    for (std::string& option : options) {
        // The rounds stand for Google Benchmark's own repetitions, which run in one block.
        if (option.rfind(kRepetitionsOption, 0) != 0) {
            args.push_back(option.data());
        }
    }
    // Counted before the closing null is added, as argc leaves out the null that ends argv.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    // Initialize removes the options it knows and lowers count, so anything left after the program
    // name is unknown.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return false;
    }
    for (int round = 0; round < rounds; ++round) {
        reporter.BeginRound(round, rounds);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    // Only after the last round, since every round runs the same registered benchmarks again.
    benchmark::Shutdown();
    std::printf("\neach figure the fastest of %d round%s (every benchmark once a round), on the "
                "wall clock and on the CPU clock; judged on the clock named\n",
                rounds, rounds == 1 ? "" : "s");
    return true;
}

int RunWithRegisteredTargets(int argc, char** argv) {
    CBenchProgramFolder programFolder;
    CRecordingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    (void)ReportTimes(reporter, RegisteredTimeTargets());
    return ExitStatus();
}

void PinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Starting from the allowed set respects a restriction placed on the process: if only cores 2
    // and 3 are allowed, it settles on 2. On failure the process stays unpinned. Linux applies the
    // mask to the calling thread, and threads started later inherit it.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            (void)sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}

} // namespace benchsupport
