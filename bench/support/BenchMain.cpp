#include "support/BenchMain.h"

#include <cstdio>

namespace benchsupport {

bool RunBenchmarks(int argc, char** argv, CRecordingReporter& reporter,
                   const std::vector<std::string>& defaults) {
    std::vector<std::string> storage(defaults);
    std::vector<char*> args{argv[0]};
    for (std::string& option : storage) {
        args.push_back(option.data());
    }
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return false;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

int RunWithRegisteredTargets(int argc, char** argv) {
    CBenchProgramFolder programFolder;
    CRecordingReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    ReportTimes(reporter, RegisteredTimeTargets());
    return 0;
}

} // namespace benchsupport
