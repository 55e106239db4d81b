// Mail operations of CVEKGestioneUtility: through the mail session, or a mailto: link.

#include "base/CVEKGestioneUtility.h"

#include "base/CMapiSession.h"
#include "platform/NumberText.h"
#include "platform/Shell.h"

#include <exception>

namespace {

// Accepts both separators: "C:\logs\run.bin" gives "run.bin". A path without one is returned
// whole, and one that ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Percent-encoding of a mailto value: unreserved characters and "@" stay, every other byte is
// %XX, so that no value can end its field or add one.
std::string PercentEncoded(const std::string& value, bool crlfLineBreaks) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Unsigned, so that bytes from 128 up give table indexes 0 to 15 below; a negative char
        // would index outside kHex.
        const auto c = static_cast<unsigned char>(value[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
            out += static_cast<char>(c);
            continue;
        }
        // A mail body's line breaks are CR LF.
        if (crlfLineBreaks && c == '\n' && (i == 0 || value[i - 1] != '\r')) {
            out += "%0D";
        }
        // One triplet per byte: a blank is "%20", and a two-byte UTF-8 character becomes two
        // triplets.
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

std::string JoinedEncoded(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            // Added after encoding, so it stays a separator; a ";" inside an entry has become
            // "%3B".
            out += ';';
        }
        out += PercentEncoded(list[i], false);
    }
    return out;
}

} // namespace

bool CVEKGestioneUtility::SendMailWithMapi(platform::WindowHandle parent, const std::string& to,
                                           const std::string& cc, const std::string& bcc,
                                           const std::string& subject, const std::string& body,
                                           const std::vector<std::string>* attachments,
                                           std::string* errorText) {
    // Mind the result: true means the mail was not handed over, the reverse of SendMailViaMailto.
    // An exception also ends in true, but without writing errorText, so callers cannot count on a
    // text there.
    try {
        CMapiMessage message;
        message.m_to = CMapiMessage::ParseRecipients(to);
        if (!cc.empty()) {
            message.m_cc = CMapiMessage::ParseRecipients(cc);
        }
        if (!bcc.empty()) {
            message.m_bcc = CMapiMessage::ParseRecipients(bcc);
        }
        if (!subject.empty()) {
            message.m_subject = subject;
        }
        std::string text = body;
        if (attachments != nullptr && !attachments->empty()) {
            std::string list = "\n\n";
            // The list in the text runs last to first, while the files are attached first to last.
            // Body "Hi" with files a and b becomes "\n\nb\na\n\n\nHi".
            for (auto it = attachments->rbegin(); it != attachments->rend(); ++it) {
                list += *it + "\n";
            }
            text = list + "\n\n" + text;
            for (const std::string& path : *attachments) {
                // Both vectors grow together, so a title has the same index as its file.
                message.m_attachments.push_back(path);
                message.m_attachmentTitles.push_back(FileNameOf(path));
            }
        }
        if (!text.empty()) {
            message.m_body = text;
        }

        CMapiSession session;
        // The session must be logged on before Send. Its error number is read here, while the
        // session object still exists.
        if (!session.Logon()) {
            if (errorText != nullptr) {
                *errorText = platform::FormatC("Couldn't login to MAPI!, Error:%d",
                                               session.GetLastMapiError());
            }
            return true;
        }
        if (!session.Send(message, false, true, parent)) {
            if (errorText != nullptr) {
                *errorText = platform::FormatC("Couldn't send message!\nError:%d",
                                               session.GetLastMapiError());
            }
            return true;
        }
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

std::string CVEKGestioneUtility::BuildMailtoLink(
    const std::vector<std::string>* toList, const std::vector<std::string>* ccList,
    const std::vector<std::string>* bccList, const std::string& subject, const std::string& body,
    const std::vector<std::string>* attachments, const std::string& leadText,
    const std::string& closingText) {
    std::string link = "mailto:";
    if (toList != nullptr) {
        link += JoinedEncoded(*toList);
    }
    // Added even when no parameter follows: with null pointers and empty texts the link is
    // "mailto:?".
    link += "?";
    bool parameter = false;
    // Puts "&" before each parameter except the first. The name brings its own "=", and the value
    // must arrive encoded, since it is appended unchanged.
    auto add = [&](const char* name, const std::string& encoded) {
        if (parameter) {
            link += "&";
        }
        link += name;
        link += encoded;
        parameter = true;
    };
    // A null list leaves the parameter out, whereas an empty list still adds "cc=".
    if (ccList != nullptr) {
        add("cc=", JoinedEncoded(*ccList));
    }
    if (bccList != nullptr) {
        add("bcc=", JoinedEncoded(*bccList));
    }
    if (!subject.empty()) {
        add("Subject=", PercentEncoded(subject, false));
    }
    std::string text = body;
    if (attachments != nullptr) {
        std::string request = leadText + "'  ";
        // A mailto link carries text alone, so the body names the files to attach. Lead text
        // "Attach ", files a and b, closing text " here" and body "Hi" give "Attach '  b; a;   '
        // here.\n\nHi".
        for (auto it = attachments->rbegin(); it != attachments->rend(); ++it) {
            request += *it + "; ";
        }
        text = request + "  '" + closingText + ".\n\n" + text;
    }
    if (!text.empty()) {
        // The body is the one value whose line breaks are completed to CR LF.
        add("Body=", PercentEncoded(text, true));
    }
    return link;
}

bool CVEKGestioneUtility::SendMailViaMailto(platform::WindowHandle /*window*/,
                                            const std::vector<std::string>* toList,
                                            const std::vector<std::string>* ccList,
                                            const std::vector<std::string>* bccList,
                                            const std::string& subject, const std::string& body,
                                            const std::vector<std::string>* attachments,
                                            const std::string& leadText,
                                            const std::string& closingText) {
    const std::string link =
        BuildMailtoLink(toList, ccList, bccList, subject, body, attachments, leadText, closingText);
    // True says that the mail program started, not that the user sent anything.
    return platform::ShellOpen(platform::kMailtoType, link) == 0;
}
