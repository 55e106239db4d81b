#pragma once
// Track-map files (.mp) laid out from their byte table, apart from the map reader: the 746-byte
// record, then the points.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct MapFile {
    std::uint32_t pointCount = 0; // as the header says
    std::vector<std::pair<float, float>> points;
    std::vector<std::array<std::uint16_t, 3>> segments; // start, end, kind
    std::string name = "Demo.mp";
    std::string testName = "Practice";
    std::string lapLabel = "lap 3 1'02.500";
    float width = 10000.0F;
    float height = 5000.0F;
    std::size_t cutAt = std::string::npos; // write only this many bytes

    [[nodiscard]] std::string Bytes() const;
};

// A square lap of 10000 x 10000 (y down), corners at points 10, 20 and 30, 1000 apart: four
// segments of ten points, straight, corner, straight, corner; the last point is (0, 1000).
[[nodiscard]] MapFile SquareMap();
// A map of width x height whose points run along its edges (count of them at least 4), with
// segmentCount segments of kinds straight, corner 1, straight, corner 2, ... in equal parts.
[[nodiscard]] MapFile RectangleMap(float width, float height, std::uint32_t count,
                                   std::size_t segmentCount);

} // namespace testsupport
