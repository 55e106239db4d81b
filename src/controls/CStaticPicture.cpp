/*
 * Paints a picture file over a plain background, loading and releasing the picture within each
 * paint so that none is held in between.
 */
#include "controls/CStaticPicture.h"

#include "platform/gdi/COlePictureFile.h"
#include "platform/gdi/SystemLook.h"

CStaticPicture::CStaticPicture(std::string_view picturePath, QWidget* parent)
    : CStatic(parent), m_picturePath(picturePath) {}

void CStaticPicture::SetPicturePath(std::string_view path) {
    m_picturePath = std::string(path);
    repaint();
}

bool CStaticPicture::OnEraseBkgnd(CDC&) {
    // Left to the painting.
    return true;
}

void CStaticPicture::OnPaint(CDC& dc) {
    const CRect client = GetClientRect();
    // The whole area is filled first, because erasing does nothing and a missing or unreadable
    // picture leaves only this colour.
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    if (m_picturePath.empty()) {
        return;
    }
    COlePictureFile picture;
    if (picture.LoadFromFile(m_picturePath) != 0) {
        picture.Draw(&dc, client.left, client.top, client.right, client.bottom);
    }
    picture.Release();
}
