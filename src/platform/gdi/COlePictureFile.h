#pragma once
// A picture read from a file or a byte stream (BMP, JPEG, GIF, PNG, ICO through Qt's image
// readers; metafiles cannot be read here and fail like any unreadable file) and drawn scaled to
// fit a rectangle, centred, keeping its aspect ratio. Its size is kept in HIMETRIC units (0.01
// mm), as measured at the screen's resolution when loaded.

#include "platform/gdi/CDC.h"

#include <QByteArray>
#include <QImage>

#include <string_view>

class COlePictureFile {
public:
    COlePictureFile() = default;
    virtual ~COlePictureFile() = default;

    // 0 when the file cannot be opened (the picture held before stays); otherwise the result of
    // LoadFromStream on its contents.
    int LoadFromFile(std::string_view path);
    // Drops the picture held before, then reads the bytes; false when they are no picture.
    bool LoadFromStream(const QByteArray& bytes);
    void Release();
    bool HasPicture() const { return !m_picture.isNull(); }

    // (0, 0) without a picture; else the HIMETRIC size converted with the context's resolution
    // (the screen's without a context).
    CSize GetSizePixels(CDC* dc) const;
    CSize GetSizeHimetric() const { return m_himetric; }
    // 0 after a successful size query, -1 when there was no picture.
    int GetLastSizeResult() const { return m_lastSizeResult; }

    // Draws the picture into (left, top, right, bottom) in logical units: all zero means its
    // natural size at the origin; otherwise scaled to the limiting side and centred. A target or
    // picture without width or height draws nothing. Returns 1.
    int Draw(CDC* dc, int left, int top, int right, int bottom, const CRect* bounds = nullptr);

private:
    QImage m_picture;
    CSize m_himetric;
    mutable int m_lastSizeResult = 0;
};
