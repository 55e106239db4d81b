// Runs the document's benchmarks, then sets each result beside its reference from the same run.

#include "support/BenchMain.h"

int main(int argc, char** argv) {
    return benchsupport::RunWithRegisteredTargets(argc, argv);
}
