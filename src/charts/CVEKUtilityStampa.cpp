// The page header: title box, test-information boxes, data lines and legend, numbered so that a
// header longer than one page is printed by windows of lines; and the frame round every box.

#include "charts/CVEKUtilityStampa.h"

#include "base/CVEKGestioneUtility.h"
#include "charts/CVEKGestionePlot.h"
#include "charts/PageFrameParts.h"
#include "platform/TextEncoding.h"
#include "platform/gdi/COlePictureFile.h"
#include "platform/gdi/CPen.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kFramePenWidth = 5;
constexpr int kLogoInset = 5;
constexpr int kTitleFontHeight = 32;
constexpr int kSwatchTop = 4;
constexpr int kSwatchWidth = 40;
constexpr int kLegendTextColumn = 80;
// Rows 5 to 7 of a test's box hold the notes.
constexpr int kNoteRow = 5;
static_assert(CVEKUtilityStampa::kLinesPerTest == kNoteRow + 3, "three note rows");

// Note line part (0 to 2): its characters with control characters blanked.
std::string NoteLine(std::string_view notes, std::size_t part) {
    const std::size_t n = CVEKUtilityStampa::kNoteLineCharacters;
    std::string line(platform::Utf8Characters(notes, part * n, n));
    (void)CVEKGestioneUtility::ReplaceControlChars(line, ' ');
    return line;
}

} // namespace

CVEKUtilityStampa::CVEKUtilityStampa(std::uint8_t charSet) : m_charSet(charSet) {}

CVEKUtilityStampa::~CVEKUtilityStampa() = default;

std::string CVEKUtilityStampa::LoadText(const char* defaultText, const char* table,
                                        const char* key) {
    (void)_LANG_String_Get(1, m_textBuffer.data(), defaultText, table, key, 10);
    return std::string(m_textBuffer.data());
}

std::string CVEKUtilityStampa::HeaderTitle() {
    std::string title = LoadText("Zentor Analysis", "APP_MESSAGES", "AFX_IDS_APP_TITLE");
    title += " - ";
    title += LoadText("Data analysis", "APP_MESSAGES", "ID_MSGAPP_144");
    return title;
}

void CVEKUtilityStampa::DrawFrame(CDC& dc, const CRect& rect, FrameKind kind) {
    CPen pen(PS_SOLID, kFramePenWidth, kBlack);
    const charts::CSavedDC saved(dc);
    dc.SelectObject(&pen);
    if (kind != FrameKind::OpenTop) {
        dc.MoveTo(rect.left, rect.top);
        dc.LineTo(rect.right, rect.top);
    }
    dc.MoveTo(rect.right, rect.top);
    dc.LineTo(rect.right, rect.bottom);
    if (kind != FrameKind::OpenBottom) {
        dc.LineTo(rect.left, rect.bottom);
    }
    dc.MoveTo(rect.left, rect.bottom);
    dc.LineTo(rect.left, rect.top);
}

