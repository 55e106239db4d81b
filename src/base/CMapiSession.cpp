/*
 * Passes mail to the platform's transport, whose pointer is set once in the constructor and stays
 * null when none is available. Logon, Logoff, ResolveName and Send return false on a null pointer.
 * Send copies the message into a separate request, so the caller's message is not changed, and it
 * does not look at the logon flag.
 */
#include "base/CMapiSession.h"

#include "platform/MailTransport.h"

CMapiSession::CMapiSession() {
    platform::IMailTransport& transport = platform::MailTransport();
    if (transport.IsAvailable()) {
        // The session keeps a pointer to a transport it does not own and never deletes.
        m_transport = &transport;
    }
}

CMapiSession::~CMapiSession() {
    Logoff();
}

bool CMapiSession::Logon() {
    // Closing an open session first keeps each successful logon paired with one logoff.
    Logoff();
    if (m_transport == nullptr) {
        return false;
    }
    m_lastError = m_transport->Logon();
    m_loggedOn = m_lastError == 0;
    return m_loggedOn;
}

bool CMapiSession::Logoff() {
    if (!m_loggedOn || m_transport == nullptr) {
        return false;
    }
    m_lastError = m_transport->Logoff();
    // Cleared even when the transport answered with an error, so the destructor does not log off a
    // second time.
    m_loggedOn = false;
    return true;
}

bool CMapiSession::ResolveName(const std::string& name, CMapiRecipient& resolved) {
    if (m_transport == nullptr) {
        return false;
    }
    resolved.m_name = name;
    resolved.m_address.clear();
    return true;
}

bool CMapiSession::Send(const CMapiMessage& message, bool resolve, bool /*showDialog*/,
                        platform::WindowHandle /*parent*/) {
    if (m_transport == nullptr) {
        return false;
    }
    platform::MailRequest mail;
    auto addresses = [&](const std::vector<CMapiRecipient>& recipients,
                         std::vector<std::string>& out) {
        for (const CMapiRecipient& r : recipients) {
            CMapiRecipient recipient = r;
            CMapiRecipient resolved;
            if (resolve && ResolveName(recipient.m_name, resolved)) {
                recipient.m_name = resolved.m_name;
                // ResolveName clears the address, so the recipient's own one is kept here.
                if (!resolved.m_address.empty()) {
                    recipient.m_address = resolved.m_address;
                }
            }
            // A recipient without an address has nowhere to go.
            if (!recipient.m_address.empty()) {
                out.push_back(recipient.m_address);
            }
        }
    };
    addresses(message.m_to, mail.to);
    addresses(message.m_cc, mail.cc);
    addresses(message.m_bcc, mail.bcc);
    mail.subject = message.m_subject;
    mail.body = message.m_body;
    mail.attachments = message.m_attachments;
    // Each file is shown under its title, or its path when there are no titles.
    for (std::size_t i = 0; i < message.m_attachments.size(); ++i) {
        // Titles go by position: three files with two titles give the third an empty title, which
        // keeps both lists equally long.
        mail.attachmentTitles.push_back(
            message.m_attachmentTitles.empty()      ? message.m_attachments[i]
            : i < message.m_attachmentTitles.size() ? message.m_attachmentTitles[i]
                                                    : std::string());
    }
    m_lastError = m_transport->Send(mail);
    return m_lastError == 0;
}
