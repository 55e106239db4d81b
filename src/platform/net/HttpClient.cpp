/*
 * Runs one GET request on a fresh libcurl handle and reports its course through the request's
 * callbacks. A Transfer on HttpGet's stack is handed to the libcurl callbacks as their shared
 * state: opening a socket reports the address, the header lines yield status and redirect target,
 * and the blank line after them decides between a redirect and a response to announce. Body pieces
 * are passed on only for status 200. Because libcurl follows redirects within one Perform, the
 * header state starts afresh at each status line, and the result carries the last status seen.
 */
#include "platform/net/HttpClient.h"

#include "platform/AsciiText.h"
#include "platform/net/CurlEasy.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace net {

namespace {

struct Transfer {
    const HttpRequest* request = nullptr;
    CURL* curl = nullptr;
    long status = 0;
    // Set when a socket is opened and cleared at the next status line, so a reused connection
    // reports no Connected phase.
    bool connectPending = false;
    bool bodyAnnounced = false;
    // Stays -1 until EndOfHeaders has announced a response.
    std::int64_t contentLength = -1;
    std::string location;
};

void Phase(const Transfer& t, HttpPhase phase, const std::string& info) {
    if (t.request->onPhase) {
        t.request->onPhase(phase, info);
    }
}

bool Aborted(const Transfer& t) {
    return t.request->shouldAbort && t.request->shouldAbort();
}

// The buffer is sized for IPv6 text, which also holds the shorter IPv4 form. Another address
// family gives an empty string.
std::string AddressText(const curl_sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    } else if (address->family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    }
    return text;
}

// libcurl calls this for each address it tries, so Resolved and Connecting may be reported several
// times, for instance when a first address fails or a redirect leads to another host.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    const std::string text = AddressText(address);
    Phase(*t, HttpPhase::Resolved, text);
    Phase(*t, HttpPhase::Connecting, text);
    t->connectPending = true;
    // SOCK_CLOEXEC keeps programs started meanwhile from inheriting the socket. A failure gives
    // -1, which is CURL_SOCKET_BAD to libcurl.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The Location header resolved against the address just fetched.
std::string ResolveLocation(CURL* curl, const std::string& location) {
    char* current = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &current);
    CURLU* url = curl_url();
    std::string out = location;
    char* full = nullptr;
    // Setting a relative address on a handle that already holds an absolute one resolves it:
    // "c.zip" against the path "/a/b.zip" gives "/a/c.zip". If a step fails, the header's text is
    // returned unchanged.
    if (current != nullptr && curl_url_set(url, CURLUPART_URL, current, 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &full, 0) == CURLUE_OK) {
        out = full;
        curl_free(full);
    }
    curl_url_cleanup(url);
    return out;
}

void EndOfHeaders(Transfer& t) {
    // A 3xx status without a Location has nowhere to lead, so it is announced like other
    // responses.
    if (t.status >= 300 && t.status < 400 && !t.location.empty()) {
        Phase(t, HttpPhase::Redirecting, ResolveLocation(t.curl, t.location));
        return;
    }
    // libcurl gives -1 when the server names no length.
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.contentLength = length;
    if (t.request->onResponse) {
        t.request->onResponse(t.status, length);
    }
    t.bodyAnnounced = true;
}

// libcurl passes one complete header line per call, without a terminating null, so the line is
// handled by its length.
size_t Header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.substr(0, 5) == "HTTP/") {
        if (t->connectPending) {
            t->connectPending = false;
            char* ip = nullptr;
            curl_easy_getinfo(t->curl, CURLINFO_PRIMARY_IP, &ip);
            Phase(*t, HttpPhase::Connected, ip != nullptr ? ip : "");
        }
        const std::size_t blank = line.find(' ');
        // In "HTTP/1.1 404 Not Found" the first blank is at 8; atol reads from 9 and stops at the
        // next blank, giving 404.
        t->status = blank == std::string_view::npos ? 0 : std::atol(line.data() + blank + 1);
        t->bodyAnnounced = false;
        // Otherwise the target of an earlier redirect would make a later 3xx response without a
        // Location look like a redirect.
        t->location.clear();
    } else if (platform::AsciiLower(line.substr(0, 9)) == "location:") {
        std::string_view value = line.substr(9);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) {
            value.remove_suffix(1);
        }
        t->location = value;
    } else if (line == "\r\n" || line == "\n") {
        // Interim answers (100 Continue) have no body of their own.
        if (t->status >= 200) {
            EndOfHeaders(*t);
        }
    }
    return Aborted(*t) ? 0 : size * count;
}

size_t Body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (Aborted(*t)) {
        return 0;
    }
    if (t->status != 200 || !t->request->onBody) {
        // Claiming the full count lets libcurl read on to the end; a smaller number would fail the
        // transfer.
        return size * count;
    }
    return t->request->onBody(data, size * count) ? size * count : 0;
}

// libcurl also calls this while nothing arrives, so an abort takes effect during a slow connect or
// a stalled body.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Aborted(*static_cast<Transfer*>(user)) ? 1 : 0;
}

void SetCredentials(CURL* curl, const HttpRequest& request) {
    if (request.serverCredentials) {
        // With CURLAUTH_ANY libcurl first asks without credentials and then picks a method the
        // server offers, at the cost of an extra round trip.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.serverCredentials->user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.serverCredentials->password.c_str());
    }
    if (request.proxyCredentials) {
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxyCredentials->user.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxyCredentials->password.c_str());
    }
}

// Gives an empty string for an address that cannot be parsed. The host part is allocated by
// libcurl and freed with curl_free.
std::string HostOf(const std::string& address) {
    CURLU* url = curl_url();
    std::string host;
    char* part = nullptr;
    if (curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(url);
    return host;
}

bool IsHttpAddress(const std::string& address) {
    const std::string lower = platform::AsciiLower(address.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

HttpResult HttpGet(const HttpRequest& request) {
    HttpResult result;
    // Checked before libcurl sees the address, since it would guess a scheme for one that has
    // none.
    if (!IsHttpAddress(request.address)) {
        result.error.code = kCurlUnsupportedProtocol;
        result.error.text = "Only http and https addresses are fetched";
        return result;
    }
    detail::CurlEasy easy;
    if (!easy.IsValid()) {
        result.error = detail::NoHandleError();
        return result;
    }
    CURL* curl = easy.Get();
    easy.Reset("http,https", request.timeouts);
    Transfer t;
    t.request = &request;
    t.curl = curl;
    curl_easy_setopt(curl, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    SetCredentials(curl, request);
    // Reported here because the first callback, OpenSocket, runs only once the name has been
    // resolved.
    Phase(t, HttpPhase::Resolving, HostOf(request.address));
    result.error = easy.Perform();
    result.status = t.status;
    result.contentLength = t.contentLength;
    // Covers a successful transfer whose last response EndOfHeaders did not announce, so that the
    // caller still learns the status.
    if (!result.error.Failed() && !t.bodyAnnounced && request.onResponse) {
        request.onResponse(t.status, t.contentLength);
    }
    return result;
}

} // namespace net