void CVEKUtilityStampa::DrawTitleBox(CDC& dc, const CRect& box, const std::string& logoFile,
                                     const std::string& title, Direction direction) {
    CFont font;
    charts::MakeArialFont(font, kTitleFontHeight, FW_SEMIBOLD, m_charSet);
    const charts::CSavedDC saved(dc);
    dc.SelectObject(&font);
    const int logoRight = box.left + box.Width() / 6;
    const int inward = direction == Direction::YUp ? -kLogoInset : kLogoInset;
    COlePictureFile logo;
    if (logo.LoadFromFile(logoFile) != 0) {
        (void)logo.Draw(&dc, box.left + kLogoInset, box.top + inward, logoRight - kLogoInset,
                        box.bottom - inward);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    (void)dc.DrawText(title, CRect(logoRight, box.top, box.right, box.bottom),
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

CRect CVEKUtilityStampa::SetPageMapping(CDC& dc, const CRect& drawRect) {
    // Through the device's pixels, so that a printable area given in any mapping lands on the
    // same paper.
    CRect page = drawRect;
    dc.LPtoDP(&page);
    page.NormalizeRect();
    (void)dc.SetMapMode(MM_LOMETRIC);
    (void)dc.SetWindowOrg(0, 0);
    (void)dc.SetViewportOrg(0, 0);
    dc.DPtoLP(&page);
    return page;
}

void CVEKUtilityStampa::DrawFramedPage(
    CDC& dc, int windowStart, int windowEnd, bool last,
    const std::function<void(CDC& dc, const CRect& body)>& drawBody) {
    (void)DrawPageHeader(dc, 0, windowStart, windowEnd, Direction::YUp);
    // The header ends where its printed lines end: the body starts there.
    const int meet = std::min(m_headerRect.bottom, m_bodyRect.top);
    m_headerRect.bottom = meet;
    m_bodyRect.top = meet;
    DrawFrame(dc, m_headerRect, last ? FrameKind::Closed : FrameKind::OpenBottom);
    if (last && drawBody) {
        drawBody(dc, m_bodyRect);
    }
    DrawFrame(dc, m_bodyRect, last ? FrameKind::Closed : FrameKind::OpenTop);
    DrawPageFooter(dc, Direction::YUp);
    DrawFrame(dc, m_footerRect, FrameKind::Closed);
}

void CVEKUtilityStampa::DrawInDevicePixels(
    CDC& dc, const CRect& area, const std::function<void(CDC& dc, const CRect& pixels)>& draw) {
    CRect pixels = area;
    dc.LPtoDP(&pixels);
    pixels.NormalizeRect();
    const charts::CSavedDC saved(dc);
    (void)dc.SetMapMode(MM_TEXT);
    (void)dc.SetWindowOrg(0, 0);
    (void)dc.SetViewportOrg(0, 0);
    draw(dc, pixels);
}

int CVEKUtilityStampa::DrawPageHeader(CDC& dc, int firstLine, int windowStart, int windowEnd,
                                      Direction direction) {
    CRect title;
    CRect info;
    CRect mapArea;
    SplitHeaderTitle(m_headerRect, title, false);
    SplitHeaderInfo(m_headerRect, info, false);
    SplitHeaderLogo(m_headerRect, mapArea);
    DrawTitleBox(dc, title, CVEKGestioneUtility::MakeExeFolderPath(m_headerLogoName), HeaderTitle(),
                 direction);
    DrawFrame(dc, title, FrameKind::Closed);
    if (HasDrawableMap()) {
        DrawMapOutline(dc, mapArea, direction);
        DrawFrame(dc, mapArea, FrameKind::Closed);
    }

    CFont font;
    charts::MakeArialFont(font, kLineFontHeight, FW_NORMAL, m_charSet);
    const charts::CSavedDC saved(dc);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    SLineCursor cursor;
    cursor.left = info.left + info.Width() / 20;
    cursor.y = info.top + info.Height() / 10;
    cursor.lineHeight = dc.GetTextExtent("PROVA_PER_ALTEZZA_FONT").cy;
    cursor.direction = direction;
    cursor.windowStart = windowStart;
    cursor.windowEnd = windowEnd;

    int line = firstLine;
    for (const IPROVA& test : m_testInfos) {
        line = DrawTestInfo(dc, test, line, cursor);
        if (cursor.lastPrinted) {
            // The next box one blank line further down.
            m_headerRect.bottom = *cursor.lastPrinted + cursor.Down(1);
            cursor.y = *cursor.lastPrinted + cursor.Down(2);
        }
    }
    DrawDataLines(dc, line, cursor);
    DrawLegend(dc, line, cursor, info.right);
    return line;
}

int CVEKUtilityStampa::DrawTestInfo(CDC& dc, const IPROVA& test, int firstLine,
                                    SLineCursor& cursor) {
    const std::string& notes = test.texts[IPROVA::kNotes];
    const std::size_t noteCharacters = platform::CountUtf8Characters(notes);
    const std::string labels[] = {
        LoadText("Name", "MSG_TABLE", "MSGAPP_NAME"),
        LoadText("Date:", "APP_MESSAGES", "ID_MSGAPP_23"),
        LoadText("Track:", "APP_MESSAGES", "ID_MSGAPP_146"),
        LoadText("Vehicle:", "APP_MESSAGES", "ID_MSGAPP_147"),
        LoadText("Driver:", "APP_MESSAGES", "ID_MSGAPP_24"),
        LoadText("Note:", "APP_MESSAGES", "ID_MSGAPP_150"),
    };
    const std::size_t valueOf[] = {IPROVA::kName, IPROVA::kDate, IPROVA::kTrack, IPROVA::kVehicle,
                                   IPROVA::kDriver};
    cursor.lastPrinted.reset();
    int y = cursor.y;
    for (int k = 0; k < kLinesPerTest; ++k) {
        // Negative before the note rows; a continuation row only for notes that reach it.
        const int notePart = k - kNoteRow;
        if (notePart > 0 &&
            noteCharacters <= static_cast<std::size_t>(notePart) * kNoteLineCharacters) {
            continue;
        }
        if (!cursor.InWindow(firstLine + k)) {
            continue;
        }
        if (k > 0) {
            y += cursor.Down(1);
        }
        const auto row = static_cast<std::size_t>(k);
        if (notePart < 0) {
            dc.TextOut(cursor.left, y, labels[row]);
            dc.TextOut(cursor.left + kValueColumn, y, test.texts[valueOf[row]]);
        } else {
            if (notePart == 0) {
                dc.TextOut(cursor.left, y, labels[row]);
            }
            dc.TextOut(cursor.left + kValueColumn, y,
                       NoteLine(notes, static_cast<std::size_t>(notePart)));
        }
        cursor.lastPrinted = y;
    }
    return firstLine + kLinesPerTest;
}

void CVEKUtilityStampa::DrawDataLines(CDC& dc, int& line, SLineCursor& cursor) {
    if (m_dataLines.empty()) {
        return;
    }
    const std::string label = LoadText("Data:", "APP_MESSAGES", "ID_MSGAPP_145");
    int y = m_headerRect.bottom;
    bool printed = false;
    for (std::size_t i = 0; i < m_dataLines.size(); ++i, ++line) {
        if (!cursor.InWindow(line)) {
            continue;
        }
        if (i == 0) {
            dc.SetTextColor(kBlack);
            dc.TextOut(cursor.left, y, label);
        }
        dc.SetTextColor(i < m_dataColours.size() ? m_dataColours[i] : kBlack);
        dc.TextOut(cursor.left + kValueColumn, y, m_dataLines[i]);
        y += cursor.Down(1);
        printed = true;
    }
    dc.SetTextColor(kBlack);
    if (printed) {
        // The bottom of the row after the last printed one.
        m_headerRect.bottom = y + cursor.Down(1);
    }
}

void CVEKUtilityStampa::DrawLegend(CDC& dc, int& line, SLineCursor& cursor, int right) {
    if (m_legend == nullptr) {
        return;
    }
    int y = m_headerRect.bottom;
    bool printed = false;
    const int swatchTop = cursor.direction == Direction::YUp ? -kSwatchTop : kSwatchTop;
    for (int i = 0; i < m_legendCount; ++i, ++line) {
        if (!cursor.InWindow(line)) {
            continue;
        }
        const SLegendEntry& entry = m_legend[i];
        dc.FillSolidRect(
            CRect(cursor.left, y + swatchTop, cursor.left + kSwatchWidth, y + cursor.Down(1)),
            entry.colour);
        if (entry.text != nullptr) {
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(m_legendBackColour);
            (void)dc.DrawText(entry.text,
                              CRect(cursor.left + kLegendTextColumn, y, right, y + cursor.Down(1)),
                              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            dc.SetBkMode(TRANSPARENT);
        }
        y += cursor.Down(1);
        printed = true;
    }
    if (printed) {
        m_headerRect.bottom = y + cursor.Down(1);
    }
}
