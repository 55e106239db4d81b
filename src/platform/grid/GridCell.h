#pragma once
// The grid's cells: the base every cell class derives from, the plain text cell, the check-box
// cell and the drop-down list cell. The grid draws, edits and clicks a cell through its virtual
// operations; a cell's class is chosen per cell (CGridCtrl::SetCellType).

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/grid/GridTypes.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class CDC;
class CGridCtrl;

class CGridCellBase {
public:
    CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;
    virtual ~CGridCellBase() = default;

    // Attributes: text, state bits, item data, colours (CLR_DEFAULT: the grid's colour),
    // text format (DrawText flags).
    virtual void SetText(const QString& text) { m_text = text; }
    virtual QString GetText() const { return m_text; }
    virtual void SetState(unsigned state) { m_state = state; }
    virtual unsigned GetState() const { return m_state; }
    void SetData(std::intptr_t data) { m_data = data; }
    std::intptr_t GetData() const { return m_data; }
    void SetBackClr(COLORREF colour) { m_backColour = colour; }
    COLORREF GetBackClr() const { return m_backColour; }
    void SetTextClr(COLORREF colour) { m_textColour = colour; }
    COLORREF GetTextClr() const { return m_textColour; }
    void SetFormat(unsigned format) { m_format = format; }
    unsigned GetFormat() const { return m_format; }
    void SetGrid(CGridCtrl* grid) { m_grid = grid; }
    CGridCtrl* GetGrid() const { return m_grid; }

    bool IsFocused() const { return (GetState() & GVIS_FOCUSED) != 0; }
    bool IsSelected() const { return (GetState() & GVIS_SELECTED) != 0; }
    bool IsReadOnly() const { return (GetState() & GVIS_READONLY) != 0; }
    bool IsInactive() const { return (GetState() & GVIS_INACTIVE) != 0; }

    // Copies the attributes of another cell, as when a cell changes its class; the state bits
    // that came with the other cell's class stay behind.
    virtual void CopyAttributes(const CGridCellBase& other);
    // The state bits every cell of this class carries.
    virtual unsigned ClassStateBits() const { return 0; }

    // Drawing into rect (the cell's client rectangle without its grid lines).
    virtual bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true);
    // The text rectangle inside rect.
    virtual bool GetTextRect(CRect* rect);

    // Editing: starts an in-place editor over rect; nChar is the character or virtual key that
    // started it. Answers whether editing started (or was accepted without an editor).
    virtual bool Edit(int row, int col, CRect rect, CPoint point, unsigned id, unsigned nChar);
    // Ends an open editor, keeping what was typed.
    virtual void EndEdit();
    // The editor ended (the grid calls it).
    virtual void OnEndEdit() {}
    bool IsEditing() const { return m_editing; }
    void SetEditing(bool on) { m_editing = on; }

    // Mouse, at points relative to the cell's top-left corner.
    virtual void OnClick(CPoint) {}
    virtual void OnClickDown(CPoint) {}
    virtual void OnRClick(CPoint) {}
    virtual void OnDblClick(CPoint) {}

protected:
    // Fills the background and draws the text as every cell does; the text goes into textRect
    // when one is given.
    bool DrawBase(CDC* dc, int row, int col, CRect rect, bool eraseBackground,
                  const CRect* textRect = nullptr);

private:
    QString m_text;
    unsigned m_state = 0;
    std::intptr_t m_data = 0;
    COLORREF m_backColour = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
    unsigned m_format = 0;
    CGridCtrl* m_grid = nullptr;
    bool m_editing = false;
};

// The plain cell: text, edited in an in-place line edit.
class CGridCell : public CGridCellBase {
public:
    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
};

// A check box at the left of the cell.
class CGridCellCheck : public CGridCell {
public:
    bool SetCheck(bool checked = true);
    bool GetCheck() const { return m_checked; }
    // Where the box goes inside the last drawn rectangle (empty before the first drawing).
    CRect GetCheckPlacement() const;
    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
    bool Edit(int, int, CRect, CPoint, unsigned, unsigned) override { return true; }
    void CopyAttributes(const CGridCellBase& other) override;

protected:
    CRect m_rect;

private:
    bool m_checked = false;
};

// A cell edited by choosing from a drop-down list.
class CGridCellCombo : public CGridCell {
public:
    void SetOptions(const QStringList& options) { m_options = options; }
    QStringList GetOptions() const { return m_options; }
    // Whether the list accepts typed texts as well (a drop-down rather than a drop-down list).
    void SetAllowTyping(bool on) { m_allowTyping = on; }
    bool GetAllowTyping() const { return m_allowTyping; }
    bool Edit(int row, int col, CRect rect, CPoint point, unsigned id, unsigned nChar) override;
    void EndEdit() override;
    void OnEndEdit() override { m_editor = nullptr; }
    // The open list, null when none.
    QWidget* GetEditWnd() const { return m_editor.data(); }
    void CopyAttributes(const CGridCellBase& other) override;

private:
    QStringList m_options;
    bool m_allowTyping = false;
    QPointer<QWidget> m_editor;
};
