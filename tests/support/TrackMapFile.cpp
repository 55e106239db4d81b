#include "support/TrackMapFile.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

std::string MapFile::Bytes() const {
    std::string b(746, '\0');
    auto put = [&b](std::size_t at, const void* v, std::size_t n) { std::memcpy(&b[at], v, n); };
    for (std::size_t i = 0; i < 40; ++i) {
        b[i] = static_cast<char>(0xA0 + i); // reserved bytes, kept as read
    }
    put(40, name.data(), std::min<std::size_t>(name.size(), 40));
    put(90, &pointCount, 4);
    const float bounds[4] = {-12.5F, 300.0F, -7.0F, 150.0F};
    put(94, bounds, sizeof bounds);
    put(110, &width, 4);
    put(114, &height, 4);
    const auto count = static_cast<std::uint16_t>(segments.size());
    put(118, &count, 2);
    for (std::size_t i = 0; i < segments.size() && i < 90; ++i) {
        put(120 + 6 * i, segments[i].data(), 6);
    }
    put(660, testName.data(), std::min<std::size_t>(testName.size(), 40));
    put(700, lapLabel.data(), std::min<std::size_t>(lapLabel.size(), 20));
    const std::uint32_t junk = 0xDEADBEEF;
    put(720, &junk, 4);
    for (const auto& [x, y] : points) {
        b.append(reinterpret_cast<const char*>(&x), 4);
        b.append(reinterpret_cast<const char*>(&y), 4);
    }
    return cutAt == std::string::npos ? b : b.substr(0, cutAt);
}

} // namespace testsupport
