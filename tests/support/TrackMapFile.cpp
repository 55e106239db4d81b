/*
 * Lays out a track-map file in memory and builds two ready-made maps to feed it. SquareMap and
 * RectangleMap fill the fields of a MapFile, and Bytes turns those fields into the final string.
 * The header's point count is a field of its own, so a file can claim more or fewer points than
 * follow the record.
 */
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
    // A name of 40 bytes or more fills its field and leaves no terminating zero; a shorter one is
    // followed by the zeros the buffer started with.
    put(40, name.data(), std::min<std::size_t>(name.size(), 40));
    put(90, &pointCount, 4);
    const float bounds[4] = {-12.5F, 300.0F, -7.0F, 150.0F};
    put(94, bounds, sizeof bounds);
    put(110, &width, 4);
    put(114, &height, 4);
    // The count covers the whole list, while the table below takes at most 90 records: 120 + 6 *
    // 90 = 660, where the test name begins.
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

MapFile SquareMap() {
    MapFile m;
    m.name = "Square.mp";
    m.width = 10000.0F;
    m.height = 10000.0F;
    for (int i = 0; i < 10; ++i) {
        m.points.emplace_back(1000.0F * i, 0.0F);
    }
    for (int i = 0; i < 10; ++i) {
        m.points.emplace_back(10000.0F, 1000.0F * i);
    }
    for (int i = 0; i < 10; ++i) {
        m.points.emplace_back(10000.0F - 1000.0F * i, 10000.0F);
    }
    for (int i = 0; i < 10; ++i) {
        m.points.emplace_back(0.0F, 10000.0F - 1000.0F * i);
    }
    m.pointCount = static_cast<std::uint32_t>(m.points.size());
    m.segments = {{0, 10, 0}, {10, 20, 1}, {20, 30, 0}, {30, 39, 1}};
    return m;
}

MapFile RectangleMap(float width, float height, std::uint32_t count, std::size_t segmentCount) {
    MapFile m;
    m.name = "Rectangle.mp";
    m.width = width;
    m.height = height;
    const double perimeter = 2.0 * (static_cast<double>(width) + height);
    for (std::uint32_t i = 0; i < count; ++i) {
        // d is the distance along the outline and loses a side's length as each condition fails.
        // For 10000 x 5000 and 4 points, i = 3 gives 22500, then 12500, then 7500, so the point is
        // (2500, 5000).
        double d = perimeter * i / count;
        float x = 0.0F;
        float y = 0.0F;
        if (d < width) {
            x = static_cast<float>(d);
        } else if ((d -= width) < height) {
            x = width;
            y = static_cast<float>(d);
        } else if ((d -= height) < width) {
            x = static_cast<float>(width - d);
            y = height;
        } else {
            d -= width;
            y = static_cast<float>(height - d);
        }
        m.points.emplace_back(x, y);
    }
    m.pointCount = count;
    for (std::size_t s = 0; s < segmentCount; ++s) {
        const auto start = static_cast<std::uint16_t>(count * s / segmentCount);
        // A segment ends where the next one starts, but the last ends on the last point: 30 points
        // in 4 segments give 0-7, 7-15, 15-22 and 22-29.
        const auto end = static_cast<std::uint16_t>(
            s + 1 == segmentCount ? count - 1 : count * (s + 1) / segmentCount);
        const auto kind = static_cast<std::uint16_t>(s % 2 == 0 ? 0 : (s % 4 == 1 ? 1 : 2));
        m.segments.push_back({start, end, kind});
    }
    return m;
}

} // namespace testsupport
