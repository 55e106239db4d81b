#pragma once
// A test written by a benchmark, opened for the document harness's application as the program
// opens one.

#include <memory>
#include <string>

class CTLX;

namespace testsupport {
class DocumentHarness;
}

namespace benchsupport {

// <program folder>/DATA, made when missing: where the benchmarks write their tests.
[[nodiscard]] std::string BenchDataFolder(testsupport::DocumentHarness& harness);

// The test at path opened with the harness application's services (the vehicle type, profile,
// units and math engine); ends the program with status 2 when it does not open, since every
// figure would then be meaningless.
[[nodiscard]] std::unique_ptr<CTLX> OpenBenchTest(testsupport::DocumentHarness& harness,
                                                  const std::string& path);

} // namespace benchsupport
