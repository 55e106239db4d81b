#pragma once
// Every painter of the chart engine leaves the device context as it found it: objects, colours,
// modes, alignment and current position are saved on entry and restored on every way out.

#include "platform/gdi/CDC.h"

namespace charts {

class CScopedDCState {
public:
    explicit CScopedDCState(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~CScopedDCState() { (void)m_dc.RestoreDC(m_level); }
    CScopedDCState(const CScopedDCState&) = delete;
    CScopedDCState& operator=(const CScopedDCState&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

} // namespace charts
