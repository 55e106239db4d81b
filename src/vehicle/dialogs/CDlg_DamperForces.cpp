/*
 * Edits eight coefficient texts and plots the two force curves they describe. The texts in m_texts
 * are the shared state: the owner sets them before the dialog opens, OnInitDialog copies them into
 * the edits, and leaving an edit or painting copies readable edits back. A paint runs through
 * DrawCurves, which samples ForcesAt once per pixel column, finds the force range and passes it to
 * DrawAxes, so frame and curves share one scale. The dialog draws the plot itself, in the place
 * that a hidden child widget keeps in the layout.
 */
#include "vehicle/dialogs/CDlg_DamperForces.h"

#include "base/TypedNumber.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CPaintDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/lang/LanguageLibrary.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Coefficient = CDlg_DamperForces::Coefficient;

// Indexed by Coefficient, so the first pair gives F = 2.6 V + 305.5 above the positive transition.
// A change in the enumerator order must be followed here and in kEditIds.
constexpr std::array<const char*, 8> kDefaultTexts = {"2.6",  "305.5", "11.3",  "42.2",
                                                      "-3.9", "-71.4", "-15.3", "42.2"};
// The order in which a redraw reads the edits.
constexpr std::array<Coefficient, 8> kReadOrder = {
    Coefficient::HighNegativeConstant, Coefficient::HighNegativeSlope,
    Coefficient::HighPositiveConstant, Coefficient::HighPositiveSlope,
    Coefficient::LowNegativeConstant,  Coefficient::LowNegativeSlope,
    Coefficient::LowPositiveConstant,  Coefficient::LowPositiveSlope};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kMarginLeft = 20;
constexpr int kMarginRight = 10;
constexpr int kMarginTop = 10;
constexpr int kMarginBottom = 20;

float Value(const std::string& text) {
    float v = 0.0F;
    (void)base::ReadTypedFloat(text, v);
    return v;
}

std::string NoDecimals(float value) {
    return base::FormatTypedDouble(value, 0);
}

// y of a force on the plot: Fmin at the bottom, Fmax at the top, truncated.
int ForceY(const CRect& plot, float force, float fMin, float fMax) {
    // With the plot from top 10 to bottom 210 and forces from -100 to 300, force 0 gives 210 - 100
    // * 200 / 400 = 160. The caller must pass fMax above fMin, as their difference is the divisor.
    const double y = plot.bottom - (static_cast<double>(force) - fMin) * plot.Height() /
                                       (static_cast<double>(fMax) - fMin);
    return static_cast<int>(std::clamp(std::trunc(y), -1e6, 1e6));
}

} // namespace

CDlg_DamperForces::CDlg_DamperForces(COLORREF axis, COLORREF highPositive, COLORREF lowSpeed,
                                     COLORREF highNegative, QWidget* owner)
    : CDialog(kDialogId, owner), m_axisColour(axis), m_highPositiveColour(highPositive),
      m_lowSpeedColour(lowSpeed), m_highNegativeColour(highNegative) {
    // The edits are filled only in OnInitDialog, so texts the owner writes after construction
    // replace these defaults in time.
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        m_texts[i] = kDefaultTexts[i];
    }
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Damper forces settings", kTable, "CAPTION")));
    BuildControls();
}

void CDlg_DamperForces::BuildControls() {
    auto* grid = new QGridLayout;
    // The edits must exist before this runs, because Edit only looks them up.
    const auto row = [&](int gridRow, int labelId, const char* label, Coefficient slope,
                         Coefficient constant) {
        grid->addWidget(WithId(new QLabel(QString::fromUtf8(label), this), labelId), gridRow, 0);
        grid->addWidget(new QLabel(QStringLiteral("F = "), this), gridRow, 1);
        grid->addWidget(Edit(static_cast<int>(slope)), gridRow, 2);
        grid->addWidget(new QLabel(QStringLiteral("V +"), this), gridRow, 3);
        grid->addWidget(Edit(static_cast<int>(constant)), gridRow, 4);
    };
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        m_edits[i] = WithId(new QLineEdit(this), kEditIds[i]);
        m_edits[i]->installEventFilter(this);
    }
    row(0, kHighPositiveLabel, "High positive speed", Coefficient::HighPositiveSlope,
        Coefficient::HighPositiveConstant);
    row(1, kLowPositiveLabel, "Low positive speed", Coefficient::LowPositiveSlope,
        Coefficient::LowPositiveConstant);
    // Only the geometry of this widget matters: PlotRect and DrawCurves read it, and OnInitDialog
    // hides the widget.
    m_area = WithId(new QWidget(this), kDrawingArea);
    m_area->setMinimumSize(380, 220);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setRetainSizeWhenHidden(true); // hidden, its place stays the drawing area
    m_area->setSizePolicy(policy);
    grid->addWidget(m_area, 2, 0, 1, 5);
    row(3, kLowNegativeLabel, "Low negative speed", Coefficient::LowNegativeSlope,
        Coefficient::LowNegativeConstant);
    row(4, kHighNegativeLabel, "High negative speed", Coefficient::HighNegativeSlope,
        Coefficient::HighNegativeConstant);
    QDialogButtonBox* buttons = MakeOkCancelButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

