#pragma once
// The values grid of the channel report under its header list: one item per report row, every
// cell painted from the model's stored texts and values (colours by row kind, cell class and
// statistic, optional bars), sorting of a block's laps, a double click that shows the lap at a
// channel's minimum or maximum, the printed pages and the export.
//
// Thread: the user-interface thread.

#include "controls/CXListCtrl.h"
#include "platform/gdi/CFont.h"
#include "platform/listview/CListCtrl.h"
#include "trackmap/reports/ChanRepRecords.h"

#include <QString>

#include <string>

class CDC;
class CTLX;
class CXListCtrl_RapportoMisure_Header;

class CXListCtrlChanRepValues : public CListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 1449;
    // Default backgrounds of the statistic families.
    static constexpr COLORREF kMinimumBack = 0xFFDCDC;
    static constexpr COLORREF kMaximumBack = 0xDCDCFF;
    static constexpr COLORREF kOtherBack = 0xDCFFDC;

    explicit CXListCtrlChanRepValues(CXListCtrl_RapportoMisure_Header& header,
                                     QWidget* parent = nullptr);
    ~CXListCtrlChanRepValues() override;

    // The header's build for the test (none: every loaded test), then one item per row.
    int Rebuild(CTLX* test);
    // Sorts the data rows of each block by the entry and puts the rows back in their order.
    void SortByColumn(int entry);
    // Page (from 1) of the report into rect (logical units of dc; y may run up), in Arial of
    // the font height (x 10 in MM_HIMETRIC), columnsAPage column entries and rowsAPage rows a
    // page (0 counts as 1), as the model lays the pages out; the two header rows head every
    // page.
    void PrintPage(CDC& dc, const CRect& rect, int page, int fontHeight, int columnsAPage,
                   int rowsAPage);
    // The model's export table as text cells of a worksheet, or as tab-separated text; an
    // existing file stays as it was when the write fails.
    [[nodiscard]] SXListExportResult ExportToFile(const std::string& path,
                                                  XListExportFormat format) const;
    [[nodiscard]] bool ExportToExcel(const std::string& path) const;

    // The row of an item, none out of range.
    [[nodiscard]] const ChanRepRow* RowOf(int item) const;
    // The double-click rules for a point in client coordinates.
    void DoubleClickAt(CPoint point);

    // --- Painters --------------------------------------------------------------------------------
    void PaintTitleRow(CDC& dc, const ChanRepRow& row, const CRect& rect);
    void PaintLapCell(CDC& dc, const ChanRepRow& row, const ChanRepCell& cell, const CRect& rect);
    void PaintStatisticsRowCell(CDC& dc, const ChanRepCell& cell, const CRect& rect);
    void PaintStatisticCell(CDC& dc, const ChanRepRow& row, int entry, const CRect& rect,
                            bool bars);
    void PaintCell(CDC& dc, const ChanRepRow& row, int entry, const CRect& rect, COLORREF back,
                   COLORREF text, const QString& label, bool bold, bool bars);

    // The colours of a statistic cell: background, text, bold, marked (">> <<").
    struct SCellLook {
        COLORREF back = 0;
        COLORREF text = 0;
        bool bold = false;
        bool marked = false;
    };
    [[nodiscard]] SCellLook LookOf(const ChanRepRow& row, int entry) const;

protected:
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnPaint(CDC* dc) override;
    bool OnToolTipNeedText(NMHDR* request, LRESULT* result) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FillItems();
    void PrintRow(CDC& dc, int row, const std::vector<int>& columns, int top, int bottom, int left,
                  int right, int w, int firstWidth);

    CXListCtrl_RapportoMisure_Header& m_header;
    bool m_printing = false;
};
