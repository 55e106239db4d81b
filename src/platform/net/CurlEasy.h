#pragma once
// Private to the network layer: one libcurl easy handle with the options every transfer shares
// (protocols, timeouts, no signals, fresh data), and the error record of a finished transfer.

#include "platform/net/NetError.h"

#include <curl/curl.h>

#include <string>

namespace net::detail {

class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    [[nodiscard]] CURL* Get() const { return m_handle; }
    [[nodiscard]] bool IsValid() const { return m_handle != nullptr; }
    // Puts back the shared options after curl_easy_reset (the connection stays cached).
    void Reset(const char* protocols, const Timeouts& timeouts);
    // Runs the transfer; the error record of its result.
    [[nodiscard]] NetError Perform();

private:
    CURL* m_handle = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

// The error record for a handle that could not be made.
[[nodiscard]] NetError NoHandleError();

} // namespace net::detail
