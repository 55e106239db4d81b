#pragma once
// An atomic writer in a child process (the atomic_writer_child program): alive while the test
// keeps it, or killed half-way as a crashed program would be, leaving its temporary file.

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class WriterChild {
public:
    // Starts the writer on target and waits until its temporary file is written; Started()
    // tells whether it got there.
    explicit WriterChild(const std::string& target);
    ~WriterChild();
    WriterChild(const WriterChild&) = delete;
    WriterChild& operator=(const WriterChild&) = delete;

    [[nodiscard]] bool Started() const { return m_started; }
    // What the child printed (its failure, when it did not start).
    const std::string& Output() const { return m_output; }
    // SIGKILL, and reaped: the temporary file stays behind.
    void Kill();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_started = false;
    std::string m_output;
};

// The hidden temporary files of atomic writers in folder (names starting with "." and holding
// ".tmp"), sorted.
std::vector<std::string> TemporaryFilesIn(const std::string& folder);

} // namespace testsupport
