#pragma once
// Small images for drawing tests: a white 32-bit image of a given size and resolution, pixel
// reads as COLORREF, and a text picture of a region for failure messages.

#include "platform/ColorRef.h"

#include <QImage>

#include <cmath>
#include <string>

inline QImage WhiteImage(int width, int height, int dpi = 96) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// One character per pixel: '.' for white, '#' for black, 'o' for any other colour.
inline std::string Picture(const QImage& image, int left, int top, int width, int height) {
    std::string out = "\n";
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const COLORREF c = PixelAt(image, x, y);
            out += c == 0xFFFFFF ? '.' : c == 0 ? '#' : 'o';
        }
        out += '\n';
    }
    return out;
}
