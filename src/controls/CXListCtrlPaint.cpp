// Painting of the extended list: the cell kinds and the selection colours.

#include "controls/CXListCtrl.h"

#include "controls/CellNumberFormat.h"
#include "platform/gdi/CColori.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageList.h"

#include <algorithm>

namespace {

// Paints the extended list from the control's custom-draw calls. OnCustomDraw decides which rows
// and cells are drawn here, and DrawCell picks a painter from the cell's flags. Base colours come
// from CellColours; plain text and check boxes then pass them through ApplySelectionRule, while
// bars and buttons look the same selected or not. Fonts come from CellFont, which keeps them in
// members, and painters put back the pen or font they replaced before their own objects go away.
constexpr COLORREF kIndeterminateFill = 0xC8C8C8;

UINT AlignmentFormat(int columnFormat) {
    switch (columnFormat & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

// The background made lighter for a pressed toggle button with no face colour of its own.
COLORREF Lighter(COLORREF colour) {
    std::uint16_t hue = 0, luminance = 0, saturation = 0;
    CColori::RgbToHls(colour, hue, luminance, saturation);
    // Luminance runs from 0 to 240. Adding 70 turns 100 into 170 and 169 into 239; from 170 on the
    // result is pinned to 240.
    luminance = luminance > 169 ? 240 : static_cast<std::uint16_t>(luminance + 70);
    return CColori::HlsToRgb(hue, luminance, saturation);
}

} // namespace

// The Shift-JIS font is created on the first paint that needs it and then reused. The base class
// paints first, so the fill for an empty list lands on top of its drawing.
void CXListCtrl::OnPaint(CDC* dc) {
    if (m_characterSet == SHIFTJIS_CHARSET) {
        if (m_characterSetFont.GetSafeHandle() == nullptr) {
            m_characterSetFont.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0,
                                          0, 0, "");
        }
        SetFont(&m_characterSetFont, false);
    }
    CListCtrl::OnPaint(dc);
    if (GetItemCount() == 0) {
        CRect below = GetClientRect();
        below.top = GetHeaderHeight() + 10;
        if (!below.IsRectEmpty()) {
            dc->FillSolidRect(below, m_crWindow);
        }
    }
}

// Returns a pointer to a member, so callers must not delete it. The plain font is fetched anew on
// each call, which lets a changed list font show up at the next cell.
CFont* CXListCtrl::CellFont(bool bold) {
    m_plainFont = GetFont();
    if (!bold) {
        return &m_plainFont;
    }
    LOGFONT logFont;
    m_plainFont.GetLogFont(&logFont);
    logFont.lfWeight = FW_BOLD;
    // The weight is set to bold before this comparison because m_boldBase holds the bold
    // description. The bold font is rebuilt only when it does not exist yet or the list font
    // changed in something other than weight.
    if (m_boldFont.GetSafeHandle() == nullptr || !(logFont == m_boldBase)) {
        m_boldBase = logFont;
        m_boldFont.CreateFontIndirect(&logFont);
    }
    return &m_boldFont;
}

// The enabled flag of column 0 stands for the whole row: if it is off, text turns gray while
// backgrounds stay. A row without a first cell counts as enabled.
void CXListCtrl::CellColours(int item, int column, const SXListCell& cell, COLORREF& text,
                             COLORREF& back) const {
    const SXListCell* first = GetCell(item, 0);
    const bool enabled = first == nullptr || first->enabled;
    text = enabled ? cell.textColour : m_crGrayText;
    back = cell.backColour;
    (void)column;
}

// Call this after CellColours, whose results it overwrites. Nothing changes for an unselected
// item, for columns other than 0 without full-row selection, or for a list without focus that
// lacks LVS_SHOWSELALWAYS.
void CXListCtrl::ApplySelectionRule(int item, int column, COLORREF& text, COLORREF& back) const {
    if (!GetItemState(item, LVIS_SELECTED)) {
        return;
    }
    if (!(GetExtendedStyle() & LVS_EX_FULLROWSELECT) && column != 0) {
        return;
    }
    if (m_hasFocus) {
        text = m_crHighLightText;
        back = m_crHighLight;
    } else if (GetStyle() & LVS_SHOWSELALWAYS) {
        text = m_crWindowText;
        back = m_crBtnFace;
    }
}

// The control asks in stages, and the return value decides whether the next stage comes:
// CDRF_NOTIFYITEMDRAW brings a call per item, CDRF_NOTIFYSUBITEMDRAW a call per cell.
// CDRF_SKIPDEFAULT tells the control that the drawing is already done.
LRESULT CXListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    const DWORD stage = draw->nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) {
        return CDRF_NOTIFYITEMDRAW;
    }
    const int item = static_cast<int>(draw->nmcd.dwItemSpec);
    CXListItemCells* cells = GetItemCells(item);
    if (stage == CDDS_ITEMPREPAINT) {
        // Items without cells (inserted around this control) keep the plain drawing.
        if (cells == nullptr || cells->cells.empty()) {
            return CDRF_DODEFAULT;
        }
        const SXListCell& first = cells->cells.front();
        // A whole-row first cell is painted once across the full item bounds, so the subitem stage
        // is not requested for that item.
        if (!first.wholeRow) {
            return CDRF_NOTIFYSUBITEMDRAW;
        }
        CRect row;
        GetItemRect(item, &row, LVIR_BOUNDS);
        DrawCell(draw->nmcd.hdc, item, 0, first, row);
        return CDRF_SKIPDEFAULT;
    }
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        const SXListCell* cell = GetCell(item, draw->iSubItem);
        if (cell == nullptr) {
            return CDRF_DODEFAULT;
        }
        COLORREF text = 0, back = 0;
        CellColours(item, draw->iSubItem, *cell, text, back);
        draw->clrText = text;
        draw->clrTextBk = back;
        CRect rect;
        GetCellRect(item, draw->iSubItem, LVIR_BOUNDS, rect);
        DrawCell(draw->nmcd.hdc, item, draw->iSubItem, *cell, rect);
        return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
}

