/*
 * Builds a dialog at run time from items described in dialog units, the font-relative measure of
 * dialog templates. AddItem collects the items first; Build then measures the font, makes the
 * controls, sets the size and position and runs the initialisation. DoModal and CreateRuntime both
 * start with Build, which succeeds only once per object, and differ in how the dialog is shown.
 * The clicks of OK and Cancel and Qt's reject end in OnOK and OnCancel, while other buttons go to
 * OnCommand.
 */
#include "platform/ui/CRuntimeDlg.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/WindowFont.h"

#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cctype>

namespace platform {

// Computes number * numerator / denominator, rounded to the nearest with halves away from zero: 7
// * 6 / 4 is 10.5 and gives 11, and -7 gives -11. A zero denominator gives -1.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    // The product is formed in 64 bits, since two large int values would overflow before the
    // division.
    long long product = static_cast<long long>(number) * numerator;
    long long divisor = denominator;
    // The sign moves to the product, so the rounding below deals with a positive divisor only.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const long long rounded =
        product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return static_cast<int>(rounded);
}

CSize DialogBaseUnits(CDC& dc) {
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const CSize letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
    // rounds it: an extent of 338 gives 13, then 14 / 2 = 7.
    return CSize((letters.cx / 26 + 1) / 2, tm.tmHeight);
}

CRect MapDialogUnits(const CRect& units, CSize baseUnits) {
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. With a base of 6x13, 50x14 units become 75x23 pixels.
    return CRect(MulDiv(units.left, baseUnits.cx, 4), MulDiv(units.top, baseUnits.cy, 8),
                 MulDiv(units.right, baseUnits.cx, 4), MulDiv(units.bottom, baseUnits.cy, 8));
}

CSize ShellDlgBaseUnits() {
    CFont font;
    if (!font.CreatePointFont(80, "MS Shell Dlg")) {
        // With a zero base, each later conversion gives 0 instead of failing.
        return CSize(0, 0);
    }
    // Declared after the font, so the context that has it selected is destroyed first.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&font);
    return DialogBaseUnits(measure);
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
    // The edges are converted and the size is their difference. With a base width of 6, x 1 and cx
    // 1 give the edges 2 and 3, so the width is 1, although 1 unit converted alone would be 2.
    const CRect r = MapDialogUnits(CRect(x, y, x + cx, y + cy), ShellDlgBaseUnits());
    return {r.left, r.top, r.Width(), r.Height()};
}

} // namespace platform

namespace {

// The margin around the controls of a dialog sized by them, in dialog units.
constexpr int kMarginUnits = 7;

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // toupper is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool IsStaticLine(const std::string& type, const std::string& className) {
    return type == "LTEXT" || type == "CTEXT" || type == "RTEXT" ||
           (type == "CONTROL" && className == "STATIC");
}

bool IsButtonLine(const std::string& type, const std::string& className) {
    return type == "PUSHBUTTON" || type == "DEFPUSHBUTTON" ||
           (type == "CONTROL" && className == "BUTTON");
}

} // namespace

