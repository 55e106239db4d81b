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

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    auto remainingMs = [&]() -> int {
        if (timeoutMs < 0) {
            return -1;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    };

    if (outPipe[0] >= 0) {
        char buffer[4096];
        while (true) {
            pollfd pfd{outPipe[0], POLLIN, 0};
            const int ready = ::poll(&pfd, 1, remainingMs());
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                result.timedOut = ready == 0;
                break;
            }
            const ssize_t n = ::read(outPipe[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
        CloseFd(outPipe[0]);
    }

    bool done = false;
    if (!result.timedOut) {
        if (timeoutMs < 0) {
            result.exitCode = WaitFor(pid, 0, done);
        } else {
            while (!done) {
                result.exitCode = WaitFor(pid, WNOHANG, done);
                if (done || remainingMs() == 0) {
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
