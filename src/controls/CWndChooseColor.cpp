/*
 * Paints a stack of equal colour bands, each with a centred label and a bevelled edge, and lets
 * the user change a band's colour by mouse. Fill colours, labels and label colours are parallel
 * vectors sized once by the constructor, so a row index below m_rowCount is valid in all three. A
 * left press records the row, and a release on that same row runs EditColour, which asks for a
 * colour, stores it and reports it. Painting and hit testing both take their geometry from
 * GetRowRect, so what is drawn is also what reacts.
 */
#include "controls/CWndChooseColor.h"

#include "platform/ui/UiServices.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/WindowRelations.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>

namespace {

// Flips the three colour bytes and clears the top byte: 0x00FF8000 becomes 0x00007FFF.
COLORREF Inverse(COLORREF c) {
    return (~c) & 0x00FFFFFFu;
}

CPoint PointOf(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}

} // namespace

CWndChooseColor::CWndChooseColor(unsigned rowCount, QWidget* parent)
    : QWidget(parent), m_rowCount(rowCount), m_colours(rowCount, GetSysColor(COLOR_BTNFACE)),
      m_labels(rowCount, QStringLiteral("...")),
      m_labelColours(rowCount, GetSysColor(COLOR_BTNTEXT)) {}

UINT CWndChooseColor::ColourChangedMessage() {
    static const UINT id = RegisterWindowMessage(gdi::kMsgColourChanged);
    return id;
}

// Each array given must hold at least m_rowCount entries. Null colours keep the present fills,
// while null labels or label colours reset those rows to their defaults.
void CWndChooseColor::Assign(int controlId, const COLORREF* colours, const COLORREF* labelColours,
                             const QString* labels) {
    for (unsigned i = 0; i < m_rowCount; ++i) {
        if (colours != nullptr) {
            m_colours[i] = colours[i];
        }
        m_labels[i] = labels != nullptr ? labels[i] : QStringLiteral("...");
        // The inverse is taken after the fill was stored, so it belongs to the new colour.
        m_labelColours[i] = labelColours != nullptr ? labelColours[i] : Inverse(m_colours[i]);
    }
    m_controlId = controlId;
    SetDlgCtrlID(this, controlId);
}

bool CWndChooseColor::SubclassAndSetColours(int controlId, const COLORREF* colours,
                                            QWidget* parentDialog, const COLORREF* labelColours,
                                            const QString* labels) {
    // Runs before the control is looked up, so colours, labels and id are stored even when the
    // answer is false.
    Assign(controlId, colours, labelColours, labels);
    auto* control = qobject_cast<QWidget*>(GetDlgItem(parentDialog, controlId));
    // This widget already carries the id by now, so the lookup may find the chooser itself, which
    // must not be hidden and deleted below.
    if (control == nullptr || control == this) {
        return false;
    }
    // The chooser takes the control's place: its parent, geometry and layout slot.
    setParent(parentDialog);
    setGeometry(control->geometry());
    if (QLayout* layout = parentDialog->layout()) {
        // replaceWidget hands over the old layout item, which the caller must delete; null, when
        // the control is in no layout, is harmless.
        delete layout->replaceWidget(control, this, Qt::FindChildrenRecursively);
    }
    // Read before hide() changes it. setParent has hidden the chooser, so it needs the explicit
    // setVisible below.
    const bool shown = !control->isHidden();
    control->hide();
    // The control lives until the event loop deletes it; without a name, a search by object name
    // no longer finds it.
    control->setObjectName(QString());
    control->deleteLater();
    SetDlgCtrlID(this, controlId);
    setVisible(shown);
    return true;
}

void CWndChooseColor::SetColours(int controlId, const COLORREF* colours,
                                 const COLORREF* labelColours, const QString* labels) {
    Assign(controlId, colours, labelColours, labels);
    update();
}

COLORREF CWndChooseColor::GetColour(unsigned row) const {
    return row < m_rowCount ? m_colours[row] : 0;
}

// Changes the fill only: the label colour stays and no message is sent.
void CWndChooseColor::SetColour(COLORREF colour, unsigned row) {
    if (row >= m_rowCount) {
        return;
    }
    m_colours[row] = colour;
    repaint();
}

QString CWndChooseColor::GetLabel(unsigned row) const {
    return row < m_rowCount ? m_labels[row] : QString();
}

COLORREF CWndChooseColor::GetLabelColour(unsigned row) const {
    return row < m_rowCount ? m_labelColours[row] : 0;
}

CRect CWndChooseColor::GetRowRect(unsigned row) const {
    if (row >= m_rowCount) {
        return {};
    }
    const int height = this->height();
    const int n = static_cast<int>(m_rowCount);
    // Multiplying before dividing keeps the rounding from adding up. Three rows in a height of 100
    // start at 0, 33 and 66, each 33 high, and the last pixel line belongs to no row.
    const int top = height * static_cast<int>(row) / n;
    return CRect(0, top, width(), top + height / n);
}

int CWndChooseColor::RowFromPoint(CPoint point) const {
    for (unsigned i = 0; i < m_rowCount; ++i) {
        if (GetRowRect(i).PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Also accepts the -1 of RowFromPoint, for which nothing opens.
void CWndChooseColor::EditColour(int row) {
    if (row < 0 || row >= static_cast<int>(m_rowCount)) {
        return;
    }
    const std::optional<uint32_t> chosen =
        platform::UiServices().ChooseColour(this, m_colours[static_cast<unsigned>(row)]);
    // Cleared whether or not a colour was chosen. The release that ends a double click therefore
    // finds no pressed row and does not open the dialog again.
    m_pressedRow = -1;
    if (chosen) {
        // The label colour stays as it was, even when it was the old colour's inverse.
        m_colours[static_cast<unsigned>(row)] = *chosen;
        // The whole array is sent, not the number of the changed row. The address in wParam points
        // into this object's own vector.
        platform::SendToParentOrOwner(this, ColourChangedMessage(),
                                      reinterpret_cast<WPARAM>(m_colours.data()),
                                      static_cast<LPARAM>(m_controlId), m_colours);
    }
    update();
}

void CWndChooseColor::paintEvent(QPaintEvent* event) {
    // No rows: nothing is painted.
    if (m_rowCount == 0) {
        return;
    }
    CPaintDC dc(this, event);
    dc.SetBkMode(TRANSPARENT);
    for (unsigned i = 0; i < m_rowCount; ++i) {
        CRect rect = GetRowRect(i);
        dc.FillSolidRect(rect, m_colours[i]);
        dc.SetTextColor(m_labelColours[i]);
        dc.DrawText(m_labels[i], rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        // The edge comes last, so it lies over the fill and the text.
        dc.DrawEdge(&rect, static_cast<int>(i) == m_pressedRow ? EDGE_SUNKEN : EDGE_RAISED,
                    BF_RECT);
    }
}

void CWndChooseColor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressedRow = RowFromPoint(PointOf(event));
    update();
}

void CWndChooseColor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int row = RowFromPoint(PointOf(event));
    // The first test is needed because a press and a release outside the rows both give -1.
    if (row >= 0 && row == m_pressedRow) {
        EditColour(row);
    } else {
        // Released elsewhere: the pressed row comes up again.
        m_pressedRow = -1;
    }
    update();
}

void CWndChooseColor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    EditColour(RowFromPoint(PointOf(event)));
}
