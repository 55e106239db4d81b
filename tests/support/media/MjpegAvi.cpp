/*
 * Builds a Motion JPEG AVI byte by byte in memory and writes it to disk in one go, and draws and
 * reads frames that carry a number as black and white bands. The Put helpers append fields to
 * strings, while Chunk and List wrap finished strings with their sizes, so the file grows from the
 * innermost parts outwards. BarCodeFrame and ReadBarCode share kBarCodeBits and the
 * lowest-bit-first order, so a number drawn by one can be read back by the other.
 */
#include "support/media/MjpegAvi.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include <cstdint>
#include <fstream>

namespace testsupport {

namespace {

// Little-endian fields appended to a byte string.
void Put32(std::string& out, std::uint32_t v) {
    // The shifts pick the lowest byte first whatever the host's byte order: 56 is written as 38 00
    // 00 00 in hex.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// Takes exactly four characters without looking for a terminator, so a shorter code must be padded
// with spaces, as "AVI " is.
void PutFourCc(std::string& out, const char* code) {
    out.append(code, 4);
}

// A chunk: id, size, data, a pad byte to an even size.
std::string Chunk(const char* id, const std::string& data) {
    std::string out;
    PutFourCc(out, id);
    // The size counts the data alone, without the eight header bytes or the pad: 5 data bytes give
    // a size of 5 and a chunk of 14 bytes.
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

// The type lies inside the body, so the LIST size includes its four bytes.
std::string List(const char* type, const std::string& data) {
    std::string body;
    PutFourCc(body, type);
    body += data;
    return Chunk("LIST", body);
}

} // namespace

bool WriteMjpegAvi(const std::string& path, const std::vector<QImage>& frames, int fps) {
    if (frames.empty() || fps <= 0) {
        return false;
    }
    // The headers describe the whole movie by the first frame's size, so the frames should share
    // it.
    const auto width = static_cast<std::uint32_t>(frames.front().width());
    const auto height = static_cast<std::uint32_t>(frames.front().height());
    const auto count = static_cast<std::uint32_t>(frames.size());
    std::vector<std::string> jpegs;
    std::uint32_t largest = 0;
    for (const QImage& frame : frames) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed encoding returns before the file is opened, so a file already at path stays as
        // it was.
        if (!frame.save(&buffer, "JPG", 95)) {
            return false;
        }
        jpegs.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        largest = std::max(largest, static_cast<std::uint32_t>(bytes.size()));
    }
    // avih: the main header (56 bytes).
    std::string avih;
    // Whole microseconds: 25 fps gives 40000, 30 fps gives 33333 with the rest dropped. The rate
    // in the stream header stays exact.
    Put32(avih, 1000000U / static_cast<std::uint32_t>(fps)); // microseconds per frame
    Put32(avih, largest * static_cast<std::uint32_t>(fps));  // max bytes per second
    Put32(avih, 0);                                          // padding granularity
    Put32(avih, 0x10);                                       // AVIF_HASINDEX
    Put32(avih, count);
    Put32(avih, 0); // initial frames
    Put32(avih, 1); // streams
    Put32(avih, largest);
    Put32(avih, width);
    Put32(avih, height);
    for (int i = 0; i < 4; ++i) {
        Put32(avih, 0);
    }
    // strh: the stream header (56 bytes).
    std::string strh;
    PutFourCc(strh, "vids");
    PutFourCc(strh, "MJPG");
    Put32(strh, 0);                               // flags
    Put16(strh, 0);                               // priority
    Put16(strh, 0);                               // language
    Put32(strh, 0);                               // initial frames
    Put32(strh, 1);                               // scale
    Put32(strh, static_cast<std::uint32_t>(fps)); // rate: rate / scale frames a second
    Put32(strh, 0);                               // start
    Put32(strh, count);                           // length in frames
    Put32(strh, largest);
    Put32(strh, 0xFFFFFFFFU); // quality: default
    Put32(strh, 0);           // sample size: varies
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, static_cast<std::uint16_t>(width));
    Put16(strh, static_cast<std::uint16_t>(height));
    // strf: BITMAPINFOHEADER (40 bytes).
    std::string strf;
    Put32(strf, 40);
    Put32(strf, width);
    Put32(strf, height);
    Put16(strf, 1);  // planes
    Put16(strf, 24); // bits per pixel
    PutFourCc(strf, "MJPG");
    Put32(strf, width * height * 3);
    for (int i = 0; i < 4; ++i) {
        Put32(strf, 0);
    }
    const std::string hdrl =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
    // movi: the frames; idx1 offsets count from the 'movi' type field.
    std::string movi;
    std::string idx1;
    // With a first JPEG of 101 bytes the chunk takes 8 + 101 + 1 = 110 bytes, so the second entry
    // gets offset 114.
    std::uint32_t offset = 4;
    for (const std::string& jpeg : jpegs) {
        const std::string chunk = Chunk("00dc", jpeg);
        PutFourCc(idx1, "00dc");
        Put32(idx1, 0x10); // AVIIF_KEYFRAME
        Put32(idx1, offset);
        // The index holds the unpadded size, while the offset moves on by the whole chunk with
        // header and pad.
        Put32(idx1, static_cast<std::uint32_t>(jpeg.size()));
        offset += static_cast<std::uint32_t>(chunk.size());
        movi += chunk;
    }
    std::string body;
    PutFourCc(body, "AVI ");
    body += hdrl + List("movi", movi) + Chunk("idx1", idx1);
    const std::string file = Chunk("RIFF", body);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // A failed open or write leaves the stream in a failed state, so this one check covers them as
    // well as the flush.
    return static_cast<bool>(out.flush());
}

QImage BarCodeFrame(int number, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Rounded down: at a width of 100 each band is 12 pixels and the last 4 columns stay black.
    const int band = width / kBarCodeBits;
    for (int bit = 0; bit < kBarCodeBits; ++bit) {
        // Bits from kBarCodeBits up are not drawn, so 257 looks the same as 1.
        if ((number >> bit) & 1) {
            painter.fillRect(bit * band, 0, band, height, Qt::white);
        }
    }
    return image;
}

int ReadBarCode(const QImage& frame) {
    if (frame.isNull() || frame.width() < kBarCodeBits) {
        return -1;
    }
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    const int band = image.width() / kBarCodeBits;
    const int y = image.height() / 2;
    int number = 0;
    for (int bit = 0; bit < kBarCodeBits; ++bit) {
        // Samples the middle of the band, away from the edges that JPEG blurs: at a width of 80,
        // bit 2 is read at x = 25.
        const int gray = qGray(image.pixel(bit * band + band / 2, y));
        // Grays of 86 to 170 count as unclear and refuse the whole frame. An all-black frame is a
        // valid 0.
        if (gray > 170) {
            number |= 1 << bit;
        } else if (gray > 85) {
            return -1;
        }
    }
    return number;
}

} // namespace testsupport
