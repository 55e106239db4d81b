#pragma once
// The management panel's list of the loaded tests and, under each, the segments of that test
// that the views show: a caption row, a test row with its unload button, and a segment row with
// its hide button (only while the test shows several segments) and colour swatch. Every row
// keeps an owned record and is drawn by the list itself; clicks become document operations and
// the document's hints make the panel rebuild the list. Document, profile and layout are not
// owned.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/listview/CListCtrl.h"

#include <cstdint>
#include <string>

class CDC;
class CTLX;
class CTLXTratto;
class ILayout;
class IPanelDocument;
class IProfile;

class CXListCtrlTratti : public CListCtrl {
    Q_OBJECT
public:
    // The application's character set: 128 paints with the Japanese font.
    explicit CXListCtrlTratti(std::uint8_t characterSet = 0, QWidget* parent = nullptr);
    ~CXListCtrlTratti() override;

    // As a window of its own (not from the panel's layout): child of parent with the id, in
    // report mode with single selection and no header, with a 16-pixel "MS Shell Dlg 2" font.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);

    // Deletes every row and keeps the three (any may be none).
    void SetContext(IPanelDocument* document, IProfile* profile, ILayout* layout);
    void SetLayout(ILayout* layout) { m_layout = layout; }
    // Rows written again in place; the row count (0 without a document or a loaded test).
    int Rebuild();

    // 14 at exactly 96 dots per inch, else 20; then the height of the caption row as drawn.
    [[nodiscard]] int GetRowHeight() const { return m_rowHeight; }
    void SetCharacterSet(std::uint8_t characterSet) { m_characterSet = characterSet; }
    // The row records alive now (each row owns one).
    [[nodiscard]] int GetLiveRowRecords() const { return m_liveRecords; }

    // --- Row records --------------------------------------------------------------------------
    enum class RowKind : int { Test = 0, Segment = 1, Caption = 2 };
    class CRowRecord;
    // The record of a row, null outside the rows.
    [[nodiscard]] const CRowRecord* GetRowRecord(int row) const;
    // Where the last drawing put a row's buttons (empty before it was drawn or when the row has
    // none): the unload button of a test row, the hide button and swatch of a segment row.
    [[nodiscard]] CRect GetButtonRect(int row) const;
    [[nodiscard]] CRect GetSwatchRect(int row) const;
    [[nodiscard]] RowKind GetRowKind(int row) const;
    // Whether a segment row offers its hide button.
    [[nodiscard]] bool OffersHide(int row) const;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
    void OnPaint(CDC* dc) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetRow(int row, std::unique_ptr<CRowRecord> record, const std::string& text);
    [[nodiscard]] CRowRecord* Record(int row) const;
    [[nodiscard]] int RowAt(CPoint point) const;
    // Whether the record's test and segment are still the document's.
    [[nodiscard]] bool IsCurrent(const CRowRecord& record) const;
    void DrawRow(CDC& dc, int row, const CRect& bounds);
    void DrawCaption(CDC& dc, const CRowRecord& record, const CRect& row);
    void DrawTestRow(CDC& dc, CRowRecord& record, const CRect& row);
    void DrawSegmentRow(CDC& dc, CRowRecord& record, const CRect& row);

    IPanelDocument* m_document = nullptr;
    IProfile* m_profile = nullptr;
    ILayout* m_layout = nullptr;
    std::uint8_t m_characterSet = 0;
    int m_rowHeight = 20;
    int m_liveRecords = 0;
};
