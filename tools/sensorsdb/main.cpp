// sensorsdb [--tests|--gps] OUTPUT-FOLDER SCRIPT.sql...: builds the sensors database (or, with
// --tests, the tests database; with --gps, the GPS track database) in the folder from SQL
// scripts.

#include "SensorsDbBuilder.h"

#include "platform/FileIo.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

int main(int argc, char** argv) {
    const bool tests = argc > 1 && std::string_view(argv[1]) == "--tests";
    const bool gps = argc > 1 && std::string_view(argv[1]) == "--gps";
    // Index of the folder argument. For "--tests out a.sql" argc is 4 and first is 2, so the check
    // below needs at least 4: the folder and one script.
    const int first = tests || gps ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: %s [--tests|--gps] OUTPUT-FOLDER SCRIPT.sql...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[first];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<std::string> texts;
    // Every script is read before the build starts, so an unreadable one exits with 1 and no
    // database is touched. Argument order becomes execution order.
    for (int i = first + 1; i < argc; ++i) {
        std::string text;
        if (!platform::ReadWholeFile(argv[i], text)) {
            std::fprintf(stderr, "sensorsdb: cannot read %s\n", argv[i]);
            return 1;
        }
        texts.push_back(std::move(text));
    }
    // The views point into the strings in texts, so they are taken only once it has stopped
    // growing; a reallocation would leave earlier views dangling.
    std::vector<std::string_view> scripts(texts.begin(), texts.end());
    std::string error;
    const bool built = tests ? sensorsdb::BuildTestsDatabase(folder, scripts, error)
                       : gps ? sensorsdb::BuildGpsTrackDatabase(folder, scripts, error)
                             : sensorsdb::BuildSensorsDatabase(folder, scripts, error);
    if (!built) {
        std::fprintf(stderr, "sensorsdb: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