void CXListCtrl::DrawCell(CDC* dc, int item, int column, const SXListCell& cell,
                          const CRect& rect) {
    COLORREF text = 0, back = 0;
    CellColours(item, column, cell, text, back);
    if (cell.progress) {
        DrawProgress(dc, cell, text, rect);
    } else if (cell.valueBar) {
        DrawValueBar(dc, cell, text, rect);
    } else if (cell.button) {
        DrawButton(dc, item, column, cell, rect);
    } else if (cell.checkState != -1 && cell.checkStyle == 0) {
        DrawClassicCheckbox(dc, item, column, cell, rect);
    } else if (cell.checkState != -1) {
        DrawToggleCheckbox(dc, item, column, cell, rect);
    } else {
        DrawPlainText(dc, item, column, cell, rect);
    }
}

// The caller must have filled the background, since the letters are drawn transparently over it.
void CXListCtrl::DrawCellText(CDC* dc, int item, int column, const SXListCell& cell, CRect rect,
                              COLORREF colour) {
    const QString text = GetItemText(item, column);
    if (text.isEmpty()) {
        return;
    }
    CFont* previous = dc->SelectObject(CellFont(cell.bold));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    dc->DrawText(text, &rect,
                 DT_SINGLELINE | DT_VCENTER | AlignmentFormat(GetColumnFormat(column)));
    if (previous != nullptr) {
        dc->SelectObject(previous);
    }
}

// The cell is filled twice: first all of it in the selection colours, then the part right of the
// image, where the separate colours for an unfocused selection may replace them. The image and the
// leading spacing keep the first fill.
void CXListCtrl::DrawPlainText(CDC* dc, int item, int column, const SXListCell& cell,
                               const CRect& rect) {
    COLORREF text = 0, back = 0;
    CellColours(item, column, cell, text, back);
    ApplySelectionRule(item, column, text, back);

    // Background and image.
    dc->FillSolidRect(rect, back);
    const int spacing = m_headerCtrl->GetSpacing();
    CRect textRect = rect;
    textRect.left += spacing;
    CImageList* images = GetImageList(LVSIL_SMALL);
    if (images != nullptr && cell.image != -1) {
        const CSize size = images->GetImageSize();
        const int width = std::min(size.cx, rect.Width());
        const int height = std::min(size.cy, rect.Height());
        const int top = rect.top + (rect.Height() - height) / 2;
        const int saved = dc->SaveDC();
        // Cuts an image larger than the cell, while the draw below still centres the full image. A
        // 16-pixel image in a row 12 high starts 2 pixels above the row and loses 2 pixels at
        // either end.
        dc->IntersectClipRect(textRect.left, top, textRect.left + width, top + height);
        const COLORREF previous = images->SetBkColor(back);
        images->Draw(dc, cell.image,
                     CPoint(textRect.left, rect.top + (rect.Height() - size.cy) / 2), ILD_NORMAL);
        images->SetBkColor(previous);
        dc->RestoreDC(saved);
        // Moves on by the full image width even if it was clipped, so in a narrow column the text
        // rectangle can become empty; hence the check before the second fill.
        textRect.left += spacing + size.cx;
    }

    // Text.
    if (m_highlightSelection && !m_hasFocus && GetItemState(item, LVIS_SELECTED)) {
        text = m_crHighlightSelectionText;
        back = m_crHighlightSelection;
    }
    if (!textRect.IsRectEmpty()) {
        dc->FillSolidRect(textRect, back);
    }
    if (cell.gridLines || (GetExtendedStyle() & LVS_EX_GRIDLINES) != 0) {
        CPen pen(PS_SOLID, 1, m_crGrayText);
        CPen* previous = dc->SelectObject(&pen);
        dc->MoveTo(textRect.left, textRect.bottom - 1);
        dc->LineTo(textRect.right - 1, textRect.bottom - 1);
        // LineTo leaves out its end point, so aiming at top - 1 paints the line up to the top row.
        dc->LineTo(textRect.right - 1, textRect.top - 1);
        if (previous != nullptr) {
            dc->SelectObject(previous);
        }
    }
    DrawCellText(dc, item, column, cell, textRect, text);
}

