/*
 * Checks the two ways of sending mail: handing a message to a mail transport through CMapiSession,
 * and opening a mailto link with the program registered for it. FakeMailTransport and FakeShell
 * stand in for the system; they are created before the calls under test, record what reaches them
 * and fail on request. Recipient text is parsed into name and address pairs, of which only the
 * addresses reach the transport. The return values run in opposite directions: SendMailWithMapi
 * gives false when the mail was handed over, SendMailViaMailto gives true when the link was
 * opened.
 */
#include "base/CMapiSession.h"
#include "base/CVEKGestioneUtility.h"

#include "support/FakeMailTransport.h"
#include "support/FakeShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U = CVEKGestioneUtility;
using testsupport::FakeMailTransport;
using testsupport::FakeShell;
using Strings = std::vector<std::string>;

TEST(CMapiMessage, ParseRecipients) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> recipients; // name, address
    };
    // Both ";" and "," separate recipients, and empty entries are dropped. Without brackets the
    // text serves as name and address alike, and an address in brackets without a name becomes the
    // name too. An opening bracket with nothing after it, as in "Bob <", keeps the recipient with
    // an empty address.
    const Case cases[] = {
        {"Ann <addr1>;addr2,", {{"Ann", "addr1"}, {"addr2", "addr2"}}},
        {"Bob <", {{"Bob", ""}}},
        {"  Carla Rossi  < carla@example.org >  ", {{"Carla Rossi", "carla@example.org"}}},
        {"<d@example.org>", {{"d@example.org", "d@example.org"}}},
        {";;,", {}},
        {"", {}},
        {"a@x.org;b@y.org;c@z.org",
         {{"a@x.org", "a@x.org"}, {"b@y.org", "b@y.org"}, {"c@z.org", "c@z.org"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<CMapiRecipient> got = CMapiMessage::ParseRecipients(c.text);
        // Must be an ASSERT: the loop below indexes both lists with the same counter and would run
        // past the shorter one.
        ASSERT_EQ(got.size(), c.recipients.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].m_name, c.recipients[i].first);
            EXPECT_EQ(got[i].m_address, c.recipients[i].second);
        }
    }
}

TEST(CVEKGestioneUtilityMail, HandsTheMailOverWithTheAttachmentListAboveTheBody) {
    FakeMailTransport transport;
    const Strings attachments{"C:\\t\\run.tlx"};
    std::string error = "untouched";
    // False means success here, and on success the error text is left as the caller had it.
    EXPECT_FALSE(U::SendMailWithMapi(
        platform::WindowHandle::None, "Ann <ann@example.org>;bob@example.org",
        "Cid <cid@example.org>", "dee@example.org", "Test", "Hi", &attachments, &error));
    EXPECT_EQ(error, "untouched");
    ASSERT_EQ(transport.sent.size(), 1u);
    const platform::MailRequest& m = transport.sent[0];
    EXPECT_EQ(m.to, (Strings{"ann@example.org", "bob@example.org"}));
    EXPECT_EQ(m.cc, (Strings{"cid@example.org"}));
    EXPECT_EQ(m.bcc, (Strings{"dee@example.org"}));
    EXPECT_EQ(m.subject, "Test");
    // The body is two newlines, each attachment path followed by a newline, two more newlines and
    // then the caller's text.
    EXPECT_EQ(m.body, "\n\nC:\\t\\run.tlx\n\n\nHi");
    EXPECT_EQ(m.attachments, attachments);
    // The title is the part after the last separator, here a backslash; the next test does the
    // same with "/".
    EXPECT_EQ(m.attachmentTitles, (Strings{"run.tlx"}));
    EXPECT_EQ(transport.logons, 1);
    EXPECT_EQ(transport.logoffs, 1);
}

