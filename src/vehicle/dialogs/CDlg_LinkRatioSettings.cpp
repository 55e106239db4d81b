/*
 * Lets the user edit a curve of 13 points as text and draws it beside the cells. One index runs
 * through the edits, their ids and the texts behind them, with Member as the way from index to
 * text. Leaving an edit pulls the controls, validates that edit, pushes the texts back and
 * redraws; painting validates the cells again before it plots them. A paint can itself move the
 * focus, and m_painting keeps the redraw that follows from nesting inside it.
 */
#include "vehicle/dialogs/CDlg_LinkRatioSettings.h"

#include "base/TypedNumber.h"
#include "controls/CXEdit.h"
#include "platform/ui/CPaintDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/lang/LanguageLibrary.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kCells = 2 * CDlg_LinkRatioSettings::kPoints;
// The range edits follow the 26 cells as indices 26 to 29, y maximum before y minimum. EditId,
// Member and the size of m_edits depend on this order.
constexpr std::size_t kXMinimum = kCells;
constexpr std::size_t kXMaximum = kCells + 1;
constexpr std::size_t kYMaximum = kCells + 2;
constexpr std::size_t kYMinimum = kCells + 3;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

int EditId(std::size_t edit) {
    constexpr int kPoints = CDlg_LinkRatioSettings::kPoints;
    if (edit < static_cast<std::size_t>(kPoints)) {
        return CDlg_LinkRatioSettings::kFirstIds[edit];
    }
    if (edit < kCells) {
        return CDlg_LinkRatioSettings::kSecondIds[edit - kPoints];
    }
    constexpr std::array<int, 4> kRange = {
        CDlg_LinkRatioSettings::kXMinimumEdit, CDlg_LinkRatioSettings::kXMaximumEdit,
        CDlg_LinkRatioSettings::kYMaximumEdit, CDlg_LinkRatioSettings::kYMinimumEdit};
    return kRange[edit - kCells];
}

// trunc(extent x (v - lo) / (hi - lo)); 0 for an empty range, kept inside what int holds.
int Scaled(int extent, float v, float lo, float hi) {
    // Equal ends, as when all y are the same, would divide by zero; the point then sits at the low
    // edge. Reversed ends still work: extent 200, v 2, lo 10 and hi 0 give 200 * -8 / -10 = 160.
    if (!(hi != lo)) {
        return 0;
    }
    const double s =
        std::trunc(extent * (static_cast<double>(v) - lo) / (static_cast<double>(hi) - lo));
    return std::isnan(s) ? 0 : static_cast<int>(std::clamp(s, -1e6, 1e6));
}

} // namespace

CDlg_LinkRatioSettings::CDlg_LinkRatioSettings(QWidget* parent) : CDialog(kDialogId, parent) {
    // Both columns start as 0 to 12, the line y = x, until the caller replaces them.
    for (int i = 0; i < kPoints; ++i) {
        m_first[static_cast<std::size_t>(i)] = base::FormatTypedInt(i);
        m_second[static_cast<std::size_t>(i)] = base::FormatTypedInt(i);
    }
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Linkage Ratio Settings", kTable, "CAPTION")));
    BuildControls();
}

