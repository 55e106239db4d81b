/*
 * Builds a GIF in memory from an image. EncodeGif numbers the colours in the order they first
 * appear, which turns the pixels into a row-by-row list of indices, and writes the header and a
 * colour table padded to a power of two. LzwEncode compresses the indices through BitWriter, and
 * EncodeGif cuts the result into blocks that carry their own length. On failure it returns no
 * bytes and sets error; on success error is left untouched.
 */
#include "GifWriter.h"

#include <QColor>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace pictures {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// Codes packed least significant bit first, as GIF wants them.
class BitWriter {
public:
    // The code must fit in bits, or its high bits would run into the next code. Codes 4, 1 and 5
    // of 3 bits each give 4 + 8 + 320 = 332: the byte 0x4C goes out and one bit waits.
    void Put(unsigned code, int bits) {
        m_buffer |= static_cast<std::uint64_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xFFU));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last byte with zero bits. The bytes are moved out, so the writer is finished with
    // after this call.
    std::vector<std::uint8_t> Finish() {
        if (m_count > 0) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xFFU));
        }
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
};

// Low byte first: 300 becomes 0x2C 0x01.
void PutWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

// The indices must be below 1 << minimumCodeSize, since that value and the next are the clear and
// end codes.
std::vector<std::uint8_t> LzwEncode(const std::vector<std::uint8_t>& indices, int minimumCodeSize) {
    const unsigned clearCode = 1U << minimumCodeSize;
    const unsigned endCode = clearCode + 1;
    BitWriter writer;
    // (prefix code << 8 | next index) -> code of that string.
    std::unordered_map<unsigned, unsigned> table;
    unsigned nextCode = endCode + 1;
    int codeBits = minimumCodeSize + 1;
    writer.Put(clearCode, codeBits);
    if (indices.empty()) {
        writer.Put(endCode, codeBits);
        return writer.Finish();
    }
    unsigned prefix = indices.front();
    for (std::size_t i = 1; i < indices.size(); ++i) {
        // An index takes at most 8 bits, so prefix and index cannot mix in the key.
        const unsigned key = (prefix << 8) | indices[i];
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix, codeBits);
        if (nextCode < static_cast<unsigned>(kMaxCodes)) {
            table.emplace(key, nextCode);
            // The decoder widens its codes once the code just made no longer fits.
            if (nextCode == (1U << codeBits) && codeBits < kMaxCodeBits) {
                // With a minimum code size of 2, making code 8 turns 3-bit codes into 4-bit ones.
                ++codeBits;
            }
            ++nextCode;
        } else {
            writer.Put(clearCode, codeBits);
            table.clear();
            nextCode = endCode + 1;
            codeBits = minimumCodeSize + 1;
        }
        // The index that broke the match starts the next string.
        prefix = indices[i];
    }
    writer.Put(prefix, codeBits);
    writer.Put(endCode, codeBits);
    return writer.Finish();
}

std::vector<std::uint8_t> EncodeGif(const QImage& source, std::string& error) {
    if (source.isNull() || source.width() > 0xFFFF || source.height() > 0xFFFF) {
        error = "the image is empty or too large";
        return {};
    }
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, std::uint8_t> palette;
    std::vector<std::uint8_t> indices;
    indices.reserve(static_cast<std::size_t>(image.width()) *
                    static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Drops the top byte, which holds no colour, so that it cannot make one colour count
            // as two.
            const QRgb colour = line[x] & 0xFFFFFFU;
            auto it = palette.find(colour);
            if (it == palette.end()) {
                if (palette.size() == 256) {
                    error = "the image holds more than 256 colours";
                    return {};
                }
                // The size before the insertion is the new index; the check above keeps it at 255
                // or below.
                it = palette.emplace(colour, static_cast<std::uint8_t>(palette.size())).first;
            }
            indices.push_back(it->second);
        }
    }
    // The colour table holds 2^(n+1) entries, at least 4 so that LZW starts from 2 bits.
    int tableBits = 1;
    // Five colours end at 3 bits, a table of 8 whose spare entries stay black.
    while ((1U << tableBits) < palette.size()) {
        ++tableBits;
    }
    tableBits = std::max(tableBits, 2);
    std::vector<QRgb> colours(static_cast<std::size_t>(1) << tableBits, 0);
    for (const auto& [colour, index] : palette) {
        colours[index] = colour;
    }

    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, image.width());
    PutWord(out, image.height());
    // A global colour table of 2^tableBits entries, 8 bits per primary.
    out.push_back(static_cast<std::uint8_t>(0x80 | 0x70 | (tableBits - 1)));
    out.push_back(0); // background colour index
    out.push_back(0); // no aspect ratio
    for (const QRgb colour : colours) {
        out.push_back(static_cast<std::uint8_t>(qRed(colour)));
        out.push_back(static_cast<std::uint8_t>(qGreen(colour)));
        out.push_back(static_cast<std::uint8_t>(qBlue(colour)));
    }
    out.push_back(0x2C); // image descriptor: the whole screen, not interlaced
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, image.width());
    PutWord(out, image.height());
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(tableBits));
    const std::vector<std::uint8_t> data = LzwEncode(indices, tableBits);
    // A block's length is one byte, so 600 bytes go out as 255, 255 and 90.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);    // block terminator
    out.push_back(0x3B); // trailer
    return out;
}

} // namespace pictures
