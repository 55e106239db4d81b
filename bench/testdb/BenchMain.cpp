// Runs the tests-database benchmarks, then sets each result beside its reference from the same run and
// against the time it must stay under (the targets registered beside each benchmark).

#include "support/BenchMain.h"

int main(int argc, char** argv) {
    return benchsupport::RunWithRegisteredTargets(argc, argv);
}