void CDlg_LinkRatioSettings::BuildControls() {
    for (std::size_t e = 0; e < m_edits.size(); ++e) {
        m_edits[e] = WithId(new CXEdit(CXEdit::kDecimal, kMaximumLength, false, this), EditId(e));
        m_edits[e]->installEventFilter(this);
    }
    auto* cells = new QGridLayout;
    m_firstLabel = WithId(new QLabel(QStringLiteral("Sensor"), this), kFirstHeading);
    m_secondLabel = WithId(new QLabel(QString(), this), kSecondHeading);
    cells->addWidget(m_firstLabel, 0, 0);
    cells->addWidget(m_secondLabel, 0, 1);
    for (int i = 0; i < kPoints; ++i) {
        cells->addWidget(m_edits[static_cast<std::size_t>(i)], i + 1, 0);
        cells->addWidget(m_edits[static_cast<std::size_t>(kPoints + i)], i + 1, 1);
    }
    m_graph = WithId(new QWidget(this), kGraphArea);
    m_graph->setMinimumSize(360, 260);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setRetainSizeWhenHidden(true); // hidden, its place stays the graph
    m_graph->setSizePolicy(policy);
    auto* graph = new QGridLayout;
    graph->addWidget(m_graph, 0, 0, 2, 2);
    graph->addWidget(m_edits[kYMaximum], 0, 2, Qt::AlignTop);
    graph->addWidget(m_edits[kYMinimum], 1, 2, Qt::AlignBottom);
    graph->addWidget(m_edits[kXMinimum], 2, 0, Qt::AlignLeft);
    graph->addWidget(m_edits[kXMaximum], 2, 1, Qt::AlignRight);
    for (const std::size_t e : {kXMinimum, kXMaximum, kYMaximum, kYMinimum}) {
        m_edits[e]->setMaximumWidth(80);
    }
    m_check =
        WithId(new QCheckBox(QStringLiteral("Set min. and max. values"), this), kSetMinMaxCheck);
    QPushButton* compute = MakeButton(this, "Compute", kComputeButton);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_check);
    tools->addStretch();
    tools->addWidget(compute);
    graph->addLayout(tools, 3, 0, 1, 3);
    QDialogButtonBox* buttons = MakeOkCancelButtons();
    // The clicked signal comes from the user and not from setChecked, so PushControls can set the
    // box without starting OnSetMinMax.
    connect(m_check, &QCheckBox::clicked, this, [this] { OnSetMinMax(); });
    connect(compute, &QPushButton::clicked, this, [this] { OnCompute(); });
    auto* top = new QHBoxLayout;
    top->addLayout(cells);
    top->addLayout(graph, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// Returns a reference, so callers write through it. Index 29 takes the default branch, as would an
// index beyond it, so callers must stay below 30.
std::string& CDlg_LinkRatioSettings::Member(std::size_t edit) {
    if (edit < static_cast<std::size_t>(kPoints)) {
        return m_first[edit];
    }
    if (edit < kCells) {
        return m_second[edit - kPoints];
    }
    switch (edit) {
    case kXMinimum:
        return m_xMinimum;
    case kXMaximum:
        return m_xMaximum;
    case kYMaximum:
        return m_yMaximum;
    default:
        break;
    }
    return m_yMinimum;
}

// Takes the texts unchecked, so a caller that may need an old text must copy it first.
void CDlg_LinkRatioSettings::PullControls() {
    for (std::size_t e = 0; e < m_edits.size(); ++e) {
        Member(e) = m_edits[e]->text().toStdString();
    }
    m_setMinMax = m_check->isChecked() ? 1 : 0;
}

void CDlg_LinkRatioSettings::PushControls() {
    for (std::size_t e = 0; e < m_edits.size(); ++e) {
        const QString text = QString::fromStdString(Member(e));
        if (m_edits[e]->text() != text) {
            m_edits[e]->SetTextFiltered(text, false);
        }
    }
    m_check->setChecked(m_setMinMax != 0);
}

void CDlg_LinkRatioSettings::Validate(std::size_t edit, const std::string& remembered) {
    double value = 0.0;
    if (base::ReadTypedDouble(Member(edit), value)) {
        Member(edit) = base::FormatTypedDouble(value, 2);
    } else {
        Member(edit) = remembered;
    }
}

float CDlg_LinkRatioSettings::Revalidate(std::size_t edit) {
    // Copied before the edit's text overwrites the member, as the fallback if that text is no
    // number.
    const std::string remembered = Member(edit);
    Member(edit) = m_edits[edit]->text().toStdString();
    Validate(edit, remembered);
    const QString text = QString::fromStdString(Member(edit));
    if (m_edits[edit]->text() != text) {
        m_edits[edit]->SetTextFiltered(text, false);
    }
    // Read from the formatted text, so a typed 1.234 is plotted as 1.23.
    float value = 0.0F;
    (void)base::ReadTypedFloat(Member(edit), value);
    return value;
}

bool CDlg_LinkRatioSettings::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    if (!m_title.empty()) {
        setWindowTitle(QString::fromStdString(m_title));
    }
    for (CXEdit* edit : m_edits) {
        edit->setMaxLength(kMaximumLength);
    }
    if (!m_firstHeading.empty()) {
        m_firstLabel->setText(QString::fromStdString(m_firstHeading));
    }
    if (!m_secondHeading.empty()) {
        m_secondLabel->setText(QString::fromStdString(m_secondHeading));
    }
    PushControls();
    // Uses the same m_setMinMax that PushControls put in the check box, so box and range edits
    // agree from the start.
    EnableRangeEdits();
    (void)ShowDlgItem(kGraphArea, false);
    update();
    return true;
}

void CDlg_LinkRatioSettings::OnOK() {
    // Enter can accept the dialog while an edit still has the focus, so the edits are validated
    // here too.
    for (std::size_t e = 0; e < m_edits.size(); ++e) {
        (void)Revalidate(e);
    }
    m_setMinMax = m_check->isChecked() ? 1 : 0;
    CDialog::OnOK();
}

