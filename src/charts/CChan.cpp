#include "charts/CChan.h"

#include "charts/GdiSlots.h"

CChan::CChan() : m_strFormat("%.0f") {
    CreatePen();
}

CChan::~CChan() {
    DeletePen();
    FreeData();
}

void CChan::SetData(float* x, float x0, float x1, float* y, int* penFlags, int count, bool owns) {
    FreeData();
    m_pX = x;
    m_fX0 = x0;
    m_fX1 = x1;
    m_pY = y;
    m_pPenFlags = penFlags;
    m_nCount = count;
    m_bOwnsData = owns;
}

void CChan::FreeData() {
    if (!m_bOwnsData) {
        return;
    }
    // The one place where arrays arrive with their ownership by a flag, as the builders hand them.
    delete[] m_pX;
    delete[] m_pY;
    delete[] m_pPenFlags;
    m_pX = nullptr;
    m_pY = nullptr;
    m_pPenFlags = nullptr;
}

void CChan::SetColor(COLORREF colour) {
    m_crColor = colour;
    CreatePen();
}

void CChan::SetColorAndWidth(COLORREF colour, int width) {
    m_crColor = colour;
    m_nWidth = width;
    CreatePen();
}

void CChan::CreatePen() {
    ReplacePen(m_pPen, m_crColor, m_nWidth);
}

void CChan::DeletePen() {
    m_pPen.reset();
}