// The outline lies on rect.right and rect.bottom themselves, one pixel past what a rectangle
// normally covers, so callers shrink the cell rectangle first. The black line inside the top and
// left edges is why bars start 2 pixels in.
void CXListCtrl::DrawBarOutline(CDC* dc, const CRect& rect, COLORREF back) {
    CPen shadow(PS_SOLID, 1, m_crBtnShadow);
    CPen* previous = dc->SelectObject(&shadow);
    dc->MoveTo(rect.left, rect.bottom);
    dc->LineTo(rect.right + 1, rect.bottom);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right + 1, rect.top);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.left, rect.bottom);
    dc->MoveTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    const CRect inside(rect.left + 1, rect.top + 1, rect.right, rect.bottom);
    if (!inside.IsRectEmpty()) {
        dc->FillSolidRect(inside, back);
    }
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc->SelectObject(&black);
    dc->MoveTo(rect.left + 1, rect.top + 1);
    dc->LineTo(rect.right, rect.top + 1);
    dc->MoveTo(rect.left + 1, rect.top + 1);
    dc->LineTo(rect.left + 1, rect.bottom);
    if (previous != nullptr) {
        dc->SelectObject(previous);
    }
}

void CXListCtrl::DrawProgress(CDC* dc, const SXListCell& cell, COLORREF text,
                              const CRect& cellRect) {
    CRect rect = cellRect;
    rect.left += 1;
    rect.right -= 2;
    rect.bottom -= 1;
    DrawBarOutline(dc, rect, cell.backColour);
    const int percent = std::clamp(cell.percent, 0, 100);
    if (percent > 0) {
        // With left 0 and right 102, 50 percent gives a bar from 2 to 52, and 100 percent one from
        // 2 to 102, right up to the frame.
        const CRect bar(rect.left + 2, rect.top + 2,
                        rect.left + 2 + (rect.right - rect.left - 2) * percent / 100, rect.bottom);
        if (!bar.IsRectEmpty()) {
            dc->FillSolidRect(bar, cell.barColour);
        }
    }
    if (!cell.showText) {
        return;
    }
    const std::string label = controls::FormatCellNumber(cell.caption, "%d%%", percent);
    CRect textRect(rect.left + 1, rect.top + 2, rect.right - 1, rect.bottom - 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    dc->DrawText(label, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CXListCtrl::DrawValueBar(CDC* dc, const SXListCell& cell, COLORREF text,
                              const CRect& cellRect) {
    CRect rect = cellRect;
    rect.left += 1;
    rect.right -= 2;
    rect.bottom -= 1;
    DrawBarOutline(dc, rect, cell.backColour);
    const float minimum = cell.minimum;
    const float maximum = cell.maximum;
    const float value = cell.value;
    // An empty scale or a value outside it draws neither bar nor text.
    if (!(maximum > minimum) || !(value >= minimum && value <= maximum)) {
        // The conditions are negated so that NaN in the minimum, maximum or value also ends here,
        // because comparisons with NaN are false.
        return;
    }
    const int x0 = rect.left + 2;
    const int w = rect.right - x0;
    const float span = maximum - minimum;
    auto at = [&](float v) {
        return x0 + static_cast<int>((v - minimum) * static_cast<float>(w) / span);
    };
    CRect bar(x0, rect.top + 2, at(value), rect.bottom);
    // A scale that contains or touches zero grows the bar from the zero point instead of the left
    // edge. With -50 to 150 over 200 pixels, zero lies at x0 + 50: a value of 100 fills x0 + 50 to
    // x0 + 150, and -25 fills x0 + 25 to x0 + 50. Exactly zero gets a one-pixel mark.
    if (!(minimum * maximum > 0.0f)) {
        const int zero = x0 - static_cast<int>(minimum * static_cast<float>(w) / span);
        if (value > 0.0f) {
            bar = CRect(zero, rect.top + 2, at(value), rect.bottom);
        } else if (value < 0.0f) {
            bar = CRect(at(value), rect.top + 2, zero, rect.bottom);
        } else {
            bar = CRect(zero, rect.top + 2, zero + 1, rect.bottom);
        }
    }
    const COLORREF barColour = value >= 0.0f ? text : cell.altTextColour;
    if (!bar.IsRectEmpty()) {
        dc->FillSolidRect(bar, barColour);
    }
    if (!cell.showText) {
        return;
    }
    const std::string label =
        controls::FormatCellNumber(cell.format, "%.3f", static_cast<double>(value));
    CRect textRect(rect.left + 1, rect.top + 2, rect.right - 1, rect.bottom - 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(cell.valueTextColour == kDefaultColour ? m_crWindowText
                                                            : cell.valueTextColour);
    dc->DrawText(label, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CXListCtrl::DrawButton(CDC* dc, int item, int column, const SXListCell& cell,
                            const CRect& rect) {
    COLORREF text = 0, back = 0;
    CellColours(item, column, cell, text, back);
    dc->FillSolidRect(rect, back);
    CRect edge = rect;
    // Only the edge shows whether the button is up; face and text stay the same.
    dc->DrawEdge(&edge, cell.buttonUp ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
    DrawCellText(dc, item, column, cell, rect, text);
}

// The background comes from the row's first cell. Of the selection colours only the one for text
// is used, so a selected row changes the label and not the fill.
void CXListCtrl::DrawClassicCheckbox(CDC* dc, int item, int column, const SXListCell& cell,
                                     const CRect& rect) {
    COLORREF text = 0, back = 0;
    CellColours(item, column, cell, text, back);
    COLORREF unusedBack = back;
    ApplySelectionRule(item, column, text, unusedBack);
    const SXListCell* first = GetCell(item, 0);
    dc->FillSolidRect(rect, first != nullptr ? first->backColour : back);

    // The box is a square one pixel lower than the row. It sits 9 pixels in when there is a label
    // and is centred in the column when there is none.
    const int size = rect.bottom - 1 - rect.top;
    const QString label = GetItemText(item, column);
    CRect box(rect.left + 9, rect.top, rect.left + 9 + size, rect.bottom - 1);
    if (label.isEmpty()) {
        box.left = rect.left + (rect.Width() - size) / 2;
        box.right = box.left + size;
    }
    dc->FillSolidRect(box, m_crWindow);
    CRect edge = box;
    dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    const int left = box.left;
    const int top = box.top;
    // The rightmost tick stroke stands at left + 10, so a box too narrow for it gets no tick.
    if (cell.checkState == 1 && left + 10 < box.right) {
        const bool enabled = first == nullptr || first->enabled;
        CPen pen(PS_SOLID, 1, enabled ? RGB(0, 0, 0) : m_crGrayText);
        CPen* previous = dc->SelectObject(&pen);
        // Seven strokes of three pixels: the long arm from the right, then the short one.
        static constexpr int kStrokes[7][2] = {{10, 3}, {9, 4}, {8, 5}, {7, 6},
                                               {6, 7},  {5, 6}, {4, 5}};
        for (const auto& stroke : kStrokes) {
            dc->MoveTo(left + stroke[0], top + stroke[1]);
            dc->LineTo(left + stroke[0], top + stroke[1] + 3);
        }
        if (previous != nullptr) {
            dc->SelectObject(previous);
        }
    } else if (cell.checkState == 2) {
        // This fill covers the edge drawn earlier, so the edge has to be drawn again.
        dc->FillSolidRect(box, kIndeterminateFill);
        CRect again = box;
        dc->DrawEdge(&again, EDGE_SUNKEN, BF_RECT);
    }
    if (!label.isEmpty()) {
        CRect textRect(box.right + 4, rect.top, rect.right, rect.bottom);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(text);
        CFont* previous = dc->SelectObject(CellFont(cell.bold));
        dc->DrawText(label, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (previous != nullptr) {
            dc->SelectObject(previous);
        }
    }
}

// States other than 0 count as pressed, so 1 and 2 look the same here.
void CXListCtrl::DrawToggleCheckbox(CDC* dc, int item, int column, const SXListCell& cell,
                                    const CRect& rect) {
    COLORREF text = 0, back = 0;
    CellColours(item, column, cell, text, back);
    ApplySelectionRule(item, column, text, back);
    CRect edge = rect;
    if (cell.checkState != 0) {
        // The comparison comes after the selection rule, so back may already be the highlight
        // colour. An alternate face equal to it would not stand out, and Lighter supplies one
        // instead.
        const COLORREF face = cell.altBackColour == back ? Lighter(back) : cell.altBackColour;
        if (cell.altTextColour != text) {
            text = cell.altTextColour;
        }
        dc->FillSolidRect(rect, face);
        dc->DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    } else {
        dc->FillSolidRect(rect, back);
        dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    }
    DrawCellText(dc, item, column, cell, rect, text);
}
