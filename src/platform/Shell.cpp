#include "platform/Shell.h"

#include "platform/AsciiText.h"
#include "platform/Process.h"

#include <atomic>

namespace platform {
namespace {

constexpr int kQueryTimeoutMs = 10000;

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text, " \t\r\n"));
}

std::atomic<IShell*>& Current() {
    static std::atomic<IShell*> current{nullptr};
    return current;
}

} // namespace

IShell::~IShell() = default;

XdgShell::XdgShell(std::string xdgMime, std::string xdgOpen)
    : m_xdgMime(std::move(xdgMime)), m_xdgOpen(std::move(xdgOpen)) {}

std::string XdgShell::AssociatedProgram(const std::string& type) {
    const ProcessResult r =
        RunProcess({m_xdgMime, "query", "default", type}, kQueryTimeoutMs, true);
    if (!r.started || r.timedOut || r.exitCode != 0) {
        return {};
    }
    const std::string out = Trimmed(r.output);
    return Trimmed(out.substr(0, out.find('\n')));
}

bool XdgShell::Open(const std::string& target) {
    // xdg-open would read a leading "-" as an option and refuse it.
    if (target.empty() || target[0] == '-') {
        return false;
    }
    return StartDetached({m_xdgOpen, target});
}

IShell& Shell() {
    if (IShell* s = Current().load()) {
        return *s;
    }
    static XdgShell system;
    return system;
}

void SetShell(IShell* shell) {
    Current().store(shell);
}

int ShellOpen(const std::string& type, const std::string& target) {
    IShell& shell = Shell();
    if (shell.AssociatedProgram(type).empty()) {
        return 1;
    }
    return shell.Open(target) ? 0 : 2;
}

} // namespace platform
