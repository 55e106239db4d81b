// A writer in a process of its own, for the tests of temporary files left by killed writers:
// opens an atomic writer on the target given, writes into it, prints "writing" and waits until
// its standard input closes (then abandons the write) or it is killed half-way.

#include "platform/FileIo.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atomic_writer_child <target>\n");
        return 2;
    }
    platform::AtomicFileWriter writer;
    if (!writer.Open(argv[1]) || !writer.Write(std::string(1 << 16, 'p'))) {
        std::printf("failed: %s\n", writer.Failure().Describe().c_str());
        return 1;
    }
    std::printf("writing\n");
    std::fflush(stdout);
    char c = 0;
    while (::read(0, &c, 1) > 0) {
    }
    writer.Abort();
    return 0;
}
