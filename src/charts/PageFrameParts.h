#pragma once
// Pieces the page-frame drawing shares among its files: its fonts and a guard that gives the
// device context back as it was found.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

#include <cstdint>

namespace charts {

// "Arial" of the given height (logical units) and weight in the character set.
inline void MakeArialFont(CFont& font, int height, int weight, std::uint8_t charSet) {
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, charSet, 0, 0, DEFAULT_QUALITY, 0, "Arial");
}

// Saves the context's state and restores it when it goes: the objects selected, the colours,
// the modes. Made after the objects it will see selected, so they outlive the restore.
class CSavedDC {
public:
    explicit CSavedDC(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~CSavedDC() { m_dc.RestoreDC(m_level); }
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

} // namespace charts