TEST(CVEKGestioneUtilityMail, AttachmentsAreListedLastFirst) {
    FakeMailTransport transport;
    const Strings attachments{"/t/a.tlx", "/t/b.tlx", "/t/c.gpk"};
    EXPECT_FALSE(U::SendMailWithMapi(platform::WindowHandle::None, "x@example.org", "", "", "", "",
                                     &attachments, nullptr));
    ASSERT_EQ(transport.sent.size(), 1u);
    // Only the list in the body runs backwards. The attachments and their titles keep the caller's
    // order, so the two can still be paired by index.
    EXPECT_EQ(transport.sent[0].body, "\n\n/t/c.gpk\n/t/b.tlx\n/t/a.tlx\n\n\n");
    EXPECT_EQ(transport.sent[0].attachments, attachments);
    EXPECT_EQ(transport.sent[0].attachmentTitles, (Strings{"a.tlx", "b.tlx", "c.gpk"}));
    EXPECT_TRUE(transport.sent[0].subject.empty());
}

TEST(CVEKGestioneUtilityMail, FailuresGiveTheirTextsAndNotHandedOver) {
    struct Case {
        const char* what;
        bool available;
        int logonError;
        int sendError;
        std::string text;
        std::size_t sent;
    };
    // A transport that is not there reports error 0, so the number alone does not tell failure
    // from success. The last row expects one sent entry, because the fake records a request even
    // when it then refuses it.
    const Case cases[] = {
        {"no transport", false, 0, 0, "Couldn't login to MAPI!, Error:0", 0},
        {"log-on refused", true, 3, 0, "Couldn't login to MAPI!, Error:3", 0},
        {"send failed", true, 0, 4, "Couldn't send message!\nError:4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMailTransport transport;
        transport.available = c.available;
        transport.logonError = c.logonError;
        transport.sendError = c.sendError;
        std::string error;
        EXPECT_TRUE(U::SendMailWithMapi(platform::WindowHandle::None, "x@example.org", "", "", "S",
                                        "B", nullptr, &error));
        EXPECT_EQ(error, c.text);
        EXPECT_EQ(transport.sent.size(), c.sent);
        // The expected log-offs equal the sent count: none where the log-on failed, one where only
        // the send failed. The counters have to be read before the next call, which adds to them.
        EXPECT_EQ(transport.logoffs, c.sent); // the session is closed before returning
        // The error pointer is optional; the failure must still be returned without it.
        EXPECT_TRUE(U::SendMailWithMapi(platform::WindowHandle::None, "x@example.org", "", "", "S",
                                        "B", nullptr, nullptr));
    }
}

TEST(CMapiSession, LogonLogoffAndErrors) {
    FakeMailTransport transport;
    {
        CMapiSession session;
        EXPECT_FALSE(session.Logoff()) << "not logged on";
        EXPECT_TRUE(session.Logon());
        // Logging on again closes the open session first, which accounts for the first log-off
        // counted below.
        EXPECT_TRUE(session.Logon()) << "logs off first";
        EXPECT_EQ(transport.logoffs, 1);
        CMapiRecipient resolved;
        EXPECT_TRUE(session.ResolveName("Ann", resolved));
        EXPECT_EQ(resolved.m_name, "Ann");

        CMapiMessage message;
        message.m_to = CMapiMessage::ParseRecipients("Ann <ann@example.org>;Bob <");
        // Set only after the log-on and the name lookup, so that the send alone fails. The request
        // is still recorded and its recipients can be checked.
        transport.sendError = 7;
        EXPECT_FALSE(session.Send(message, true, true, platform::WindowHandle::None));
        EXPECT_EQ(session.GetLastMapiError(), 7);
        ASSERT_EQ(transport.sent.size(), 1u);
        // Resolving keeps the address; a recipient without one is not sent to.
        EXPECT_EQ(transport.sent[0].to, (Strings{"ann@example.org"}));
        EXPECT_TRUE(session.Logoff());
        // A successful log-off clears the 7 left by the send.
        EXPECT_EQ(session.GetLastMapiError(), 0);
    }
    // One log-off came from the second Logon and one from the explicit call. The destructor adds
    // none, since the session was already closed.
    EXPECT_EQ(transport.logoffs, 2);

    transport.available = false;
    CMapiSession without;
    EXPECT_FALSE(without.Logon());
    // With no transport all calls fail while the error stays 0, so callers have to look at the
    // return value.
    EXPECT_EQ(without.GetLastMapiError(), 0);
    CMapiRecipient r;
    EXPECT_FALSE(without.ResolveName("Ann", r));
    EXPECT_FALSE(without.Send(CMapiMessage(), false, false, platform::WindowHandle::None));
}

TEST(CVEKGestioneUtilityMail, MailtoLinks) {
    const Strings addr1{"addr1"};
    const Strings addr2{"addr2"};
    const Strings addr3{"addr3"};
    const Strings two{"a@x.org", "Ann <b@y.org>"};
    const Strings files{"/t/1.tlx", "/t/2.tlx"};
    struct Case {
        const char* what;
        const Strings* to;
        const Strings* cc;
        const Strings* bcc;
        std::string subject;
        std::string body;
        const Strings* attachments;
        std::string link;
    };
    // Fields come in the order cc, bcc, Subject, Body; the "?" is written even when none follows.
    // Subject and body are escaped, as a bare "&bcc=" in a subject would otherwise add a
    // recipient. Both "\n" and "\r\n" become one %0D%0A. Attachments are only named in the body,
    // last first, and the builder adds its own full stop after the closing text, hence the two
    // dots. In the last row the literal is split because "C" would be read as a further hex digit
    // of \xB0.
    const Case cases[] = {
        {"to and subject", &addr1, nullptr, nullptr, "S", "", nullptr, "mailto:addr1?Subject=S"},
        {"to, cc, bcc", &addr1, &addr2, &addr3, "", "", nullptr, "mailto:addr1?cc=addr2&bcc=addr3"},
        {"nothing", nullptr, nullptr, nullptr, "", "", nullptr, "mailto:?"},
        {"bcc only", nullptr, nullptr, &addr3, "", "B", nullptr, "mailto:?bcc=addr3&Body=B"},
        {"lists", &two, &two, nullptr, "", "", nullptr,
         "mailto:a@x.org;Ann%20%3Cb@y.org%3E?cc=a@x.org;Ann%20%3Cb@y.org%3E"},
        {"reserved characters", &addr1, nullptr, nullptr, "Laps & times #3&bcc=x@y.org",
         "line 1\nline 2\r\n100%", nullptr,
         "mailto:addr1?Subject=Laps%20%26%20times%20%233%26bcc%3Dx@y.org"
         "&Body=line%201%0D%0Aline%202%0D%0A100%25"},
        {"attachments", &addr1, nullptr, nullptr, "", "", &files,
         "mailto:addr1?Body=Please%20attach%20files%27%20%20%2Ft%2F2.tlx%3B%20%2Ft%2F1.tlx%3B"
         "%20%20%20%27into%20this%20e-mail..%0D%0A%0D%0A"},
        {"non-ASCII", &addr1, nullptr, nullptr,
         "90 \xC2\xB0"
         "C",
         "", nullptr, "mailto:addr1?Subject=90%20%C2%B0C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(U::BuildMailtoLink(c.to, c.cc, c.bcc, c.subject, c.body, c.attachments,
                                     "Please attach files", "into this e-mail."),
                  c.link);
    }
}

TEST(CVEKGestioneUtilityMail, SendMailViaMailtoOpensTheLink) {
    FakeShell shell;
    const Strings to{"addr1"};
    // No program is registered yet, so the lookup fails and nothing is opened.
    EXPECT_FALSE(U::SendMailViaMailto(platform::WindowHandle::None, &to, nullptr, nullptr, "S", "",
                                      nullptr, "", ""));
    EXPECT_EQ(shell.queried.back(), "x-scheme-handler/mailto");
    shell.programs["x-scheme-handler/mailto"] = "mail.desktop";
    shell.startSucceeds = false;
    EXPECT_FALSE(U::SendMailViaMailto(platform::WindowHandle::None, &to, nullptr, nullptr, "S", "",
                                      nullptr, "", ""));
    shell.startSucceeds = true;
    EXPECT_TRUE(U::SendMailViaMailto(platform::WindowHandle::None, &to, nullptr, nullptr, "S", "",
                                     nullptr, "", ""));
    // Three calls but two entries: the first ended at the lookup, while the failed start was
    // recorded like the one that worked.
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened.back(), "mailto:addr1?Subject=S");
}

} // namespace
