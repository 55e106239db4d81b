#pragma once
// What the network layer gives back when a transfer fails: libcurl's code and text, and the
// server's reply code when there was one. Shared by the FTP and HTTP clients.

#include <string>

namespace net {

struct NetError {
    // libcurl's CURLcode; 0 is success.
    int code = 0;
    // libcurl's text for the code, or its more precise message of the transfer.
    std::string text;
    // The last FTP or HTTP reply code received, 0 when none.
    long responseCode = 0;

    [[nodiscard]] bool Failed() const { return code != 0; }
};

// Bounds of every transfer, so that a silent server cannot hang the caller.
struct Timeouts {
    long connectMs = 15000;
    // The transfer fails when it moves less than one byte a second for this long.
    long stallSeconds = 30;
};

// The schemes the program fetches from: "http", "https" and "ftp" (letter case ignored).
[[nodiscard]] bool IsAcceptedScheme(const std::string& address);

// CURLcode values the callers tell apart (the same numbers as libcurl's).
inline constexpr int kCurlAborted = 42;            // CURLE_ABORTED_BY_CALLBACK
inline constexpr int kCurlWriteError = 23;         // CURLE_WRITE_ERROR
inline constexpr int kCurlRemoteFileNotFound = 78; // CURLE_REMOTE_FILE_NOT_FOUND
inline constexpr int kCurlLoginDenied = 67;        // CURLE_LOGIN_DENIED
inline constexpr int kCurlUnsupportedProtocol = 1; // CURLE_UNSUPPORTED_PROTOCOL

} // namespace net
