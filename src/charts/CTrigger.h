#pragma once
// A trigger marker of a strip chart: a labelled vertical line at a fraction of the graph's width
// with a small filled pentagon at its top. The plot draws the line with its own grid pen; the
// trigger's brush fills the marker.

#include "platform/ColorRef.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

#include <memory>
#include <string>

class CTrigger {
public:
    // Position 0, pen 0x505050 of width 2, brush 190 (dark red), empty label; pen and brush made.
    CTrigger();
    ~CTrigger();
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    void SetLabel(std::string label) { m_strLabel = std::move(label); }
    // Make the pen (m_crPen, m_nPenWidth) and the brush (m_crBrush) again.
    void CreatePen();
    void CreateBrush();
    void DeleteBrush();

    std::unique_ptr<CPen> m_pPen;
    std::unique_ptr<CBrush> m_pBrush;
    float m_fPosition = 0.0f; // fraction 0 to 1 of the graph width
    COLORREF m_crPen = 0x505050;
    int m_nPenWidth = 2;
    COLORREF m_crBrush = 190;
    std::string m_strLabel;
};
