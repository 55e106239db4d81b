#pragma once
// The extended report-view list of the program's tables: every cell has a record of its own
// (colours, bold text, image, grid lines, tooltip) and is one of five kinds the list draws
// itself: plain text, progress bar, value bar, checkbox (classic box or toggle button) and push
// button. Rows keep two user values; clicks reach the parent (else the owner) through registered
// messages; a checkbox in a column header checks or clears the whole column; the list prints
// itself page by page and exports itself to an Excel worksheet.
//
// Items get one cell per column that exists when they are inserted, so the owner inserts every
// column first. Colours are 0x00BBGGRR; in the setters a colour of -1 (kDefaultColour) means the
// control's default.
//
// Thread: the user-interface thread.

#include "controls/CXHeaderCtrl.h"
#include "platform/FileIo.h"
#include "platform/gdi/CFont.h"
#include "platform/listview/CListCtrl.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Sent to the parent (else the owner) with the item and sub-item: a click on the list (item -1
// when none), a press on a cell of an enabled row (again after a push button was drawn pressed),
// a press on an enabled checkbox.
extern const UINT WM_XLISTCTRL_CLICK_SELECTED;
extern const UINT WM_XLISTCTRL_BTN_LBUTTONDOWN;
extern const UINT WM_XLISTCTRL_CHECKBOX_CLICKED;

// The record of one cell.
struct SXListCell {
    bool enabled = true; // of column 0: the row takes clicks and draws in its colours
    bool bold = false;
    bool gridLines = false; // plain cells draw grey lines along the bottom and right edges
    int image = -1;         // index in the small image list, -1 none
    QString toolTip;
    COLORREF textColour = 0; // also a value bar's colour for values of 0 and above
    COLORREF backColour = 0;
    COLORREF altTextColour = 0;             // pressed toggle-button text; value-bar colour below 0
    COLORREF altBackColour = 0;             // pressed toggle-button face
    COLORREF valueTextColour = 0xFFFFFFFFu; // value-bar text, -1: the window text colour
    COLORREF barColour = 0;                 // progress-bar fill
    bool progress = false;
    int percent = 0;
    QString caption; // progress text format, empty: "%d%%"
    bool showText = true;
    bool valueBar = false;
    float value = 0.0f;
    QString format; // value-bar text format, empty: "%.3f"
    int decimals = 1;
    float minimum = -1.0f;
    float maximum = 1.0f;
    int checkState = -1; // -1 none, 0 unchecked, 1 checked, 2 indeterminate
    int checkStyle = 0;  // 0 classic box, otherwise toggle button
    bool button = false;
    bool buttonUp = true;
    bool checkEnabled = true;
    DWORD_PTR userValue1 = 0; // of column 0
    DWORD_PTR userValue2 = 0; // of column 0
    bool wholeRow = false;    // of column 0: column 0's cell spans the row
};

// The cells of one item, kept with the item; `more` is for lists built on this one.
class CXListItemCells : public platform::listview::CListItemExtra {
public:
    std::vector<SXListCell> cells;
    std::unique_ptr<platform::listview::CListItemExtra> more;
};

// One extra worksheet cell of an export.
struct SXListExportCell {
    int row = 0;
    int column = 0;
    QString text;
};

// The file an export writes: an Excel (BIFF) worksheet, or the same cells as Windows-1252 text,
// one line per worksheet row, cells separated by tabs, CR LF line ends.
enum class XListExportFormat : int { Excel = 0, Text = 1 };

// What an export did: whether the file was written, and why not when the writer failed (no
// failure for an empty file name or a sheet beyond the worksheet's limits).
struct SXListExportResult {
    bool written = false;
    platform::WriteFailure failure;
};

class CXListCtrl : public CListCtrl {
    Q_OBJECT
public:
    static constexpr COLORREF kDefaultColour = 0xFFFFFFFFu;

    // characterSet: the application's character set; 128 (Shift-JIS) paints with a font of its
    // own.
    explicit CXListCtrl(std::uint8_t characterSet, QWidget* parent = nullptr);
    ~CXListCtrl() override;

