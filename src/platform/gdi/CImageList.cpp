// Image lists: equal-size images cut from bitmaps, masked by a colour, drawn by index.

#include "platform/gdi/CImageList.h"

#include "platform/gdi/PixelOps.h"

#include <QPainter>

bool CImageList::Create(int cx, int cy, UINT flags, int initial, int) {
    if (m_created || cx <= 0 || cy <= 0) {
        return false;
    }
    m_created = true;
    m_masked = (flags & ILC_MASK) != 0;
    m_size = CSize(cx, cy);
    m_images.reserve(static_cast<std::size_t>(std::max(0, initial)));
    return true;
}

bool CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) {
        return false;
    }
    if (!Create(cx, bitmap.Image().height(), ILC_COLOR32 | ILC_MASK, 0, grow)) {
        return false;
    }
    if (Add(&bitmap, mask) < 0) {
        DeleteImageList();
        return false;
    }
    return true;
}

bool CImageList::DeleteImageList() {
    const bool had = m_created;
    m_created = false;
    m_images.clear();
    m_size = CSize();
    m_bkColour = CLR_NONE;
    return had;
}

int CImageList::Add(const CBitmap* bitmap, COLORREF mask) {
    if (bitmap == nullptr) {
        return -1;
    }
    return Add(bitmap->Image(), mask);
}

int CImageList::Add(const QImage& image, COLORREF mask) {
    if (!m_created || image.isNull() || image.height() < m_size.cy || image.width() < m_size.cx) {
        return -1;
    }
    const int first = GetImageCount();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb maskPixel = gdi::ToPixel(mask);
    for (int x0 = 0; x0 + m_size.cx <= source.width(); x0 += m_size.cx) {
        QImage one = source.copy(x0, 0, m_size.cx, m_size.cy);
        if (mask != CLR_NONE) {
            for (int y = 0; y < one.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(one.scanLine(y));
                for (int x = 0; x < one.width(); ++x) {
                    if ((row[x] | 0xFF000000u) == maskPixel) {
                        row[x] = 0;
                    }
                }
            }
        }
        m_images.push_back(std::move(one));
    }
    return first;
}

int CImageList::Add(const HICON& icon) {
    if (!m_created || !icon) {
        return -1;
    }
    const QImage image = icon->icon.pixmap(QSize(m_size.cx, m_size.cy))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32)
                             .scaled(m_size.cx, m_size.cy);
    m_images.push_back(image);
    return GetImageCount() - 1;
}

bool CImageList::Replace(int index, const HICON& icon) {
    if (index < 0 || index >= GetImageCount() || !icon) {
        return false;
    }
    m_images[static_cast<std::size_t>(index)] = icon->icon.pixmap(QSize(m_size.cx, m_size.cy))
                                                    .toImage()
                                                    .convertToFormat(QImage::Format_ARGB32)
                                                    .scaled(m_size.cx, m_size.cy);
    return true;
}

bool CImageList::Remove(int index) {
    if (!m_created) {
        return false;
    }
    if (index == -1) {
        m_images.clear();
        return true;
    }
    if (index < 0 || index >= GetImageCount()) {
        return false;
    }
    m_images.erase(m_images.begin() + index);
    return true;
}

bool CImageList::GetIconSize(int* cx, int* cy) const {
    if (!m_created) {
        return false;
    }
    if (cx) {
        *cx = m_size.cx;
    }
    if (cy) {
        *cy = m_size.cy;
    }
    return true;
}

COLORREF CImageList::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

bool CImageList::Draw(CDC* dc, int index, CPoint point, UINT style) const {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || index < 0 || index >= GetImageCount()) {
        return false;
    }
    const CRect target(point, m_size);
    if (!(style & ILD_TRANSPARENT) && m_bkColour != CLR_NONE) {
        const COLORREF savedBk = dc->GetBkColor();
        dc->FillSolidRect(target, m_bkColour);
        dc->SetBkColor(savedBk);
    }
    return dc->DrawImage(target, m_images[static_cast<std::size_t>(index)]);
}

HICON CImageList::ExtractIcon(int index) const {
    if (index < 0 || index >= GetImageCount()) {
        return {};
    }
    return platform::IconFromQIcon(
        QIcon(QPixmap::fromImage(m_images[static_cast<std::size_t>(index)])));
}

QImage CImageList::Image(int index) const {
    if (index < 0 || index >= GetImageCount()) {
        return {};
    }
    return m_images[static_cast<std::size_t>(index)];
}
