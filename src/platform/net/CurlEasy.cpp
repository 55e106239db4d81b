/*
 * Wraps a libcurl easy handle for one owner: the library is initialized before the first handle is
 * made, Reset puts the shared options in place, and Perform turns the outcome into a NetError.
 * Callers check IsValid first, then call Reset, add their own options and call Perform.
 */
#include "platform/net/CurlEasy.h"

#include <mutex>

namespace net::detail {

// NetError holds libcurl's codes as plain ints, so the build stops if a constant differs from its
// code.
static_assert(kCurlAborted == CURLE_ABORTED_BY_CALLBACK);
static_assert(kCurlWriteError == CURLE_WRITE_ERROR);
static_assert(kCurlRemoteFileNotFound == CURLE_REMOTE_FILE_NOT_FOUND);
static_assert(kCurlLoginDenied == CURLE_LOGIN_DENIED);
static_assert(kCurlUnsupportedProtocol == CURLE_UNSUPPORTED_PROTOCOL);

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlEasy::CurlEasy() {
    GlobalInitOnce();
    m_handle = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    if (m_handle != nullptr) {
        curl_easy_cleanup(m_handle);
    }
}

void CurlEasy::Reset(const char* protocols, const Timeouts& timeouts) {
    // This clears the error buffer's registration too, so the buffer is emptied and set again
    // before each transfer.
    curl_easy_reset(m_handle);
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, protocols);
    // Worker threads: no SIGALRM for name resolution time-outs.
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    // Less than 1 byte per second for stallSeconds counts as a stall and ends the transfer.
    curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_handle, CURLOPT_LOW_SPEED_TIME, timeouts.stallSeconds);
    // A server that accepts a connection and never answers FTP commands.
    curl_easy_setopt(m_handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeouts.stallSeconds);
}

NetError CurlEasy::Perform() {
    const CURLcode code = curl_easy_perform(m_handle);
    NetError error;
    error.code = static_cast<int>(code);
    long response = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &response);
    error.responseCode = response;
    if (code != CURLE_OK) {
        // libcurl does not fill the buffer for every error, hence the general text as a fallback.
        error.text = m_errorBuffer[0] != '\0' ? m_errorBuffer : curl_easy_strerror(code);
    }
    return error;
}

NetError NoHandleError() {
    NetError error;
    error.code = static_cast<int>(CURLE_FAILED_INIT);
    error.text = curl_easy_strerror(CURLE_FAILED_INIT);
    return error;
}

} // namespace net::detail
