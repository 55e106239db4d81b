// Picture files read by Qt's image readers in place of the OLE picture loader.

#include "platform/gdi/COlePictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace {

int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi =
        screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
    return dpi > 0 ? dpi : 96;
}

int MulDivRound(long long a, long long b, long long c) {
    if (c == 0) {
        return 0;
    }
    const long long n = a * b;
    return static_cast<int>(n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c));
}

} // namespace

int COlePictureFile::LoadFromFile(std::string_view path) {
    QFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return LoadFromStream(bytes) ? 1 : 0;
}

bool COlePictureFile::LoadFromStream(const QByteArray& bytes) {
    Release();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return false;
    }
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return false;
    }
    m_picture = std::move(image);
    const int dpi = ScreenDpi();
    m_himetric = CSize(MulDivRound(m_picture.width(), 2540, dpi),
                       MulDivRound(m_picture.height(), 2540, dpi));
    return true;
}

void COlePictureFile::Release() {
    m_picture = QImage();
    m_himetric = CSize();
}

CSize COlePictureFile::GetSizePixels(CDC* dc) const {
    if (m_picture.isNull()) {
        m_lastSizeResult = -1;
        return CSize();
    }
    const bool haveDc = dc != nullptr && dc->GetSafeHdc() != nullptr;
    const int dpiX = haveDc ? dc->GetDeviceCaps(LOGPIXELSX) : ScreenDpi();
    const int dpiY = haveDc ? dc->GetDeviceCaps(LOGPIXELSY) : ScreenDpi();
    m_lastSizeResult = 0;
    return CSize(MulDivRound(m_himetric.cx, dpiX, 2540), MulDivRound(m_himetric.cy, dpiY, 2540));
}

int COlePictureFile::Draw(CDC* dc, int left, int top, int right, int bottom, const CRect*) {
    const CSize size = GetSizePixels(dc);
    const int w = size.cx;
    const int h = size.cy;
    if (left == 0 && top == 0 && right == 0 && bottom == 0) {
        right = w;
        bottom = h;
    } else {
        const int W = right - left;
        const int H = bottom - top;
        // A target or picture without extent would divide by zero below: draw nothing.
        if (W == 0 || H == 0 || w == 0 || h == 0) {
            return 1;
        }
        const double s = H <= 0 ? -1.0 : 1.0;
        const double scale =
            std::abs(static_cast<double>(W) / H) < std::abs(static_cast<double>(w) / h)
                ? static_cast<double>(W) / w
                : static_cast<double>(H) / h;
        const int width = static_cast<int>(w * std::abs(scale));
        const int height = static_cast<int>(h * std::abs(scale) * s);
        left = left + W / 2 - width / 2;
        top = top + H / 2 - height / 2;
        right = left + width;
        bottom = top + height;
    }
    if (m_picture.isNull() || dc == nullptr || dc->GetSafeHdc() == nullptr) {
        return 1;
    }
    if (right == left || bottom == top) {
        return 1;
    }
    dc->DrawImage(CRect(left, top, right, bottom), m_picture);
    return 1;
}