    // --- Items, rows and selection -----------------------------------------------------------
    // In the control's window-text and window colours; the new index, -1 for a negative index.
    int InsertItem(int index, const QString& text);
    int InsertItemWithColours(int index, const QString& text, COLORREF textColour,
                              COLORREF backColour);
    int InsertItemEx(int index, const QString& text, COLORREF textColour, COLORREF backColour,
                     bool wholeRow);
    bool DeleteItem(int item) override;
    bool DeleteAllItems() override;
    // The item's image is the image of its column 0 cell, which the list draws.
    bool SetItemImage(int item, int image) override;
    bool SelectItem(int item);
    // True when every item changed.
    bool SelectAllItems(bool select);
    int GetFirstSelectedItem() const;
    // The selected items among the first indices.size() items, in list order; gives how many
    // were written.
    int GetSelectedItems(std::span<int> indices) const;
    void SetClickTogglesSelection(bool on) { m_clickTogglesSelection = on; }
    bool GetClickTogglesSelection() const { return m_clickTogglesSelection; }
    // Selected rows of an unfocused list draw their texts in the highlight colours.
    void SetHighlightSelection(bool on);
    bool GetHighlightSelection() const { return m_highlightSelection; }
    DWORD_PTR GetItemUserData(int item) const;
    DWORD_PTR GetItemUserData2(int item) const;
    bool SetItemUserData(int item, DWORD_PTR value);
    bool SetItemUserData2(int item, DWORD_PTR value);
    // A disabled row ignores clicks and draws its texts grey.
    bool SetItemEnabled(int item, bool enabled);
    bool GetItemEnabled(int item) const;

    // --- Cells (out of range: false, -1 or 0, nothing changes) -------------------------------
    bool SetCellText(int item, int column, const QString& text);
    // Text unless nullopt. Colours of -1: text the window text, background the window colour,
    // the alternate ones the text and background just chosen.
    bool SetCellTextAndColours(int item, int column, std::optional<QString> text,
                               COLORREF textColour, COLORREF backColour,
                               COLORREF altTextColour = kDefaultColour,
                               COLORREF altBackColour = kDefaultColour);
    bool SetBold(int item, int column, bool bold);
    // Then sets the column's header checkbox, when it has one, to checked when every item's
    // cell of the column is checked, else to unchecked.
    bool SetCheckbox(int item, int column, int state, int style = 0, bool enabled = true);
    int GetCheckbox(int item, int column) const;
    int CountCheckedItems(int column) const;
    // The header checkbox: 0 none, 1 unchecked, 2 checked (the header item's image index);
    // -1 for a bad column.
    int GetHeaderCheckState(int column) const;
    bool SetHeaderCheckState(int column, int state);
    // Colours of -1: bar 0x96FFFF, background 0xE0E0E0, text black.
    bool SetProgress(int item, int column, bool showText, const QString& caption = QString(),
                     COLORREF barColour = kDefaultColour, COLORREF backColour = kDefaultColour,
                     COLORREF textColour = kDefaultColour);
    bool UpdateProgress(int item, int column, int percent);
    bool DeleteProgress(int item, int column);
    // Colours of -1: the bars the highlight colour, the background 0xE0E0E0.
    bool SetValueBar(int item, int column, float minimum, float maximum, int decimals,
                     const QString& format, COLORREF positiveColour = kDefaultColour,
                     COLORREF negativeColour = kDefaultColour, COLORREF backColour = kDefaultColour,
                     COLORREF valueTextColour = kDefaultColour);
    bool SetCellValue(int item, int column, float value);
    bool SetCellButton(int item, int column, bool button, bool up = true);
    COLORREF GetCellTextColour(int item, int column) const;
    COLORREF GetCellBackColour(int item, int column) const;
    COLORREF GetCellBarColour(int item, int column) const;
    // The sub-item rectangle of the code (LVIR_*); column 0 ends where column 1 starts.
    bool GetCellRect(int item, int column, int code, CRect& rect) const;
    void InvalidateCell(int item, int column);
    // The cell's record for what no setter covers (tooltip, image, grid lines); null when out
    // of range. Valid until the item is deleted; call InvalidateCell after a change.
    SXListCell* GetCell(int item, int column);
    const SXListCell* GetCell(int item, int column) const;

