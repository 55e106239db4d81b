/*
 * Keeps the samples and pen of one trace. The public sample pointers are views into the private
 * arrays, so both are replaced and cleared together, and a copy of such a pointer lasts only until
 * the next SetData or FreeData.
 */
#include "charts/CChan.h"

#include "charts/GdiSlots.h"

#include <utility>

CChan::CChan() : m_strFormat("%.0f") {
    CreatePen();
}

CChan::~CChan() {
    DeletePen();
    FreeData();
}

void CChan::SetData(STraceArrays&& arrays, float x0, float x1) {
    FreeData();
    m_arrays = std::move(arrays);
    m_pX = m_arrays.x.get();
    m_fX0 = x0;
    m_fX1 = x1;
    m_pY = m_arrays.y.get();
    m_pPenFlags = m_arrays.penFlags.get();
    m_nCount = m_arrays.count;
}

// With the count left standing, null pointers are what mark a trace without samples.
void CChan::FreeData() {
    m_arrays.x.reset();
    m_arrays.y.reset();
    m_arrays.penFlags.reset();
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
