// Any bytes as a simulator telemetry dump: the importer refuses it with a code or writes a test
// whose records hold together, never a crash or a read out of bounds. The dump and the test
// live in a private temporary folder, removed at exit.

#include "data/CTLXImporter.h"
#include "fuzz/FuzzFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string input = fuzz::TheFolder().Write("telemetry_dump.nkt", data, size);
    const std::string output = fuzz::TheFolder().Path() + "/out.tlx";
    CTLXImporter importer(nullptr, nullptr, nullptr, nullptr, 0);
    importer.SetConversionTime(0);
    int flag = -1;
    const bool ok = importer.Convert(input, output, "fuzz", flag, nullptr);
    const int code = importer.GetImportErrorCode();
    if (!ok) {
        if (flag != 1 || (code != 11 && (code < 19 || code > 25))) {
            __builtin_trap();
        }
        return 0;
    }
    std::error_code ec;
    const auto written = std::filesystem::file_size(output, ec);
    if (ec || written != importer.ComputeStoredLength() || (flag != 0 && flag != 1)) {
        __builtin_trap();
    }
    std::string name;
    (void)importer.SuggestTestName(input, name);
    return 0;
}
