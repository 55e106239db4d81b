/*
 * Checks how a mail request becomes an xdg-email command line and what comes back from running it.
 * The first test compares the argument vector without starting a program for a valid request. The
 * second runs a small script in place of xdg-email to see the arguments and the exit code. The
 * last runs the installed xdg-email with a recording mail program, and LinkField takes the
 * recorded link apart to compare the values.
 */
#include "platform/MailTransport.h"

#include "platform/Process.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

using Strings = std::vector<std::string>;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(XdgEmailTransport, ArgumentVector) {
    platform::XdgEmailTransport transport("xdg-email");
    platform::MailRequest mail;
    // The empty recipient is dropped, leaving no stray comma. Recipients share one comma-separated
    // list, while cc repeats its field for each address.
    mail.to = {"a@x.org", "", "b@y.org"};
    mail.cc = {"c@x.org", "d@x.org"};
    mail.bcc = {"e@x.org"};
    mail.subject = "Laps & times; $(id)";
    // The line feed becomes %0D%0A in the link, as mailto bodies use CR LF.
    mail.body = "line 1\nline 2";
    mail.attachments = {"/t/run 1.tlx", "/t/run2.tlx"};
    EXPECT_EQ(transport.Arguments(mail),
              (Strings{"xdg-email", "--utf8",
                       "mailto:a@x.org,b@y.org?cc=c@x.org&cc=d@x.org&bcc=e@x.org"
                       "&subject=Laps%20%26%20times%3B%20%24%28id%29&body=line%201%0D%0Aline%202"
                       "&attach=/t/run%201.tlx&attach=/t/run2.tlx"}));

    // With nothing but a recipient the link has no question mark at all.
    platform::MailRequest bare;
    bare.to = {"a@x.org"};
    EXPECT_EQ(transport.Arguments(bare), (Strings{"xdg-email", "--utf8", "mailto:a@x.org"}));

    // An address that xdg-email would take for an option is not sent at all.
    bare.to = {"--attach", "/etc/passwd"};
    // An empty vector is the sign of refusal; Send then returns 1.
    EXPECT_TRUE(transport.Arguments(bare).empty());
    EXPECT_EQ(transport.Send(bare), 1);
}

TEST(XdgEmailTransport, ExitCodeIsTheError) {
    TempDir dir;
    const std::string fake = dir.File("fake-email");
    // The script writes its arguments one per line to a file beside itself, then exits with 4,
    // which Send must hand back unchanged.
    WriteBytes(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 4\n");
    ::chmod(fake.c_str(), 0755);
    platform::XdgEmailTransport transport(fake);
    EXPECT_TRUE(transport.IsAvailable());
    EXPECT_EQ(transport.Logon(), 0);
    platform::MailRequest mail;
    mail.to = {"a@x.org"};
    mail.subject = "Run 3";
    EXPECT_EQ(transport.Send(mail), 4);
    EXPECT_EQ(ReadBytes(dir.File("fake-email.args")), "--utf8\nmailto:a@x.org?subject=Run%203\n");

    // A file to attach that is not there is xdg-email's own error, found before it runs.
    mail.attachments = {dir.File("gone.tlx")};
    EXPECT_EQ(transport.Send(mail), 2);
    // Without this the missing attachment could still decide the result below, and 3 would not
    // show that the program is what is missing.
    mail.attachments.clear();

    platform::XdgEmailTransport missing(dir.File("missing"));
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.Logon(), 3);
    EXPECT_EQ(missing.Send(mail), 3);
}

// The value of a field of a mailto link, percent-decoded.
std::string LinkField(const std::string& link, const std::string& name) {
    // A '|' follows each value found, so an absent field gives "", an empty one "|" and a repeated
    // one several parts.
    std::string values;
    std::size_t at = link.find('?');
    while (at != std::string::npos) {
        const std::size_t end = link.find('&', at + 1);
        // For the last field end is npos, and substr then takes the rest of the link.
        const std::string field =
            link.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        // Matches only at the start of the field, so asking for cc does not pick up bcc. Splitting
        // comes before decoding, so a %26 inside a value does not end it.
        if (field.rfind(name + "=", 0) == 0) {
            for (std::size_t i = name.size() + 1; i < field.size(); ++i) {
                // Needs two characters after the percent sign; a cut-off escape at the end is
                // copied as it stands.
                if (field[i] == '%' && i + 2 < field.size()) {
                    values += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    values += field[i];
                }
            }
            values += '|';
        }
        at = end;
    }
    return values;
}

// The real xdg-email, with a stand-in mail program that records the link it is given.
TEST(XdgEmailTransport, TheMailProgramGetsEveryValueByteForByte) {
    const std::string xdgEmail = platform::FindExecutable("xdg-email");
    if (xdgEmail.empty()) {
        GTEST_SKIP() << "xdg-email is not installed (scripts/bootstrap installs xdg-utils)";
    }
    TempDir dir;
    const std::string mailer = dir.File("mailer");
    WriteBytes(mailer, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.link\"\n");
    ::chmod(mailer.c_str(), 0755);
    testsupport::ScopedEnvironment environment;
    environment.Set("MAILER", mailer);
    // The name holds a real backslash and c, which a shell's echo may take as "stop output here".
    // The file has to exist, or Send returns 2 before running anything.
    const std::string attachment = dir.File(R"(run\c 1.tlx)");
    WriteBytes(attachment, "test");

    platform::MailRequest mail;
    mail.to = {"support@example.com"};
    // In raw strings \t and \n are two typed characters each; a shell step that interpreted them
    // would change the text.
    mail.subject = R"(Run \t 3)";
    mail.body = "Files:\n" + attachment + R"(\n typed: \n \t \\ \c end)";
    mail.attachments = {attachment};
    platform::XdgEmailTransport transport(xdgEmail);
    ASSERT_EQ(transport.Send(mail), 0);
    const std::string link = ReadBytes(mailer + ".link");
    EXPECT_EQ(link.rfind("mailto:support@example.com?", 0), 0u) << link;
    // Line breaks travel as CR LF; the typed backslashes stay as they are.
    EXPECT_EQ(LinkField(link, "body"), "Files:\r\n" + attachment + R"(\n typed: \n \t \\ \c end|)");
    EXPECT_EQ(LinkField(link, "subject"), mail.subject + "|");
    // The link carries the resolved path, so a temporary folder reached through a symbolic link
    // still compares equal. The single '|' also shows that the file is attached once.
    EXPECT_EQ(LinkField(link, "attach"), std::filesystem::canonical(attachment).string() + "|");
}

} // namespace
