// Bitmaps as 32-bit QImages, standing in for the framework's device-dependent bitmaps.

#include "platform/gdi/CBitmap.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/ResourceImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Builds and holds the 32-bit pixels of a bitmap in a shared SBitmapData. A creation call refuses
// an object that already has data and fills a local SBitmapData first, so a failed call leaves the
// object empty as it was. Device contexts and other CBitmap objects may hold the same data, and it
// lives until the last holder lets go.
int DotsPerMeter(int dpi) {
    // An inch is 0.0254 m: 96 dpi gives 3779.53, rounded to 3780. CDC::AttachImage turns that back
    // into 96.
    return static_cast<int>(std::lround(dpi / 0.0254));
}

} // namespace

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return CreateCompatibleBitmap(dc, width, height, CRect());
}

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height, const CRect& painted) {
    // Zero sizes pass here and are raised to one pixel below; only negative ones fail.
    if (m_data || width < 0 || height < 0) {
        return false;
    }
    auto data = std::make_shared<SBitmapData>();
    data->image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (data->image.isNull()) {
        return false; // too large to allocate
    }
    QImage& image = data->image;
    CRect open;
    // An empty painted rectangle, or one wholly outside the image, leaves nothing for the caller
    // to paint, so the whole image is made black.
    if (!open.IntersectRect(painted, CRect(0, 0, image.width(), image.height()))) {
        image.fill(0xFF000000u);
    } else {
        // Black round the rectangle the caller paints.
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            if (y < open.top || y >= open.bottom) {
                std::fill(row, row + image.width(), 0xFF000000u);
            } else {
                // With a width of 100 and open from 10 to 90, this blackens columns 0 to 9 and 90
                // to 99. Columns 10 to 89 stay uninitialised.
                std::fill(row, row + open.left, 0xFF000000u);
                std::fill(row + open.right, row + image.width(), 0xFF000000u);
            }
        }
    }
    if (dc != nullptr && dc->GetSafeHdc() != nullptr) {
        data->image.setDotsPerMeterX(DotsPerMeter(dc->GetDeviceCaps(LOGPIXELSX)));
        data->image.setDotsPerMeterY(DotsPerMeter(dc->GetDeviceCaps(LOGPIXELSY)));
    }
    m_data = std::move(data);
    return true;
}

bool CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    if (m_data || width <= 0 || height <= 0 || planes != 1) {
        return false;
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 32) {
        return false;
    }
    auto data = std::make_shared<SBitmapData>();
    data->image = QImage(width, height, QImage::Format_RGB32);
    if (data->image.isNull()) {
        return false;
    }
    // Covers null bits, where no copy follows.
    data->image.fill(0xFF000000u);
    if (bits != nullptr) {
        const auto* src = static_cast<const unsigned char*>(bits);
        if (bitsPerPixel == 32) {
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data->image.scanLine(y));
                std::memcpy(row, src + static_cast<std::size_t>(y) * width * 4,
                            static_cast<std::size_t>(width) * 4);
                for (int x = 0; x < width; ++x) {
                    // The source words have 0 in the top byte, while Format_RGB32 expects 0xFF
                    // there.
                    row[x] |= 0xFF000000u;
                }
            }
        } else {
            // Rows are padded to whole 16-bit words: width 16 takes 2 bytes, width 17 takes 4.
            const int stride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(data->image.scanLine(y));
                const unsigned char* line = src + static_cast<std::size_t>(y) * stride;
                for (int x = 0; x < width; ++x) {
                    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by
                    // 5.
                    const bool set = (line[x / 8] >> (7 - (x % 8))) & 1;
                    row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
                }
            }
        }
    }
    m_data = std::move(data);
    return true;
}

bool CBitmap::LoadBitmap(UINT resourceId) {
    if (m_data) {
        return false;
    }
    const QImage image = platform::LoadBitmapResource(resourceId);
    return !image.isNull() && CreateFromImage(image);
}

bool CBitmap::CreateFromImage(const QImage& image) {
    if (m_data || image.isNull()) {
        return false;
    }
    auto data = std::make_shared<SBitmapData>();
    // An alpha channel survives as ARGB32, so Format_RGB32 can't be assumed for every CBitmap.
    data->image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
    m_data = std::move(data);
    return true;
}

bool CBitmap::GetBitmap(BITMAP* info) const {
    if (!m_data || info == nullptr) {
        return false;
    }
    info->bmType = 0;
    info->bmWidth = m_data->image.width();
    info->bmHeight = m_data->image.height();
    info->bmWidthBytes = static_cast<int>(m_data->image.bytesPerLine());
    info->bmPlanes = 1;
    info->bmBitsPixel = 32;
    return true;
}

CSize CBitmap::GetBitmapDimension() const {
    return m_data ? CSize(m_data->image.width(), m_data->image.height()) : CSize();
}

bool CBitmap::DeleteObject() {
    const bool had = m_data != nullptr;
    // Drops this object's share only; a context that has the bitmap selected keeps the pixels.
    m_data.reset();
    return had;
}

const QImage& CBitmap::Image() const {
    // Static, because the function returns a reference that must outlive the call.
    static const QImage none;
    return m_data ? m_data->image : none;
}
