#pragma once
// HTTP and HTTPS GET over libcurl for the download dialog: status phases, the response's status
// and length before its body, the body in pieces, abort at any point, redirects followed only
// to http and https (at most kMaxRedirects), and credentials for servers that ask for them.
//
// Thread: any; the callbacks run on the calling thread.

#include "platform/net/NetError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace net {

inline constexpr long kMaxRedirects = 10;

enum class HttpPhase {
    Resolving = 0,
    Resolved = 1,
    Connecting = 2,
    Connected = 3,
    Redirecting = 4
};

struct HttpCredentials {
    std::string user;
    // Never logged or put in a message.
    std::string password;
};

struct HttpRequest {
    // "http://" or "https://" address.
    std::string address;
    // Sent to a server (status 401) or a proxy (status 407) that asks for them.
    std::optional<HttpCredentials> serverCredentials;
    std::optional<HttpCredentials> proxyCredentials;
    Timeouts timeouts;
    // Phase and its information: the host name (resolving), an address (resolved, connecting,
    // connected) or the new address (redirecting).
    std::function<void(HttpPhase phase, const std::string& info)> onPhase;
    // Once per final response, before its body: the status and the length (-1 unknown).
    std::function<void(long status, std::int64_t contentLength)> onResponse;
    // The pieces of a status-200 body; false stops the transfer (a write error). Bodies of
    // other statuses are read and dropped.
    std::function<bool(const char* data, std::size_t size)> onBody;
    // Polled during the transfer; true aborts it (error kCurlAborted).
    std::function<bool()> shouldAbort;
};

struct HttpResult {
    NetError error;
    // The final status, 0 when no response came.
    long status = 0;
    std::int64_t contentLength = -1;
};

[[nodiscard]] HttpResult HttpGet(const HttpRequest& request);

} // namespace net
