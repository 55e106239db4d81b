// Double buffering through a memory context the size of the target rectangle.

#include "platform/gdi/CMemDC.h"

CMemDC::CMemDC(CDC* target, const CRect* rect) : m_target(target), m_draw(target) {
    if (target == nullptr || target->GetSafeHdc() == nullptr || target->IsPrinting()) {
        return;
    }
    if (rect != nullptr) {
        m_rect = *rect;
    } else {
        target->GetClipBox(&m_rect);
    }
    CRect device = m_rect;
    target->LPtoDP(&device);
    device.NormalizeRect();
    if (device.IsRectEmpty()) {
        return;
    }
    if (!m_memory.CreateCompatibleDC(target) ||
        !m_bitmap.CreateCompatibleBitmap(target, device.Width(), device.Height())) {
        return;
    }
    m_memory.SelectObject(&m_bitmap);
    // Same logical units; the rectangle's corner at the bitmap's origin.
    m_memory.SetMapMode(target->GetMapMode());
    if (target->GetMapMode() == MM_ISOTROPIC || target->GetMapMode() == MM_ANISOTROPIC) {
        m_memory.SetWindowExt(target->GetWindowExt().cx, target->GetWindowExt().cy);
        m_memory.SetViewportExt(target->GetViewportExt().cx, target->GetViewportExt().cy);
    }
    m_memory.SetWindowOrg(m_rect.left, m_rect.top);
    m_memory.SelectObject(target->GetCurrentFont());
    m_memory.SetTextColor(target->GetTextColor());
    m_memory.SetBkColor(target->GetBkColor());
    m_memory.SetBkMode(target->GetBkMode());
    if (target->GetImage() != nullptr) {
        m_memory.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target,
                        m_rect.left, m_rect.top, SRCCOPY);
    }
    m_draw = &m_memory;
}

CMemDC::~CMemDC() {
    if (m_draw != &m_memory) {
        return;
    }
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_memory,
                     m_rect.left, m_rect.top, SRCCOPY);
}