CRuntimeDlg::CRuntimeDlg(QWidget* parent) : QDialog(parent) {
    // paintEvent fills the whole area itself, so CPaintDC can leave out its own erasing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CRuntimeDlg::~CRuntimeDlg() = default;

bool CRuntimeDlg::AddItem(std::string_view type, std::string_view className, std::string_view text,
                          UINT style, int x, int y, int cx, int cy, int id) {
    SItem item;
    item.type = Upper(type);
    item.className = Upper(className);
    // The comparison uses the upper-case forms, so the caller's spelling may vary in case. Any
    // other kind of line is refused and nothing is stored.
    if (!IsStaticLine(item.type, item.className) && !IsButtonLine(item.type, item.className)) {
        return false;
    }
    item.text = std::string(text);
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    m_items.push_back(std::move(item));
    return true;
}

// Turns one stored item into a child widget; it needs m_font and m_baseUnits, which Build sets
// beforehand.
QWidget* CRuntimeDlg::MakeControl(const SItem& item) {
    // Position and size are converted apart, as dialog templates are.
    const int left = platform::MulDiv(item.x, m_baseUnits.cx, 4);
    const int top = platform::MulDiv(item.y, m_baseUnits.cy, 8);
    const CRect pixels(left, top, left + platform::MulDiv(item.cx, m_baseUnits.cx, 4),
                       top + platform::MulDiv(item.cy, m_baseUnits.cy, 8));
    if (IsStaticLine(item.type, item.className)) {
        UINT style = WS_CHILD | WS_VISIBLE | item.style;
        // The three text types imply a group start and an alignment; a CONTROL line matches none
        // of them and keeps the alignment in its own style.
        if (item.type == "LTEXT") {
            style |= WS_GROUP | SS_LEFT;
        } else if (item.type == "CTEXT") {
            style |= WS_GROUP | SS_CENTER;
        } else if (item.type == "RTEXT") {
            style |= WS_GROUP | SS_RIGHT;
        }
        auto* control = new CStatic(this);
        platform::SetWindowFont(control, &m_font, false);
        control->Create(item.text, style, pixels, this, static_cast<UINT>(item.id));
        return control;
    }
    UINT style = WS_CHILD | WS_VISIBLE | item.style;
    if (item.type == "PUSHBUTTON") {
        style |= WS_TABSTOP;
    }
    if (item.type == "DEFPUSHBUTTON") {
        style |= WS_TABSTOP | BS_DEFPUSHBUTTON;
    }
    auto* button = new QPushButton(QString::fromStdString(item.text), this);
    SetDlgCtrlID(button, item.id);
    platform::SetWindowFont(button, &m_font, false);
    button->setGeometry(pixels.left, pixels.top, pixels.Width(), pixels.Height());
    button->setDefault((style & BS_DEFPUSHBUTTON) != 0);
    // Otherwise Qt would let a focused button in a dialog take over as the default one.
    button->setAutoDefault(false);
    // A button without WS_TABSTOP still takes the focus by a click but is skipped by the Tab key.
    button->setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    button->setEnabled((style & WS_DISABLED) == 0);
    button->setVisible((style & WS_VISIBLE) != 0);
    // The handler outlives this call, so it captures a copy of the id and not the reference to the
    // item.
    const int id = item.id;
    connect(button, &QPushButton::clicked, this, [this, id] {
        if (id == IDOK) {
            OnOK();
        } else if (id == IDCANCEL) {
            OnCancel();
        } else {
            OnCommand(id);
        }
    });
    return button;
}

bool CRuntimeDlg::Build(const std::string& caption, UINT style, UINT exStyle, const CRect& rect,
                        QWidget* parent) {
    (void)exStyle; // a modal frame is what every dialog window has here
    // Refusing a second build keeps the controls from being made twice; DoModal then answers -1
    // and CreateRuntime false.
    if (m_built) {
        return false;
    }
    if (!m_font.CreatePointFont(80, "MS Shell Dlg")) {
        return false;
    }
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&m_font);
    // Measured with the font the controls get, so their boxes grow and shrink with their texts.
    m_baseUnits = platform::DialogBaseUnits(measure);

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    // WS_CAPTION consists of two bits, and a style with just one of them has no title bar, hence
    // the comparison with the full mask.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
    }
    if ((style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    // setParent takes the new parent and the flags in one step; with the parent unchanged only the
    // flags need setting.
    if (parent != parentWidget()) {
        setParent(parent, flags);
    } else {
        setWindowFlags(flags);
    }
    setWindowTitle(QString::fromStdString(caption));
    platform::SetWindowFont(this, &m_font, false);

    // Controls are made in the order they were added, which also gives the Tab key its order.
    for (const SItem& item : m_items) {
        MakeControl(item);
    }

    CRect size = rect;
    // An empty rectangle means sizing by the items: the farthest right and bottom edges plus the
    // margin. An item at x 7 with cx 50 gives 57 + 7 = 64 units, or 96 pixels with a base width of
    // 6.
    if (size.IsRectEmpty()) {
        int right = 0;
        int bottom = 0;
        for (const SItem& item : m_items) {
            right = std::max(right, item.x + item.cx);
            bottom = std::max(bottom, item.y + item.cy);
        }
        size = CRect(0, 0, right + kMarginUnits, bottom + kMarginUnits);
    }
    const CRect pixels = platform::MapDialogUnits(size, m_baseUnits);
    setFixedSize(pixels.Width(), pixels.Height());
    if ((style & DS_CENTER) != 0) {
        if (const QWidget* over = platform::ShownOwnerWindow(*this)) {
            // Moving sets WA_Moved, which showEvent reads as a position chosen by code.
            move(over->frameGeometry().center() - QPoint(pixels.Width() / 2, pixels.Height() / 2));
        } else {
            platform::CentreOnPrimaryScreen(*this);
        }
    }
    // Set before the two calls below, so a Build attempted from inside them is refused. The
    // controls already exist by then, and the result of OnInitDialog is not used.
    m_built = true;
    DoDataExchange();
    OnInitDialog();
    return true;
}

int CRuntimeDlg::DoModal(const std::string& caption, UINT style, UINT exStyle, const CRect& rect,
                         QWidget* parent) {
    if (!Build(caption, style, exStyle, rect, parent)) {
        // -1 means that the dialog never ran, unlike a result passed to EndDialog.
        return -1;
    }
    return exec();
}

bool CRuntimeDlg::CreateRuntime(const std::string& caption, UINT style, UINT exStyle,
                                const CRect& rect, QWidget* parent) {
    if (!Build(caption, style, exStyle, rect, parent)) {
        return false;
    }
    // Without WS_VISIBLE the dialog is complete but hidden until the caller shows it.
    if ((style & WS_VISIBLE) != 0) {
        show();
    }
    return true;
}

bool CRuntimeDlg::OnInitDialog() {
    return true;
}

void CRuntimeDlg::OnOK() {
    EndDialog(IDOK);
}

void CRuntimeDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CRuntimeDlg::EndDialog(int result) {
    done(result);
}

void CRuntimeDlg::showEvent(QShowEvent* event) {
    // Read before the base class handles the event, so that it reflects a position set earlier by
    // code.
    const bool codePlaced = testAttribute(Qt::WA_Moved);
    // Qt places the dialog over its parent, even a hidden one, which sits in the screen's corner.
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        platform::PlaceOwnerlessDialog(*this, codePlaced);
    }
}

void CRuntimeDlg::reject() {
    // Closes by way of OnCancel and done, so reject is not entered again.
    OnCancel();
}

void CRuntimeDlg::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    // The background goes down first and OnPaint draws over it; the result is shown when dc is
    // destroyed at the end of this method.
    dc.FillSolidRect(CRect(0, 0, width(), height()), GetSysColor(COLOR_BTNFACE));
    OnPaint(dc);
}
