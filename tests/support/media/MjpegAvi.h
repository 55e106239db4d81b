#pragma once
// Test movies written from their byte layout: an AVI of JPEG frames (Motion JPEG) made from
// images, and the frames of the test clip, each showing its own number as bar codes that survive
// JPEG compression.

#include <QImage>

#include <string>
#include <vector>

namespace testsupport {

// RIFF 'AVI ' with one video stream 'vids'/'MJPG' of the frames at fps frames a second, an
// 'idx1' index of key frames. False when the file cannot be written.
[[nodiscard]] bool WriteMjpegAvi(const std::string& path, const std::vector<QImage>& frames,
                                 int fps);

constexpr int kBarCodeBits = 8;
// A width x height frame whose kBarCodeBits vertical bands are white for the set bits of number
// (the lowest bit leftmost) and black for the others.
[[nodiscard]] QImage BarCodeFrame(int number, int width, int height);
// The number a frame shows, read from the middle row of each band; -1 for a frame that shows
// no clear bar code (a band neither clearly light nor clearly dark).
[[nodiscard]] int ReadBarCode(const QImage& frame);

} // namespace testsupport