    // --- Whole list --------------------------------------------------------------------------
    // Prints page (from 1) of the cells laid out as pages of columnsPerPage columns by
    // rowsPerPage rows (0 counts as 1) into area, in Arial fontHeight high (times 10 in
    // MM_HIMETRIC). Headers are not printed.
    void PrintList(CDC* dc, const CRect& area, int page, int fontHeight, int columnsPerPage,
                   int rowsPerPage);
    // Writes the extra cells, then item i at worksheet row i + 1 + the largest extra row (i
    // without extra cells). Nothing for an empty file name (false); otherwise the writer's
    // result.
    [[nodiscard]] bool ExportToExcel(const QString& fileName,
                                     std::span<const SXListExportCell> extraCells);
    // ExportToExcel's cells written in the format, atomically: an existing file stays as it was
    // when the write fails.
    [[nodiscard]] SXListExportResult ExportToFile(const QString& fileName,
                                                  std::span<const SXListExportCell> extraCells,
                                                  XListExportFormat format);
    // The worksheet cells of an export, extra cells first: item i at row i + 1 + the largest
    // extra row; a whole-row item gives its column 0 only; empty texts give no cell.
    [[nodiscard]] std::vector<SXListExportCell>
    CollectExportCells(std::span<const SXListExportCell> extraCells) const;

    CXHeaderCtrl* GetXHeaderCtrl() const { return m_headerCtrl; }
    std::uint8_t GetCharacterSet() const { return m_characterSet; }

    // The text of a cell as printed and exported: a value bar's value in its format, else the
    // list text.
    QString GetDisplayText(int item, int column) const;

    // A tooltip request about a cell: answers the cell's tooltip text, cut to 80 characters.
    virtual bool OnToolTipText(NMHDR* header, LRESULT* result);

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnSysColorChange() override;
    void OnPaint(CDC* dc) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
    bool OnClickNotify(NMITEMACTIVATE* click) override;
    bool OnColumnClickNotify(NMLISTVIEW* columnClick) override;
    bool OnToolTipNeedText(NMHDR* request, LRESULT* result) override;

    CXListItemCells* GetItemCells(int item) const;
    // The colours of a drawn cell before and after the selection rule.
    void CellColours(int item, int column, const SXListCell& cell, COLORREF& text,
                     COLORREF& back) const;
    void ApplySelectionRule(int item, int column, COLORREF& text, COLORREF& back) const;
    // The list font, in bold when asked.
    CFont* CellFont(bool bold);
    // Sends to the parent (else the owner).
    void SendCellMessage(UINT message, int item, int subItem);

    COLORREF m_crBtnFace = 0;
    COLORREF m_crBtnHighLight = 0;
    COLORREF m_crBtnShadow = 0;
    COLORREF m_crBtnText = 0;
    COLORREF m_crGrayText = 0;
    COLORREF m_crHighLight = 0;
    COLORREF m_crHighLightText = 0;
    COLORREF m_crWindow = 0;
    COLORREF m_crWindowText = 0;

private:
    SXListCell DefaultCell() const;
    void ReadColours();
    void UpdateHeaderCheckbox(int column);
    void DrawCell(CDC* dc, int item, int column, const SXListCell& cell, const CRect& rect);
    void DrawPlainText(CDC* dc, int item, int column, const SXListCell& cell, const CRect& rect);
    void DrawProgress(CDC* dc, const SXListCell& cell, COLORREF text, const CRect& rect);
    void DrawValueBar(CDC* dc, const SXListCell& cell, COLORREF text, const CRect& rect);
    void DrawButton(CDC* dc, int item, int column, const SXListCell& cell, const CRect& rect);
    void DrawClassicCheckbox(CDC* dc, int item, int column, const SXListCell& cell,
                             const CRect& rect);
    void DrawToggleCheckbox(CDC* dc, int item, int column, const SXListCell& cell,
                            const CRect& rect);
    void DrawCellText(CDC* dc, int item, int column, const SXListCell& cell, CRect rect,
                      COLORREF colour);
    void DrawBarOutline(CDC* dc, const CRect& rect, COLORREF back);
    void PrintCell(CDC* dc, int item, int column, const SXListCell* cell, const CRect& rect);

    std::uint8_t m_characterSet;
    bool m_mouseDown = false;
    int m_lastSubItem = -1;
    int m_lastItem = -1;
    CXHeaderCtrl* m_headerCtrl;
    bool m_headerSubclassed = false;
    bool m_clickTogglesSelection = false;
    bool m_highlightSelection = false;
    COLORREF m_crHighlightSelectionText = 0;
    COLORREF m_crHighlightSelection = 0;
    bool m_hasFocus = false;
    int m_lastX = 0;
    int m_lastY = 0;
    UINT m_lastKeyFlags = 0;
    CFont m_characterSetFont; // the Shift-JIS font, kept while it is the list's font
    CFont m_plainFont;
    CFont m_boldFont;
    LOGFONT m_boldBase;
};