QLineEdit* CDlg_DamperForces::Edit(int index) const {
    return m_edits[static_cast<std::size_t>(index)];
}

bool CDlg_DamperForces::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        // QLineEdit cuts longer texts, so an owner's text is shown with its first ten characters
        // at most, and TakeEdits then stores the cut text if it reads as a number.
        m_edits[i]->setMaxLength(kMaximumLength);
        m_edits[i]->setText(QString::fromStdString(m_texts[i]));
    }
    (void)ShowDlgItem(kDrawingArea, false);
    update();
    return true;
}

bool CDlg_DamperForces::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t i = 0; i < m_edits.size(); ++i) {
            if (watched == m_edits[i]) {
                OnKillFocusCoefficient(static_cast<int>(i));
            }
        }
    }
    return CDialog::eventFilter(watched, event);
}

// Keeps a readable text exactly as typed and otherwise puts the last accepted one back. The member
// is settled before the repaint, which computes from m_texts.
void CDlg_DamperForces::OnKillFocusCoefficient(int index) {
    QLineEdit* edit = Edit(index);
    const std::string text = edit->text().toStdString();
    float value = 0.0F;
    std::string& member = m_texts[static_cast<std::size_t>(index)];
    if (base::ReadTypedFloat(text, value)) {
        member = text;
    } else {
        edit->setText(QString::fromStdString(member));
    }
    repaint();
}

// Runs at the start of DrawCurves as well as on OK, so a paint also accepts a number in the edit
// that still has the focus, and m_texts follows the edits before OK is pressed.
void CDlg_DamperForces::TakeEdits() {
    for (const Coefficient c : kReadOrder) {
        const auto i = static_cast<std::size_t>(c);
        const std::string text = m_edits[i]->text().toStdString();
        float value = 0.0F;
        if (base::ReadTypedFloat(text, value)) {
            m_texts[i] = text;
        } else if (m_edits[i]->text() != QString::fromStdString(m_texts[i])) {
            // Reached only when the texts differ, since setText would lose the cursor position and
            // selection.
            m_edits[i]->setText(QString::fromStdString(m_texts[i]));
        }
    }
}

void CDlg_DamperForces::OnOK() {
    // Enter can accept the dialog without a focus change, so the last edit may not have passed
    // through OnKillFocusCoefficient.
    TakeEdits();
    CDialog::OnOK();
}

CRect CDlg_DamperForces::PlotRect() const {
    // Geometry is relative to the parent, here the dialog. An area of 380 by 220 at (0, 0) gives
    // left 20, top 10, right 370 and bottom 200.
    const QRect g = m_area->geometry();
    return {g.left() + kMarginLeft, g.top() + kMarginTop, g.left() + g.width() - kMarginRight,
            g.top() + g.height() - kMarginBottom};
}

void CDlg_DamperForces::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    DrawCurves(dc);
}

// Expects a speed of zero or more and feeds the same magnitude to the negative law. A speed equal
// to a transition still belongs to the low band: with the defaults, 20 gives 11.3 * 20 + 42.2 =
// 268.2 and -15.3 * 20 + 42.2 = -263.8, while 21 gives 2.6 * 21 + 305.5 = 360.1 for the positive
// curve.
CDlg_DamperForces::SForces CDlg_DamperForces::ForcesAt(float speed) const {
    const auto v = [this](Coefficient c) { return Value(Text(c)); };
    SForces f;
    f.positive =
        speed <= m_positiveTransition
            ? v(Coefficient::LowPositiveSlope) * speed + v(Coefficient::LowPositiveConstant)
            : v(Coefficient::HighPositiveSlope) * speed + v(Coefficient::HighPositiveConstant);
    f.negative =
        speed <= std::fabs(m_negativeTransition)
            ? v(Coefficient::LowNegativeSlope) * speed + v(Coefficient::LowNegativeConstant)
            : v(Coefficient::HighNegativeSlope) * speed + v(Coefficient::HighNegativeConstant);
    return f;
}

