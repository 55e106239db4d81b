#pragma once
// A mail as the mail session sends it: recipients, subject, body and attached files.

#include <string>
#include <vector>

class CMapiRecipient {
public:
    std::string m_address;
    std::string m_name; // display name
};

class CMapiMessage {
public:
    // Recipients from a text of pieces separated by "," or ";": "Name <address>" (no ">": an
    // empty address) or a bare address; both trimmed, an empty name takes the address. Empty
    // pieces are skipped.
    [[nodiscard]] static std::vector<CMapiRecipient> ParseRecipients(const std::string& text);

    std::vector<CMapiRecipient> m_to;
    std::vector<CMapiRecipient> m_cc;
    std::vector<CMapiRecipient> m_bcc;
    std::string m_subject;
    std::string m_body;
    std::vector<std::string> m_attachments;      // full paths
    std::vector<std::string> m_attachmentTitles; // file names, in the order of the paths
};
