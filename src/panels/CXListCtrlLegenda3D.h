#pragma once
// The band list of the channel-colour dialog: one row per colour band with its text and swatch.
// A click on a swatch lets the user pick the band's colour; the change is posted to the parent
// (else the owner) as the registered WM_XLISTCTRL3D_CAMBIATO_COLORE (band index, colour). The
// dialog fills the rows; each row owns its record.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/listview/CListCtrl.h"
#include "platform/listview/ListModel.h"

#include <memory>
#include <string>

class CDC;

// What one row of the band list shows, filled by the dialog from the channel's bands.
struct Legend3DRow : public platform::listview::CListItemExtra {
    float bandMin = 0.0F;
    float bandMax = 0.0F;
    std::string text;
    std::string tooltip; // not shown: the list has no tooltips
    COLORREF colour = 0;
    bool used = true;
    int bandIndex = -1;
};

class CXListCtrlLegenda3D : public CListCtrl {
    Q_OBJECT
public:
    static constexpr int kTextColumn = 0;
    static constexpr int kSwatchColumn = 1;
    static constexpr int kTextWidth = 100;
    static constexpr int kSwatchWidth = 15;

    explicit CXListCtrlLegenda3D(QWidget* parent = nullptr);
    ~CXListCtrlLegenda3D() override;

    // As a window of its own: child of parent with the id, with a 14-pixel "MS Shell Dlg 2" font.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);

    // Once per list: the text column (left aligned) in front of the swatch column.
    void InitColumns();
    // Both columns 0 wide when hiding, else at their widths.
    void HideColumns(bool hide);
    void DeleteAllRows();
    // A row at the index (clamped to the row count) owning the record; its index, -1 without a
    // record or for a negative index.
    int InsertRow(int index, std::unique_ptr<Legend3DRow> row);
    // The record of a row, null outside the rows.
    [[nodiscard]] const Legend3DRow* GetRow(int index) const;
    // The same for the owner that edits the rows' limits, texts and colours in place.
    [[nodiscard]] Legend3DRow* GetRow(int index);

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;

private:
    [[nodiscard]] Legend3DRow* Row(int index) const;
    void DrawText(CDC& dc, const Legend3DRow& row, const CRect& cell);

    bool m_columnsMade = false;
};
