#pragma once
// The frame of every benchmark program: the run gets a temporary program folder, as each test
// does, so that a benchmark never writes into the user's own data folder (math sets, ETpred,
// settings), and Google Benchmark runs with the recording reporter.

#include "support/BenchReport.h"
#include "support/TempProgramFolder.h"

#include <string>
#include <vector>

namespace benchsupport {

// For the life of the object the program folder is a new temporary folder, removed with
// everything in it afterwards. Made first thing in main, before anything reads the folder.
class CBenchProgramFolder {
public:
    [[nodiscard]] const std::string& Path() const { return m_folder.Path(); }

private:
    testsupport::TempProgramFolder m_folder;
};

// Parses Google Benchmark's options (the defaults first, so that the command line overrides
// them), runs the benchmarks selected with reporter in rounds, and shuts the library down. Every
// round runs each benchmark once, in the order of registration, so that a benchmark and its
// reference alternate and see the same load; kRepetitions rounds, or as many as
// --benchmark_repetitions=N asks (which then stands for the library's own repetitions, run in
// one block). A --benchmark_out file holds the last round. False, with the option printed, when
// an option is unknown or bad.
[[nodiscard]] bool RunBenchmarks(int argc, char** argv, CRecordingReporter& reporter,
                                 const std::vector<std::string>& defaults = {});

// The whole main of a benchmark program whose targets are all registered beside its benchmarks:
// runs them in a temporary program folder, then sets each result beside its reference. The exit
// status: 1 when the benchmarks could not run.
[[nodiscard]] int RunWithRegisteredTargets(int argc, char** argv);

// Keeps the process on one core, the first it may use, so that a piece of work and its reference
// see the same processor and caches. Called first thing in main, before any thread starts.
void PinToOneCore();

} // namespace benchsupport
