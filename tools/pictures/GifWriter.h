#pragma once
// A GIF encoder for the program's own flat-coloured pictures, which Qt reads but cannot write:
// one 89a image of at most 256 distinct colours, LZW-coded, without transparency or animation.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// The GIF file of the image; empty, with the reason in error, when the image is empty or holds
// more than 256 colours.
[[nodiscard]] std::vector<std::uint8_t> EncodeGif(const QImage& image, std::string& error);

// The LZW data of a GIF image, without the sub-block framing: codes of minimumCodeSize + 1 bits
// growing to 12, a clear code first and whenever the table is full, an end code last.
[[nodiscard]] std::vector<std::uint8_t> LzwEncode(const std::vector<std::uint8_t>& indices,
                                                  int minimumCodeSize);

} // namespace pictures
