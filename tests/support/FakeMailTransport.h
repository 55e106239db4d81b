#pragma once
// A mail transport for tests: records log-ons and mails, fails on request.

#include "platform/MailTransport.h"

#include <vector>

namespace testsupport {

class FakeMailTransport : public platform::IMailTransport {
public:
    // Set as the transport in use for the object's life.
    FakeMailTransport() { platform::SetMailTransport(this); }
    ~FakeMailTransport() override { platform::SetMailTransport(nullptr); }
    FakeMailTransport(const FakeMailTransport&) = delete;
    FakeMailTransport& operator=(const FakeMailTransport&) = delete;

    bool IsAvailable() override { return available; }
    int Logon() override {
        ++logons;
        return logonError;
    }
    int Logoff() override {
        ++logoffs;
        return 0;
    }
    int Send(const platform::MailRequest& mail) override {
        sent.push_back(mail);
        return sendError;
    }

    bool available = true;
    int logonError = 0;
    int sendError = 0;
    int logons = 0;
    int logoffs = 0;
    std::vector<platform::MailRequest> sent;
};

} // namespace testsupport
