#include "platform/MailTransport.h"

#include "platform/Process.h"

#include <atomic>

namespace platform {
namespace {

// xdg-utils' exit codes.
constexpr int kSyntaxError = 1;
constexpr int kToolMissing = 3;

std::atomic<IMailTransport*>& Current() {
    static std::atomic<IMailTransport*> current{nullptr};
    return current;
}

} // namespace

IMailTransport::~IMailTransport() = default;

XdgEmailTransport::XdgEmailTransport(std::string program) : m_program(std::move(program)) {}

bool XdgEmailTransport::IsAvailable() {
    return !FindExecutable(m_program).empty();
}

int XdgEmailTransport::Logon() {
    return IsAvailable() ? 0 : kToolMissing;
}

int XdgEmailTransport::Logoff() {
    return 0;
}

std::vector<std::string> XdgEmailTransport::Arguments(const MailRequest& mail) const {
    std::vector<std::string> args{m_program, "--utf8"};
    auto addOption = [&](const char* option, const std::string& value) {
        // xdg-email refuses empty values; an empty field is simply not given.
        if (!value.empty()) {
            args.push_back(option);
            args.push_back(value);
        }
    };
    for (const std::string& a : mail.cc) {
        addOption("--cc", a);
    }
    for (const std::string& a : mail.bcc) {
        addOption("--bcc", a);
    }
    addOption("--subject", mail.subject);
    addOption("--body", mail.body);
    for (const std::string& f : mail.attachments) {
        addOption("--attach", f);
    }
    for (const std::string& a : mail.to) {
        if (a.empty()) {
            continue;
        }
        if (a[0] == '-') {
            return {};
        }
        args.push_back(a);
    }
    return args;
}

int XdgEmailTransport::Send(const MailRequest& mail) {
    const std::vector<std::string> args = Arguments(mail);
    if (args.empty()) {
        return kSyntaxError;
    }
    const ProcessResult r = RunProcess(args, -1, false);
    return r.started ? r.exitCode : kToolMissing;
}

IMailTransport& MailTransport() {
    if (IMailTransport* t = Current().load()) {
        return *t;
    }
    static XdgEmailTransport system;
    return system;
}

void SetMailTransport(IMailTransport* transport) {
    Current().store(transport);
}

} // namespace platform
