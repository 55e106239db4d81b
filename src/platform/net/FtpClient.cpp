/*
 * Logs in to an FTP server, lists its login folder and fetches files, all over one libcurl handle
 * whose cached connection serves successive calls. Connect checks and stores the settings, and the
 * other two calls refuse to run until it has succeeded. Each operation goes through Prepare, which
 * resets the handle, and then adds its own options and a sink on the stack that the callbacks fill
 * during Perform. The abort flag is read by both the data callbacks and the progress callback. A
 * fetched file is committed only after libcurl reports success.
 */
#include "platform/net/FtpClient.h"

#include "platform/FileIo.h"
#include "platform/net/CurlEasy.h"

#include <curl/curl.h>

namespace net {

namespace {

struct ListSink {
    std::string bytes;
    const std::atomic<bool>* abort = nullptr;
};

struct FileSink {
    platform::AtomicFileWriter writer;
    const std::atomic<bool>* abort = nullptr;
};

// No flag set means the transfer is never aborted.
bool Aborted(const std::atomic<bool>* abort) {
    return abort != nullptr && abort->load();
}

// libcurl takes a return value other than the offered byte count as a failed write and stops the
// transfer.
size_t WriteList(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ListSink*>(user);
    if (Aborted(sink->abort)) {
        return 0;
    }
    sink->bytes.append(data, size * count);
    return size * count;
}

// A failed write is reported to libcurl only as 0; the reason stays in the writer, where Get looks
// for it.
size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    if (Aborted(sink->abort) || !sink->writer.Write(data, size * count)) {
        return 0;
    }
    return size * count;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, even while no
// data arrive.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return Aborted(static_cast<const std::atomic<bool>*>(user)) ? 1 : 0;
}

// Accepts both line endings and drops empty lines: "a.txt\r\n\r\nb.txt" gives "a.txt" and "b.txt".
// The last line needs no newline, as end is then the size and start moves past it, which ends the
// loop.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// Builds an error for a failure found on this side, in the same form that Perform returns.
NetError Refused(int code, std::string text) {
    NetError error;
    error.code = code;
    error.text = std::move(text);
    return error;
}

// The local file could not be written: its name and the system's reason.
NetError WriteRefused(const platform::AtomicFileWriter& writer) {
    return Refused(CURLE_WRITE_ERROR, platform::WithWriteFailure("The local file cannot be written",
                                                                 writer.Failure()));
}

// Each path segment percent-encoded, so that blanks and '#' reach the server as they are.
std::string EncodePath(CURL* curl, const std::string& path) {
    // Escaping the path as a whole would also encode its slashes. "/pub/my file#1.zip" becomes
    // "pub/my%20file%231.zip", and "pub/" becomes "pub". A path that is empty or all slashes gives
    // an empty string, which Get refuses.
    std::string out;
    std::size_t start = path.find_first_not_of('/');
    while (start != std::string::npos && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string segment = path.substr(start, end - start);
        char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
        if (!out.empty()) {
            out += '/';
        }
        out += escaped != nullptr ? escaped : "";
        // The escaped text belongs to libcurl and must go back through curl_free, which accepts
        // null.
        curl_free(escaped);
        start = end + 1;
    }
    return out;
}

} // namespace

FtpConnection::FtpConnection() : m_curl(std::make_unique<detail::CurlEasy>()) {}

FtpConnection::~FtpConnection() = default;

std::string FtpConnection::BaseAddress() const {
    // The closing slash makes libcurl treat the address as a folder, which ListCurrentFolder
    // needs; Get appends its encoded path. User and password are set as options instead of being
    // put in here.
    return "ftp://" + m_settings.host + ":" + std::to_string(m_settings.port) + "/";
}

// The reset drops whatever the previous operation set, such as CURLOPT_NOBODY from Connect, so
// callers must add their own options after this call.
void FtpConnection::Prepare(const std::string& address) {
    CURL* curl = m_curl->Get();
    m_curl->Reset("ftp", m_timeouts);
    // libcurl copies string options, so address may be a temporary.
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.password.c_str());
    // "-": the address of the control connection's own end.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, m_settings.passive ? nullptr : "-");
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    // The progress callback is called only with this option at 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_abort);
}

NetError FtpConnection::Connect(const FtpSettings& settings) {
    // Cleared before the checks, so a failed Connect also ends the use of an earlier login.
    m_connected = false;
    if (!m_curl->IsValid()) {
        return detail::NoHandleError();
    }
    // These characters would change how the address is parsed: with the host "a/b", the port would
    // end up in the path.
    if (settings.host.empty() || settings.host.find_first_of("/@:?# ") != std::string::npos) {
        return Refused(CURLE_URL_MALFORMAT, "No valid host name");
    }
    if (settings.port < 1 || settings.port > 65535) {
        return Refused(CURLE_URL_MALFORMAT, "No valid port");
    }
    m_settings = settings;
    Prepare(BaseAddress());
    // Log in only: no listing, no transfer.
    curl_easy_setopt(m_curl->Get(), CURLOPT_NOBODY, 1L);
    NetError error = m_curl->Perform();
    m_connected = !error.Failed();
    return error;
}

NetError FtpConnection::ListCurrentFolder(std::vector<std::string>& names) {
    // Cleared first, so a failure leaves an empty list and not the names of an earlier call.
    names.clear();
    if (!m_connected) {
        return Refused(CURLE_COULDNT_CONNECT, "Not connected");
    }
    Prepare(BaseAddress());
    ListSink sink;
    sink.abort = m_abort;
    curl_easy_setopt(m_curl->Get(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(m_curl->Get(), CURLOPT_WRITEFUNCTION, &WriteList);
    curl_easy_setopt(m_curl->Get(), CURLOPT_WRITEDATA, &sink);
    NetError error = m_curl->Perform();
    if (!error.Failed()) {
        names = SplitLines(sink.bytes);
    }
    return error;
}

NetError FtpConnection::Get(const std::string& remotePath, const std::string& localPath) {
    if (!m_connected) {
        return Refused(CURLE_COULDNT_CONNECT, "Not connected");
    }
    const std::string encoded = EncodePath(m_curl->Get(), remotePath);
    // Without this check the address would name the folder, and its listing would be stored as the
    // file.
    if (encoded.empty()) {
        return Refused(CURLE_REMOTE_FILE_NOT_FOUND, "No file name");
    }
    FileSink sink;
    sink.abort = m_abort;
    // Opened before the transfer, so an unwritable target fails without asking the server.
    if (!sink.writer.Open(localPath)) {
        return WriteRefused(sink.writer);
    }
    Prepare(BaseAddress() + encoded);
    curl_easy_setopt(m_curl->Get(), CURLOPT_WRITEFUNCTION, &WriteFile);
    curl_easy_setopt(m_curl->Get(), CURLOPT_WRITEDATA, &sink);
    NetError error = m_curl->Perform();
    if (error.Failed()) {
        // Tells a local write failure from a network error or an abort, which keep the error from
        // Perform.
        if (sink.writer.Failure().Failed()) {
            error = WriteRefused(sink.writer); // libcurl's text names neither file nor reason
        }
        sink.writer.Abort();
        return error;
    }
    if (!sink.writer.Commit()) {
        return WriteRefused(sink.writer);
    }
    return error;
}

} // namespace net
