/*
 * Turns one text of mail recipients into name and address pairs by walking from separator to
 * separator.
 */
#include "base/CMapiMessage.h"

#include "platform/AsciiText.h"

namespace {

std::string Trimmed(std::string_view text) {
    return std::string(platform::TrimBlanks(text, " \t\r\n"));
}

} // namespace

std::vector<CMapiRecipient> CMapiMessage::ParseRecipients(const std::string& text) {
    std::vector<CMapiRecipient> recipients;
    std::size_t start = 0;
    // With "a;" the second round starts at 2, the text's size, where substr still allows an empty
    // piece; start then becomes 3 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) {
            continue;
        }
        CMapiRecipient r;
        const std::size_t open = piece.find('<');
        if (open != std::string::npos) {
            r.m_name = piece.substr(0, open);
            const std::size_t close = piece.find('>', open + 1);
            if (close != std::string::npos) {
                r.m_address = piece.substr(open + 1, close - open - 1);
            }
        } else {
            r.m_address = piece;
        }
        r.m_name = Trimmed(r.m_name);
        r.m_address = Trimmed(r.m_address);
        // Tested after trimming, so a name of blanks alone also takes the address.
        if (r.m_name.empty()) {
            r.m_name = r.m_address;
        }
        recipients.push_back(std::move(r));
    }
    return recipients;
}
