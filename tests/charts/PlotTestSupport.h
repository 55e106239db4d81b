#pragma once
// Shared pieces of the strip-chart tests: a recording context whose texts measure by a fixed
// pitch, traces made in one call, and the recorded lines and texts picked out by where they lie.

#include "charts/CChan.h"
#include "platform/gdi/CFixedPitchMeasurer.h"
#include "platform/gdi/CRecordingDC.h"

#include <memory>
#include <string>
#include <vector>

namespace chartstest {

// Every character charWidth units wide and height units high ("12345678" is 8 x charWidth).
class CFixedTextDC : public CRecordingDC {
public:
    CFixedTextDC(CSize size, int charWidth, int height, int dpi = 96)
        : CRecordingDC(size, dpi), m_measurer(charWidth, height) {
        SetTextMeasurer(&m_measurer);
    }

private:
    gdi::CFixedPitchMeasurer m_measurer;
};

// A trace with a scale (or an x-axis range) from a to b in that format.
inline std::unique_ptr<CChan> ScaleTrace(float a, float b, const char* format = "%.0f",
                                         bool showScale = true, const char* unit = "") {
    auto trace = std::make_unique<CChan>();
    trace->m_fScaleA = a;
    trace->m_fScaleB = b;
    trace->m_strFormat = format;
    trace->m_bShowScale = showScale;
    trace->m_strUnit = unit;
    return trace;
}

struct SText {
    CPoint at;
    std::string text;
    bool operator==(const SText&) const = default;
};

// The scale labels (one-line texts placed by their alignment, never cut), in drawing order, each
// by the top-left corner it takes with charWidth units a character.
inline std::vector<SText> TextsOut(const CRecordingDC& dc, int charWidth = 7) {
    std::vector<SText> out;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        if (!(r.flags & DT_NOCLIP)) {
            continue;
        }
        const int width = charWidth * static_cast<int>(r.text.size());
        int left = r.rect.left;
        if (r.flags & DT_RIGHT) {
            left = r.rect.right - width;
        } else if (r.flags & DT_CENTER) {
            left = r.rect.left + (r.rect.Width() - width) / 2;
        }
        out.push_back({CPoint(left, r.rect.top), r.text});
    }
    return out;
}

// The other one-line texts (unit texts, band labels, the title).
inline std::vector<SDrawRecord> BoxedTexts(const CRecordingDC& dc) {
    std::vector<SDrawRecord> out;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        if (!(r.flags & DT_NOCLIP)) {
            out.push_back(r);
        }
    }
    return out;
}

inline std::vector<std::string> TextsOnly(const std::vector<SText>& texts) {
    std::vector<std::string> out;
    for (const SText& t : texts) {
        out.push_back(t.text);
    }
    return out;
}

// The recorded lines from (x, any y) to (x + dx, the same y): the horizontal ticks of a column.
inline std::vector<int> TickRows(const CRecordingDC& dc, int x, int dx) {
    std::vector<int> rows;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.points[0].x == x && r.points[1].x == x + dx && r.points[0].y == r.points[1].y) {
            rows.push_back(r.points[0].y);
        }
    }
    return rows;
}

// The recorded lines from (any x, y) to (the same x, y + dy): the vertical ticks of a row.
inline std::vector<int> TickColumns(const CRecordingDC& dc, int y, int dy) {
    std::vector<int> columns;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.points[0].y == y && r.points[1].y == y + dy && r.points[0].x == r.points[1].x) {
            columns.push_back(r.points[0].x);
        }
    }
    return columns;
}

} // namespace chartstest
