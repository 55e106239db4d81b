/*
 * Runs a writer program as a child process and holds it in the middle of its write through two
 * pipes. The constructor blocks until the child prints a line or closes its output. After that the
 * child lives until the destructor closes its input or Kill ends it, and both paths reap it.
 * TemporaryFilesIn then shows which temporary files a folder holds.
 */
#include "support/WriterChild.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

WriterChild::WriterChild(const std::string& target) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps the original descriptors out of the child; the copies made by dup2 stay
    // open there. Otherwise the child would hold the write end of its own input, and closing ours
    // would not give it end of file.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        m_output = "no pipes";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string program =
        std::string(ANALYSIS_TEST_BINARY_DIR) + "/tests/atomic_writer_child";
    std::string targetArgument = target;
    char* argv[] = {const_cast<char*>(program.c_str()), targetArgument.data(), nullptr};
    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_input = in[1];
    if (spawned != 0) {
        m_pid = -1;
        m_output = "cannot start " + program;
        ::close(out[0]);
        return;
    }
    // The child prints one line once its temporary file holds bytes.
    char c = 0;
    // Our copy of the write end is closed by now, so a child that dies early ends this loop
    // instead of blocking it.
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
        m_output.push_back(c);
    }
    ::close(out[0]);
    m_started = m_output == "writing";
}

WriterChild::~WriterChild() {
    // The input must be closed before the wait, or parent and child would wait for each other.
    if (m_input >= 0) {
        ::close(m_input); // the child abandons its write and ends
    }
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

void WriterChild::Kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Stops the destructor from waiting for, or a second Kill from signalling, a process id
        // that is already reaped.
        m_pid = -1;
    }
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 1 && name.front() == '.' && name.find(".tmp") != std::string::npos) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
