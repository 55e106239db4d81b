// Build step: writes the version file beside the executable, so that the caption and
// "--version" show the version of the build. Usage: versionfile <file> <major> <minor> <build>

#include "app/CVersioni.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

bool ParseNumber(const char* text, int32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, value);
    return error == std::errc() && last == end;
}

} // namespace

int main(int argc, char** argv) {
    int32_t numbers[3] = {};
    if (argc != 5 || !ParseNumber(argv[2], numbers[0]) || !ParseNumber(argv[3], numbers[1]) ||
        !ParseNumber(argv[4], numbers[2])) {
        std::fprintf(stderr, "usage: versionfile <file> <major> <minor> <build>\n");
        return 2;
    }
    CVersioni version(argv[1]);
    version.SetMajor(numbers[0]);
    version.SetMinor(numbers[1]);
    version.SetBuild(numbers[2]);
    if (!version.Write()) {
        std::fprintf(stderr, "versionfile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
