#pragma once
// A bitmap: 32-bit pixels in a QImage. A memory context draws into the bitmap selected into it;
// a bitmap can be selected into one context at a time.

#include "platform/gdi/CGdiObject.h"
#include "platform/gdi/GdiTypes.h"

#include <QImage>

#include <memory>

class CDC;

struct SBitmapData {
    QImage image;
    bool selected = false; // selected into a memory context
};

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;
    // Shares data that another object (or a context) holds.
    explicit CBitmap(std::shared_ptr<SBitmapData> data) : m_data(std::move(data)) {}

    // A bitmap of the context's resolution; its pixels start black, as the framework's do.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // The same, leaving the pixels inside painted (bitmap pixels, right and bottom excluded) as
    // the memory holds them: for a caller that paints every one of them before anything reads
    // them, as a back buffer's owner does, and so saves a pass over its whole image.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height, const CRect& painted);
    // bitsPerPixel 1 (monochrome, one bit per pixel, rows padded to 16 bits) or 32 (0x00RRGGBB
    // words); bits may be null (black).
    bool CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A bitmap resource of the program by id; false when there is none.
    bool LoadBitmap(UINT resourceId);
    // Takes a copy of the image (converted to 32 bits).
    bool CreateFromImage(const QImage& image);
    bool GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;

    Kind GetKind() const override { return Kind::Bitmap; }
    const void* GetSafeHandle() const override { return m_data.get(); }
    bool DeleteObject() override;

    const std::shared_ptr<SBitmapData>& Data() const { return m_data; }
    // The pixels (a null image without data). Draw through a context, not through this.
    const QImage& Image() const;

private:
    std::shared_ptr<SBitmapData> m_data;
};
