// Runs the vehicle calculators' benchmarks on one core (the one the program starts on), so that
// the compute and its reference see the same processor and caches, then sets each result beside
// its reference.

#include "support/BenchMain.h"

#include <sched.h>

#include <cstdio>

int main(int argc, char** argv) {
    const int cpu = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu >= 0 ? cpu : 0, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::perror("sched_setaffinity");
    } else {
        std::printf("pinned to core %d\n", cpu >= 0 ? cpu : 0);
    }
    return benchsupport::RunWithRegisteredTargets(argc, argv);
}
