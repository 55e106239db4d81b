#pragma once
// Starting other programs with argument vectors, never through a shell: each argument reaches
// the program exactly as given.

#include <string>
#include <vector>

namespace platform {

// The path of a program: a name holding "/" is taken as it is, any other is searched along PATH.
// Empty when no executable file is found.
[[nodiscard]] std::string FindExecutable(const std::string& name);

struct ProcessResult {
    bool started = false;  // the program was found and executed
    bool timedOut = false; // killed after the time limit
    int exitCode = -1;     // exit status; 128 + signal when killed by a signal
    std::string output;    // standard output, when captured
};

// Runs argv[0] (see FindExecutable) with the other entries as its arguments and waits for it.
// Standard input and error are /dev/null; standard output is captured or discarded. With
// timeoutMs >= 0 the program (and its process group) is killed after that time.
ProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs, bool captureOutput);

// Starts argv[0] in a session of its own, with its standard streams on /dev/null, and does not
// wait for it (it is not a child of this process). With a working folder the program runs
// there; a folder that cannot be entered fails the start. True when the program was executed.
[[nodiscard]] bool StartDetached(const std::vector<std::string>& argv,
                                 const std::string& workingFolder = {});

} // namespace platform
