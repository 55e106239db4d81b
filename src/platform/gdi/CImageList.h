#pragma once
// A list of images of equal size, drawn by index: bitmaps are cut into images of the list's
// width, a mask colour marks transparent pixels, and a background colour (CLR_NONE: none) fills
// those pixels when an image is drawn normally.

#include "platform/gdi/CDC.h"

#include <QImage>

#include <vector>

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList {
public:
    CImageList() = default;

    bool Create(int cx, int cy, UINT flags, int initial, int grow);
    // The images of a bitmap resource, cx pixels wide each; mask: the transparent colour.
    bool Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    bool DeleteImageList();
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }

    // Each adds every whole image of its source and gives the index of the first, -1 on failure.
    int Add(const CBitmap* bitmap, COLORREF mask);
    int Add(const QImage& image, COLORREF mask = CLR_NONE);
    int Add(const HICON& icon);
    bool Replace(int index, const HICON& icon);
    // -1 removes every image.
    bool Remove(int index);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    bool GetIconSize(int* cx, int* cy) const;
    CSize GetImageSize() const { return m_size; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }

    // Draws image index with its top-left corner at point (logical units).
    bool Draw(CDC* dc, int index, CPoint point, UINT style) const;
    // The image as an icon; null for a bad index.
    HICON ExtractIcon(int index) const;
    // The image with transparent pixels as alpha 0; a null image for a bad index.
    QImage Image(int index) const;

private:
    bool m_created = false;
    bool m_masked = false;
    CSize m_size;
    COLORREF m_bkColour = CLR_NONE;
    std::vector<QImage> m_images; // ARGB32
};
