#pragma once
// An extended list whose rows are grids of toggle cells of its owner: each cell is on ('c'),
// off ('n') or absent ('-'), drawn as a raised or sunken box with a short text, a colour box or
// a cross box. A click turns cells on and off under the rules of the mode bits, and after each
// click on a cell the notify window gets the click record (by value) with the click message.
//
// Thread: the user-interface thread.

#include "controls/CXListCtrl.h"

#include <QPointer>

#include <memory>
#include <vector>

// One toggle cell; a new cell is absent, not bold, centred on one line and a toggle box.
struct SSimpleListCell {
    char state = '-'; // 'c' on, 'n' off, '-' no cell (never changes, never counts)
    int ownerData1 = 0;
    char bold = 'N';                                      // 'B' draws the text in bold
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE; // 37
    int kind = 0; // 1 colour box, 2 cross box, otherwise toggle box
    int ownerData2 = 0;
    QString text;
    COLORREF colour = 0; // of a colour box
};

// The cells of one row.
struct SSimpleListRow {
    std::vector<SSimpleListCell> cells;
    void* object = nullptr;  // the owner's, not owned and not used by the list
    std::intptr_t value = 0; // the owner's
    int drawMode = 0;        // 0 black on the button face, 1 white on black; others draw nothing
};

// What the notify window gets for a click on a cell (client coordinates).
struct SListClickInfo {
    int item = -1;
    int subItem = -1;
    UINT keyFlags = 0;
    int x = 0;
    int y = 0;
};

class CXListCtrlSimple : public CXListCtrl {
    Q_OBJECT
public:
    // Selection mode bits. Turning a cell on turns off the others of the list, the row or the
    // column; turning it off is refused when no cell of the list, column or row stays on. Only
    // the first applicable bit of each group counts, in the order column, row, list for
    // turning on and row, column, list for turning off.
    static constexpr UINT kOneInList = 0x01;
    static constexpr UINT kOneInRow = 0x02;
    static constexpr UINT kOneInColumn = 0x04;
    static constexpr UINT kKeepOneInList = 0x10;
    static constexpr UINT kKeepOneInColumn = 0x20;
    static constexpr UINT kKeepOneInRow = 0x40;

    explicit CXListCtrlSimple(std::uint8_t characterSet, QWidget* parent = nullptr);
    ~CXListCtrlSimple() override;

    void SetSelectionMode(UINT bits) { m_modeBits = bits; }
    UINT GetSelectionMode() const { return m_modeBits; }
    // The click message goes to window with wParam 0, the record's address (valid during the
    // call) in lParam and the record itself as the payload.
    void SetClickNotify(UINT message, QObject* window);

    // Gives the item its row record (the list keeps it); false for an item out of range or one
    // inserted around the list's insert operations. This is the only way a row comes in: an
    // item without a record whose user value (or item data) is set, as if it carried the row,
    // draws nothing and is reported by a soft assert the first time it is drawn or clicked.
    [[nodiscard]] bool SetRowRecord(int item, std::unique_ptr<SSimpleListRow> row);
    // Null when the item has none.
    SSimpleListRow* GetRowRecord(int item) const;

    // Deletes every column, every row record and every item.
    void Clear();

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;

private:
    // The item's row record for drawing and clicks; reports a row handed over otherwise.
    SSimpleListRow* RowToUse(int item);
    bool AnyOnInRow(const SSimpleListRow& row) const;
    bool AnyOnInColumn(int column) const;
    bool AnyOnInList() const;
    void TurnOthersOff(int item, int column);
    void RedrawNow();
    void DrawSimpleCell(CDC* dc, const SSimpleListRow& row, const SSimpleListCell& cell,
                        const CRect& rect);

    UINT m_clickMessage = 0;
    QPointer<QObject> m_notifyWindow;
    UINT m_modeBits = kOneInList;
};