bool CDlg_LinkRatioSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t e = 0; e < m_edits.size(); ++e) {
            if (watched == m_edits[e]) {
                OnKillfocusCell(e);
            }
        }
    }
    return CDialog::eventFilter(watched, event);
}

// The old text is copied before PullControls overwrites it, and Validate comes before PushControls
// so that the edit shows the rounded or restored text.
void CDlg_LinkRatioSettings::OnKillfocusCell(std::size_t edit) {
    const std::string remembered = Member(edit);
    PullControls();
    Validate(edit, remembered);
    PushControls();
    RedrawGraph();
}

// DrawCurve may call setFocus, whose FocusOut leads through OnKillfocusCell back here. A repaint
// inside paintEvent would recurse, so that redraw is queued with update.
void CDlg_LinkRatioSettings::RedrawGraph() {
    if (m_painting) {
        update();
    } else {
        repaint();
    }
}

void CDlg_LinkRatioSettings::EnableRangeEdits() {
    for (const int id : {kXMinimumEdit, kXMaximumEdit, kYMinimumEdit, kYMaximumEdit}) {
        (void)EnableDlgItem(id, m_setMinMax != 0);
    }
}

void CDlg_LinkRatioSettings::OnSetMinMax() {
    m_setMinMax = m_check->isChecked() ? 1 : 0;
    EnableRangeEdits();
    RedrawGraph();
}

// Calculates nothing itself: the paint validates the cells and works out the range anew.
void CDlg_LinkRatioSettings::OnCompute() {
    RedrawGraph();
}

CRect CDlg_LinkRatioSettings::GraphRect() const {
    const QRect g = m_graph->geometry();
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CDlg_LinkRatioSettings::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    m_painting = true;
    DrawCurve(dc);
    m_painting = false;
}

void CDlg_LinkRatioSettings::DrawCurve(CDC& dc) {
    std::array<float, kPoints> x{};
    std::array<float, kPoints> y{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(kPoints); ++i) {
        x[i] = Revalidate(i);
        y[i] = Revalidate(kPoints + i);
    }
    CRect rect = GraphRect();
    dc.FillSolidRect(rect, kPaper);
    for (std::size_t i = 1; i < x.size(); ++i) {
        // Equal neighbours are allowed; only a fall stops the drawing. With x of 0, 1, 5, 4 the
        // fourth cell is selected.
        if (x[i] < x[i - 1]) {
            // The first cell out of order, selected for the user to mend; no graph meanwhile.
            m_edits[i]->selectAll();
            m_edits[i]->setFocus();
            return;
        }
    }
    float xMin = *std::min_element(x.begin(), x.end());
    float xMax = *std::max_element(x.begin(), x.end());
    float yMin = *std::min_element(y.begin(), y.end());
    float yMax = *std::max_element(y.begin(), y.end());
    // With the box clear, the range is the extent of the points, and the range edits are neither
    // read nor changed here.
    if (m_setMinMax != 0) {
        yMax = Revalidate(kYMaximum);
        xMax = Revalidate(kXMaximum);
        yMin = Revalidate(kYMinimum);
        xMin = Revalidate(kXMinimum);
    }
    // Leaves room for the circles of radius 5 around points at the ends of the range.
    rect.DeflateRect(10, 10);
    const int w = rect.Width();
    const int h = rect.Height();
    if (w < 2) {
        return;
    }
    CPen black(PS_SOLID, 1, kInk);
    CPen* previous = dc.SelectObject(&black);
    for (int k = 0; k <= 5; ++k) {
        // Multiplying before dividing makes the last line land on the edge: w = 343 gives 0, 68,
        // 137, 205, 274 and 343.
        const int gx = rect.left + k * w / 5;
        (void)dc.MoveTo(gx, rect.bottom);
        (void)dc.LineTo(gx, rect.top);
        const int gy = rect.top + k * h / 5;
        (void)dc.MoveTo(rect.left, gy);
        (void)dc.LineTo(rect.right, gy);
    }
    std::vector<CPoint> points;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Pixel y grows downwards, so y is measured up from the bottom. With w = 340 and x from 0
        // to 12, x = 3 lies 85 pixels from the left.
        points.push_back(
            {rect.left + Scaled(w, x[i], xMin, xMax), rect.bottom - Scaled(h, y[i], yMin, yMax)});
    }
    (void)dc.Polyline(points.data(), static_cast<int>(points.size()));
    for (const CPoint& p : points) {
        (void)dc.Ellipse(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    }
    // The pen is a local and must leave dc before it is destroyed.
    dc.SelectObject(previous);
}
