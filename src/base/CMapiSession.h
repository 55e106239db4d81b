#pragma once
// A mail session over the platform's mail transport (which stands in for Simple MAPI): log on,
// resolve names, hand a message to the user's mail program, log off.

#include "base/CMapiMessage.h"
#include "platform/WindowHandle.h"

#include <string>

namespace platform {
class IMailTransport;
}

class CMapiSession {
public:
    // Takes the transport in use when one is available; without it every call fails.
    CMapiSession();
    // Logs off.
    virtual ~CMapiSession();
    CMapiSession(const CMapiSession&) = delete;
    CMapiSession& operator=(const CMapiSession&) = delete;

    // Logs off first, then on. False without a transport (the last error is left as it is) or
    // when the transport refuses (the last error is its code).
    [[nodiscard]] bool Logon();
    // True when a session was open; the last error takes the transport's answer.
    bool Logoff();
    // There is no address book: the name resolves to itself, with no address.
    [[nodiscard]] bool ResolveName(const std::string& name, CMapiRecipient& resolved);
    // Hands the message over. With resolve, names are resolved first (a resolved empty address
    // keeps the recipient's own). showDialog and parent are accepted for the callers' sake: the
    // mail program always shows the mail. True when the transport reports success; the last
    // error takes its code either way.
    [[nodiscard]] bool Send(const CMapiMessage& message, bool resolve, bool showDialog,
                            platform::WindowHandle parent);
    [[nodiscard]] int GetLastMapiError() const { return m_lastError; }

private:
    bool m_loggedOn = false;
    int m_lastError = 0;
    platform::IMailTransport* m_transport = nullptr;
};
