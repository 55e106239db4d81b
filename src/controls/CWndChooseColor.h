#pragma once
// A column of equal colour swatches, each labelled. Clicking a row opens the colour dialog on
// its colour; a chosen colour is stored and reported to the parent (else the owner) with the
// registered "WM_WNDCHOOSECOLOR_COLORCHANGED-" message: wParam the address of the fill
// colours (one per row), lParam the control id; the colours also travel by value.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"

#include <QString>
#include <QWidget>

#include <vector>

class CWndChooseColor : public QWidget {
    Q_OBJECT
public:
    explicit CWndChooseColor(unsigned rowCount, QWidget* parent = nullptr);

    // Copies rowCount colours; labels (rowCount of them) or "..." for every row; label colours
    // or the inverse of each fill colour; keeps the id; then takes the place of the parent
    // dialog's control with that id. False when the dialog has no such control.
    bool SubclassAndSetColours(int controlId, const COLORREF* colours, QWidget* parentDialog,
                               const COLORREF* labelColours = nullptr,
                               const QString* labels = nullptr);
    // The same without taking a control's place; the window is redrawn.
    void SetColours(int controlId, const COLORREF* colours, const COLORREF* labelColours = nullptr,
                    const QString* labels = nullptr);
    // One row's fill colour; 0 for a row that does not exist.
    [[nodiscard]] COLORREF GetColour(unsigned row) const;
    // Sets and redraws at once; nothing for a row that does not exist.
    void SetColour(COLORREF colour, unsigned row);
    // Opens the colour dialog for the row.
    void EditColour(int row);

    [[nodiscard]] unsigned GetRowCount() const { return m_rowCount; }
    [[nodiscard]] int GetPressedRow() const { return m_pressedRow; }
    [[nodiscard]] QString GetLabel(unsigned row) const;
    [[nodiscard]] COLORREF GetLabelColour(unsigned row) const;
    [[nodiscard]] int GetControlId() const { return m_controlId; }
    // The row rectangle in client coordinates, and the row under a point (-1 for none).
    [[nodiscard]] CRect GetRowRect(unsigned row) const;
    [[nodiscard]] int RowFromPoint(CPoint point) const;
    static UINT ColourChangedMessage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Assign(int controlId, const COLORREF* colours, const COLORREF* labelColours,
                const QString* labels);

    unsigned m_rowCount;
    int m_pressedRow = -1;
    std::vector<COLORREF> m_colours;
    std::vector<QString> m_labels;
    std::vector<COLORREF> m_labelColours;
    int m_controlId = 0;
};
