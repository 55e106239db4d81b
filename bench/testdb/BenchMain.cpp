// Runs the tests-database benchmarks, then sets each result beside its reference from the same
// run and against the time it must stay under.

#include "support/BenchMain.h"

#include <cstdio>

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, benchsupport::RegisteredTimeTargets());
    return 0;
}
