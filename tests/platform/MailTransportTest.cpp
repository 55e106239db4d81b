#include "platform/MailTransport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Strings = std::vector<std::string>;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(XdgEmailTransport, ArgumentVector) {
    platform::XdgEmailTransport transport("xdg-email");
    platform::MailRequest mail;
    mail.to = {"a@x.org", "", "b@y.org"};
    mail.cc = {"c@x.org", "d@x.org"};
    mail.bcc = {"e@x.org"};
    mail.subject = "Laps & times; $(id)";
    mail.body = "line 1\nline 2";
    mail.attachments = {"/t/run 1.tlx", "/t/run2.tlx"};
    EXPECT_EQ(
        transport.Arguments(mail),
        (Strings{"xdg-email", "--utf8", "--cc", "c@x.org", "--cc", "d@x.org", "--bcc", "e@x.org",
                 "--subject", "Laps & times; $(id)", "--body", "line 1\nline 2", "--attach",
                 "/t/run 1.tlx", "--attach", "/t/run2.tlx", "a@x.org", "b@y.org"}));

    platform::MailRequest bare;
    bare.to = {"a@x.org"};
    EXPECT_EQ(transport.Arguments(bare), (Strings{"xdg-email", "--utf8", "a@x.org"}));

    // An address that xdg-email would take for an option is not sent at all.
    bare.to = {"--attach", "/etc/passwd"};
    EXPECT_TRUE(transport.Arguments(bare).empty());
    EXPECT_EQ(transport.Send(bare), 1);
}

TEST(XdgEmailTransport, ExitCodeIsTheError) {
    TempDir dir;
    const std::string fake = dir.File("fake-email");
    WriteBytes(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 4\n");
    ::chmod(fake.c_str(), 0755);
    platform::XdgEmailTransport transport(fake);
    EXPECT_TRUE(transport.IsAvailable());
    EXPECT_EQ(transport.Logon(), 0);
    platform::MailRequest mail;
    mail.to = {"a@x.org"};
    mail.subject = "Run 3";
    EXPECT_EQ(transport.Send(mail), 4);
    EXPECT_EQ(ReadBytes(dir.File("fake-email.args")), "--utf8\n--subject\nRun 3\na@x.org\n");

    platform::XdgEmailTransport missing(dir.File("missing"));
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(missing.Logon(), 3);
    EXPECT_EQ(missing.Send(mail), 3);
}

} // namespace
