#pragma once
// Flicker-free drawing: the calls go to a memory bitmap the size of the target rectangle, which
// starts as a copy of what the target shows and is copied back when the helper is destroyed.
// On a printer there is no buffer and the calls go straight to the printer context.

#include "platform/gdi/CDC.h"

class CMemDC {
public:
    // rect in the target's logical units; null: the target's clip box.
    explicit CMemDC(CDC* target, const CRect* rect = nullptr);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // The context to draw with (the memory one, or the target when printing or when no buffer
    // could be made).
    CDC* operator->() { return m_draw; }
    operator CDC*() { return m_draw; }
    CDC* GetDC() { return m_draw; }
    bool IsBuffered() const { return m_draw == &m_memory; }

private:
    CDC* m_target;
    CDC* m_draw;
    CDC m_memory;
    CBitmap m_bitmap;
    CRect m_rect;
};
