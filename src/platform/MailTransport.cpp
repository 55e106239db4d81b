#include "platform/MailTransport.h"

#include "platform/Process.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {
namespace {

// xdg-utils' exit codes.
constexpr int kSyntaxError = 1;
constexpr int kFileMissing = 2;
constexpr int kToolMissing = 3;

// Every byte but letters, digits and "-._~@/" as %XX, line breaks as %0D%0A. xdg-email hands its own arguments through
// the shell's echo, which rewrites backslash sequences, so every value travels inside the link
// already encoded and reaches the mail program byte for byte.
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n' || (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += "%0D%0A"; // a mailto link's line break, as xdg-email writes it
            i += ch == '\r' ? 1 : 0;
        } else if (std::isalnum(byte) != 0 && byte < 0x80) {
            out += ch;
        } else if (std::string_view("-._~@/").find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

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
    std::string to;
    for (const std::string& a : mail.to) {
        if (a.empty()) {
            continue;
        }
        if (a[0] == '-') {
            return {}; // no address, and an option to any reader of the command line
        }
        if (!to.empty()) {
            to += ',';
        }
        to += PercentEncode(a);
    }
    std::string query;
    auto addField = [&](const char* name, const std::string& value) {
        // xdg-email refuses empty values; an empty field is simply not given.
        if (!value.empty()) {
            query += query.empty() ? '?' : '&';
            query += name;
            query += '=';
            query += PercentEncode(value);
        }
    };
    for (const std::string& a : mail.cc) {
        addField("cc", a);
    }
    for (const std::string& a : mail.bcc) {
        addField("bcc", a);
    }
    addField("subject", mail.subject);
    addField("body", mail.body);
    for (const std::string& f : mail.attachments) {
        addField("attach", f);
    }
    std::string link = "mailto:";
    link += to;
    link += query;
    return {m_program, "--utf8", link};
}

int XdgEmailTransport::Send(const MailRequest& mail) {
    // xdg-email checks and normalises the files of --attach; those of the link are ours to check.
    MailRequest resolved = mail;
    for (std::string& f : resolved.attachments) {
        std::error_code error;
        const auto path = std::filesystem::canonical(f, error);
        if (error || !std::filesystem::is_regular_file(path, error)) {
            return kFileMissing;
        }
        f = path.string();
    }
    const std::vector<std::string> args = Arguments(resolved);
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