void CDlg_DamperForces::DrawCurves(CDC& dc) {
    TakeEdits();
    const QRect g = m_area->geometry();
    const CRect area(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    dc.FillSolidRect(area, kWhite);
    const CRect plot = PlotRect();
    const int n = plot.Width();
    if (n < 2) {
        return;
    }
    std::vector<SForces> forces(static_cast<std::size_t>(n));
    float fMin = 1e8F;
    float fMax = -1e8F;
    for (int i = 0; i < n; ++i) {
        // Dividing by n leaves the last column just short of the end speed: with 350 columns and
        // an end of 100, column 349 is about 99.7.
        const SForces f = ForcesAt(static_cast<float>(i) * m_speedEnd / static_cast<float>(n));
        forces[static_cast<std::size_t>(i)] = f;
        fMin = std::min({fMin, f.positive, f.negative});
        fMax = std::max({fMax, f.positive, f.negative});
    }
    // Both curves at a constant 42 give a range of 41 to 43, so ForceY does not divide by zero.
    if (!(fMax > fMin)) {
        // A flat law: the curve in the middle of a range of 2.
        fMin -= 1.0F;
        fMax = fMin + 2.0F;
    }
    DrawAxes(dc, area, plot, fMin, fMax);
    CPen high(PS_SOLID, 2, m_highPositiveColour);
    CPen low(PS_SOLID, 2, m_lowSpeedColour);
    CPen highNegative(PS_SOLID, 2, m_highNegativeColour);
    // Selected again at the end, so that dc does not keep a pen that is destroyed on return.
    CPen* previous = dc.GetCurrentPen();
    const auto curve = [&](bool positive) {
        const float transition = positive ? m_positiveTransition : std::fabs(m_negativeTransition);
        for (int i = 0; i < n; ++i) {
            const SForces& f = forces[static_cast<std::size_t>(i)];
            const int y = ForceY(plot, positive ? f.positive : f.negative, fMin, fMax);
            if (i == 0) {
                (void)dc.MoveTo(plot.left, y);
                continue;
            }
            // The same expression as in the sampling, so the pen changes where ForcesAt changes
            // law. With 350 columns and a transition of 20 out of 100, the segment ending at
            // column 70 is still low, and the one to column 71, which spans any jump between the
            // laws, takes the high-speed colour.
            const float speed = static_cast<float>(i) * m_speedEnd / static_cast<float>(n);
            dc.SelectObject(speed <= transition ? &low : (positive ? &high : &highNegative));
            (void)dc.LineTo(plot.left + i, y);
        }
    };
    curve(true);
    curve(false);
    dc.SelectObject(previous);
}

void CDlg_DamperForces::DrawAxes(CDC& dc, const CRect& area, const CRect& plot, float fMin,
                                 float fMax) {
    // The owner's white would vanish on the white area.
    const COLORREF colour = m_axisColour == kWhite ? kBlack : m_axisColour;
    CPen pen(PS_SOLID, 1, colour);
    CPen* previousPen = dc.SelectObject(&pen);
    (void)dc.MoveTo(plot.left, plot.bottom);
    (void)dc.LineTo(plot.left, plot.top);
    (void)dc.MoveTo(plot.right, plot.bottom);
    (void)dc.LineTo(plot.right, plot.top);
    const int y0 = ForceY(plot, 0.0F, fMin, fMax);
    for (const int y : {plot.bottom, plot.top, y0}) {
        (void)dc.MoveTo(plot.left - 5, y);
        (void)dc.LineTo(plot.right, y);
    }
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF previousText = dc.SetTextColor(colour);
    CFont turned;
    (void)turned.CreateFont(12, 0, 900, 900, FW_THIN, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            "Arial");
    CFont upright;
    (void)upright.CreateFont(14, 0, 0, 0, FW_THIN, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    CFont* previousFont = dc.SelectObject(&turned);
    const std::string top = NoDecimals(fMax);
    // Turned text runs upwards from its start, so the top label starts its own width below
    // plot.top: 24 pixels wide with the top at 10, it starts at 34. The shift is reversed for
    // printing.
    const int printSign = dc.IsPrinting() ? -1 : 1;
    (void)dc.TextOut(area.left, plot.bottom, NoDecimals(fMin));
    (void)dc.TextOut(area.left, y0 + dc.GetTextExtent("0").cx / 2, "0");
    (void)dc.TextOut(area.left, plot.top + printSign * dc.GetTextExtent(top).cx, top);
    dc.SelectObject(&upright);
    // On the scale of the curve columns, 350 * 20 / 100 puts the mark at column 70. It runs up
    // from the zero line with its number below; the negative mark runs down with its number above.
    const int xPositive = plot.left + static_cast<int>(static_cast<float>(plot.Width()) *
                                                       m_positiveTransition / m_speedEnd);
    (void)dc.MoveTo(xPositive, y0);
    (void)dc.LineTo(xPositive, plot.top);
    (void)dc.TextOut(xPositive, y0 + 2, NoDecimals(m_positiveTransition));
    const float negative = std::fabs(m_negativeTransition);
    const int xNegative =
        plot.left + static_cast<int>(static_cast<float>(plot.Width()) * negative / m_speedEnd);
    (void)dc.MoveTo(xNegative, y0);
    (void)dc.LineTo(xNegative, plot.bottom);
    const std::string negativeText = NoDecimals(negative);
    (void)dc.TextOut(xNegative, y0 - dc.GetTextExtent(negativeText).cy, negativeText);
    // The 10 equals kMarginRight, so the strip ends at plot.right and both numbers stand under the
    // ends of the speed axis.
    CRect strip(plot.left, plot.bottom, area.right - 10, area.bottom);
    (void)dc.DrawText("0", &strip, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    (void)dc.DrawText(NoDecimals(m_speedEnd), &strip, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    // Fonts and pen are locals, so the earlier objects must be back in dc before these are
    // destroyed.
    dc.SelectObject(previousFont);
    dc.SetTextColor(previousText);
    dc.SetBkMode(previousMode);
    dc.SelectObject(previousPen);
}
