#pragma once
// Handing a mail to the user's mail program, in place of Simple MAPI: the system transport runs
// xdg-email with an argument vector; tests set a recording fake.

#include <string>
#include <vector>

namespace platform {

struct MailRequest {
    std::vector<std::string> to; // addresses
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments; // full paths of existing files
    // The names the attachments are shown under, in the order of the paths (xdg-email shows
    // the files' own names).
    std::vector<std::string> attachmentTitles;
};

class IMailTransport {
public:
    virtual ~IMailTransport();
    // Whether a mail program can be reached at all.
    [[nodiscard]] virtual bool IsAvailable() = 0;
    // 0 on success, else an error code.
    [[nodiscard]] virtual int Logon() = 0;
    virtual int Logoff() = 0;
    // Hands the mail over for the user to check and send: 0 on success, else an error code.
    [[nodiscard]] virtual int Send(const MailRequest& mail) = 0;
};

// xdg-email --utf8 "mailto:to,...?cc=..&bcc=..&subject=..&body=..&attach=..": every value goes
// percent-encoded inside the link, as xdg-email would build it, because xdg-email passes its
// own options through the shell's echo, which changes backslash sequences. Its exit code is the
// error code (0 success; 1 bad arguments, 2 a missing attachment, 3 no mail program, 4 the mail
// program failed). Send waits for xdg-email, which returns when the mail program has taken the
// mail: callers on the UI thread run it on another thread.
class XdgEmailTransport : public IMailTransport {
public:
    explicit XdgEmailTransport(std::string program = "xdg-email");
    [[nodiscard]] bool IsAvailable() override;
    [[nodiscard]] int Logon() override;
    int Logoff() override;
    [[nodiscard]] int Send(const MailRequest& mail) override;

    // The argument vector of Send (argv[0] included), attachments as given. Empty when the mail
    // cannot be expressed: an address that begins with "-".
    [[nodiscard]] std::vector<std::string> Arguments(const MailRequest& mail) const;

private:
    std::string m_program;
};

IMailTransport& MailTransport();
void SetMailTransport(IMailTransport* transport); // not owned; nullptr restores xdg-email

} // namespace platform
