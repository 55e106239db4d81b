// Runs the GPS track cache benchmarks, then sets each result beside its reference from the
// same run and against the time it must stay under.

#include "support/BenchMain.h"

int main(int argc, char** argv) {
    return benchsupport::RunWithRegisteredTargets(argc, argv);
}
