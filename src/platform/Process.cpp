#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // access() alone would let root "execute" any file.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 &&
           ::access(path.c_str(), X_OK) == 0;
}

// Everything the child needs is prepared before fork: after fork only async-signal-safe calls.
struct Prepared {
    std::string path;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::string folder; // empty: the caller's working folder

    explicit Prepared(const std::vector<std::string>& a, std::string workingFolder = {})
        : args(a), folder(std::move(workingFolder)) {
        if (!args.empty()) {
            path = FindExecutable(args[0]);
        }
        for (std::string& s : args) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
    }
};

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// In the child: standard streams, default signals, then exec. Reports errno on errorFd.
[[noreturn]] void ExecChild(const Prepared& p, int nullFd, int outFd, int errorFd) {
    ::dup2(nullFd, STDIN_FILENO);
    ::dup2(outFd >= 0 ? outFd : nullFd, STDOUT_FILENO);
    ::dup2(nullFd, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    // Descriptors this process left inheritable are not the program's business.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // A working folder that cannot be entered fails the start like a missing program.
    if (p.folder.empty() || ::chdir(p.folder.c_str()) == 0) {
        ::execve(p.path.c_str(), p.argv.data(), environ);
    }
    const int err = errno;
    [[maybe_unused]] const ssize_t n = ::write(errorFd, &err, sizeof err);
    ::_exit(127);
}

// Reads the exec-error pipe to its end: true when the program was executed.
bool ExecSucceeded(int errorFd) {
    int err = 0;
    ssize_t n;
    do {
        n = ::read(errorFd, &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

int WaitFor(pid_t pid, int options, bool& done) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, options);
    } while (r < 0 && errno == EINTR);
    done = r == pid;
    return done ? ExitCodeOf(status) : -1;
}

// The time left until a deadline set at construction; none for a negative timeout.
class CProcessDeadline {
public:
    explicit CProcessDeadline(int timeoutMs)
        : m_timeoutMs(timeoutMs),
          m_deadline(Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs)) {}
    [[nodiscard]] bool Unlimited() const { return m_timeoutMs < 0; }
    // Milliseconds left (0 once passed); -1 without a deadline.
    [[nodiscard]] int RemainingMs() const {
        if (Unlimited()) {
            return -1;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    int m_timeoutMs;
    Clock::time_point m_deadline;
};

// The child's output until it closes its end, into result.output; result.timedOut when the
// deadline passed first.
void ReadChildOutput(int fd, const CProcessDeadline& deadline, ProcessResult& result) {
    char buffer[4096];
    while (true) {
        pollfd pfd{fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, deadline.RemainingMs());
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            result.timedOut = ready == 0;
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
}

// The child's exit code once it ends before the deadline (result.timedOut when not); a child
// still running then is killed with its process group.
void WaitForChildOrKill(pid_t pid, const CProcessDeadline& deadline, ProcessResult& result) {
    bool done = false;
    if (!result.timedOut) {
        if (deadline.Unlimited()) {
            result.exitCode = WaitFor(pid, 0, done);
        } else {
            while (!done) {
                result.exitCode = WaitFor(pid, WNOHANG, done);
                if (done || deadline.RemainingMs() == 0) {
                    break;
                }
                ::usleep(2000);
            }
            result.timedOut = !done;
        }
    }
    if (!done) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        result.exitCode = WaitFor(pid, 0, done);
    }
}

} // namespace

std::string FindExecutable(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? name : std::string();
    }
    const char* pathVar = std::getenv("PATH");
    const std::string path = pathVar != nullptr ? pathVar : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

ProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs, bool captureOutput) {
    ProcessResult result;
    const Prepared p(argv);
    if (p.path.empty()) {
        return result;
    }
    int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int errorPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (nullFd < 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0 ||
        (captureOutput && ::pipe2(outPipe, O_CLOEXEC) != 0)) {
        CloseFd(nullFd);
        CloseFd(errorPipe[0]);
        CloseFd(errorPipe[1]);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own process group, so that a timeout kills what it started too.
        ::setpgid(0, 0);
        ExecChild(p, nullFd, outPipe[1], errorPipe[1]);
    }
    CloseFd(nullFd);
    CloseFd(errorPipe[1]);
    CloseFd(outPipe[1]);
    if (pid < 0) {
        CloseFd(errorPipe[0]);
        CloseFd(outPipe[0]);
        return result;
    }
    result.started = ExecSucceeded(errorPipe[0]);
    CloseFd(errorPipe[0]);

    const CProcessDeadline deadline(timeoutMs);
    if (outPipe[0] >= 0) {
        ReadChildOutput(outPipe[0], deadline, result);
        CloseFd(outPipe[0]);
    }
    WaitForChildOrKill(pid, deadline, result);
    return result;
}

bool StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder) {
    const Prepared p(argv, workingFolder);
    if (p.path.empty()) {
        return false;
    }
    int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int errorPipe[2] = {-1, -1};
    if (nullFd < 0 || ::pipe2(errorPipe, O_CLOEXEC) != 0) {
        CloseFd(nullFd);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The intermediate child starts the program and leaves at once, so that the program
        // is adopted by init and never stays a zombie of ours.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ExecChild(p, nullFd, -1, errorPipe[1]);
        }
        if (grandchild < 0) {
            const int err = errno;
            [[maybe_unused]] const ssize_t n = ::write(errorPipe[1], &err, sizeof err);
        }
        ::_exit(0);
    }
    CloseFd(nullFd);
    CloseFd(errorPipe[1]);
    if (pid < 0) {
        CloseFd(errorPipe[0]);
        return false;
    }
    bool done = false;
    WaitFor(pid, 0, done);
    const bool started = ExecSucceeded(errorPipe[0]);
    CloseFd(errorPipe[0]);
    return started;
}

} // namespace platform
