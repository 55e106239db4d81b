#include "platform/net/NetError.h"

#include "platform/AsciiText.h"

namespace net {

bool IsAcceptedScheme(const std::string& address) {
    const std::size_t colon = address.find("://");
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) {
        c = platform::AsciiLower(c);
    }
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

} // namespace net
