// The carburation window: the panes of its two rows, their frames, the curve and histogram
// traces, the cursor crosses and readouts, and the mouse.

#include "vehicle/ui/CWnd_Carburazione.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "channels/CIstogramma.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/FontRecord.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CPopupMenu.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "vehicle/CCalcoliCarburazione.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QMenu>

#include <algorithm>
#include <cmath>
#include <limits>

using vehicleui::AlongAxis;
using vehicleui::FormatFixed;
using vehicleui::OffsetPixel;

namespace {

constexpr int kCarbTickLength = 5;
constexpr int kCarbLabelGap = 5;
// Negative because y grows upwards on paper: a step below the axis line lowers the value there,
// while on the screen it raises it.
constexpr int kCarbPrintLabelGap = -10;
constexpr int kCarbAxisFont = 12;
constexpr int kCarbPrintAxisFont = 20;
constexpr int kCarbScaleFont = 15;
constexpr int kCarbCrossArm = 10;
constexpr int kCarbReadoutInset = 3;
constexpr COLORREF kCarbWhite = RGB(255, 255, 255);
constexpr COLORREF kCarbBlack = RGB(0, 0, 0);

// value on a scale from p0 (low) to p1 (high), in floating point, clamped; an empty range or a
// NaN value gives p0.
int CarbScale(double value, double low, double high, int p0, int p1) {
    const double range = high - low;
    // Avoids a division by zero, and keeps an infinite or NaN range out of the pixel arithmetic.
    if (range == 0.0 || !std::isfinite(range)) {
        return p0;
    }
    // p0 may be larger than p1, which is how the vertical axes use it, with the plot's bottom as
    // p0. The value 3000 on a scale of 0 to 12000 between pixels 400 and 0 has the offset -100 and
    // lands at 300.
    return OffsetPixel(p0, (value - low) * (p1 - p0) / range, p0, p1);
}

// An absent channel gives an empty name, which ComposeTitle then leaves out together with its
// separator.
std::string NameOf(const CTLXMisura* channel) {
    return channel != nullptr ? channel->GetName() : std::string();
}

bool IsCurve(CWnd_Carburazione::Pane pane) {
    return pane == CWnd_Carburazione::Pane::LambdaCurve ||
           pane == CWnd_Carburazione::Pane::EgtCurve;
}

// Tells the histograms counted over rpm from those counted over lambda; DrawHistogram picks the
// pen colour by it.
bool IsRpmPane(CWnd_Carburazione::Pane pane) {
    using P = CWnd_Carburazione::Pane;
    return pane == P::RpmHistogram || pane == P::RpmByLambda || pane == P::RpmByEgt ||
           pane == P::RpmByTps || pane == P::RpmByGear;
}

} // namespace

// One axis as the labels and the title need it. A percent axis keeps the name of the channel whose
// samples are counted, with "%" as its unit.
struct CWnd_Carburazione::SAxis {
    float min = 0.0F;
    float max = 0.0F;
    std::string unit;
    std::string name;
};

// A pane's axes for a calculator, and the histogram its trace reads (none for a curve).
struct CWnd_Carburazione::SAxes {
    SAxis horizontal;
    SAxis vertical;
    const CIstogramma* histogram = nullptr;
    bool percent = false; // the share of samples per bin instead of the row maximum
    // For a curve the two axes above are already exchanged when this is set. For a histogram they
    // stay in place, and the flag only turns round the channel names in the title.
    bool swapped = false;
};

// What the panes of one drawing pass share. It refers to the device context without owning it but
// does own the fonts, so a font has to be deselected before this object goes; DrawFrame puts the
// old one back for that reason.
struct CWnd_Carburazione::SPaint {
    SPaint(CDC& context, bool onPaper) : dc(context), print(onPaper) {}
    CDC& dc;
    bool print = false;
    COLORREF grid = kCarbBlack;
    CFont vertical;
    CFont title;
    CFont scale;
};

CWnd_Carburazione::CWnd_Carburazione(QWidget* parent)
    : CVehiclePlotWindow(parent),
      m_histogramText(lang::Text("MisIstogramma", "MSG_TABLE", "MSG_HISTO")),
      m_curveText(lang::Text("", "MSG_TABLE", "MSG_XYCURVE")) {}

CWnd_Carburazione::~CWnd_Carburazione() = default;

// --- Layout --------------------------------------------------------------------------------------

std::vector<CWnd_Carburazione::SPane> CWnd_Carburazione::LayoutPanes(const CRect& r,
                                                                     const SShown& s) {
    std::vector<SPane> panes;
    // With neither channel in use nothing is laid out, not even the rpm histograms.
    if (!s.usesLambda && !s.usesEgt) {
        return panes;
    }
    const bool curves = s.lambdaCurve || s.egtCurve;
    const bool histograms = s.rpmHistograms || s.lambdaHistograms;
    // One or two rows: when only curves or only histograms are switched on, their single row gets
    // the full height.
    const int rows = (curves ? 1 : 0) + (histograms ? 1 : 0);
    if (rows == 0) {
        return panes;
    }
    if (curves) {
        std::vector<Pane> row;
        if (s.usesLambda && s.lambdaCurve) {
            row.push_back(Pane::LambdaCurve);
        }
        if (s.usesEgt && s.egtCurve) {
            row.push_back(Pane::EgtCurve);
        }
        const int n = static_cast<int>(row.size());
        for (int i = 0; i < n; ++i) {
            panes.push_back({row[static_cast<std::size_t>(i)], GridCell(n, rows, r, i, 0)});
        }
    }
    if (histograms) {
        std::vector<Pane> row;
        if (s.rpmHistograms) {
            const std::size_t before = row.size();
            const std::pair<bool, Pane> options[] = {{s.rpmAddLambda, Pane::RpmByLambda},
                                                     {s.rpmAddEgt, Pane::RpmByEgt},
                                                     {s.rpmAddTps, Pane::RpmByTps},
                                                     {s.rpmAddGear, Pane::RpmByGear}};
            for (const auto& [on, pane] : options) {
                if (on) {
                    row.push_back(pane);
                }
            }
            // The plain share histogram stands in only when no second channel was chosen for the
            // rpm histograms.
            if (row.size() == before) {
                row.push_back(Pane::RpmHistogram);
            }
        }
        if (s.lambdaHistograms) {
            // The rpm panes may already be in this row, so the count is taken anew. With two rpm
            // panes present before is 2, and if no lambda option is on the size is still 2, so the
            // plain lambda histogram is added as the third pane.
            const std::size_t before = row.size();
            const std::pair<bool, Pane> options[] = {{s.lambdaAddEgt, Pane::LambdaByEgt},
                                                     {s.lambdaAddTps, Pane::LambdaByTps},
                                                     {s.lambdaAddGear, Pane::LambdaByGear}};
            for (const auto& [on, pane] : options) {
                if (on) {
                    row.push_back(pane);
                }
            }
            if (row.size() == before) {
                row.push_back(Pane::LambdaHistogram);
            }
        }
        const int n = static_cast<int>(row.size());
        for (int i = 0; i < n; ++i) {
            // The row index rows - 1 is 0 when the histograms stand alone and 1 when they lie
            // under the curves.
            panes.push_back({row[static_cast<std::size_t>(i)], GridCell(n, rows, r, i, rows - 1)});
        }
    }
    return panes;
}

// The area inside a pane's margins, where traces and grid go. Frame, traces and cursor all derive
// it from here, so they agree on the scale's end pixels. On paper y grows upwards, which makes
// bottom - top negative and selects the print margin for the vertical direction; the horizontal
// margin is the same in both cases.
CRect CWnd_Carburazione::PlotOf(const CRect& pane) {
    const int t = pane.bottom - pane.top > 0 ? kMargin : kPrintMargin;
    return {pane.left + kMargin, pane.top + t, pane.right - kMargin, pane.bottom - t};
}

// Joins the parts that are present. "Histogram", "RPM", "Lambda" with the units "%" and "rpm" give
// "Histogram - RPM/Lambda [%/rpm]", the vertical unit first. An empty first name drops the slash,
// and the brackets vanish only if both units are empty.
std::string CWnd_Carburazione::ComposeTitle(const std::string& text, const std::string& first,
                                            const std::string& second,
                                            const std::string& verticalUnit,
                                            const std::string& horizontalUnit) {
    std::string title = text;
    if (!first.empty() || !second.empty()) {
        if (!title.empty()) {
            title += " - ";
        }
        title += first;
        if (!second.empty()) {
            title += (first.empty() ? "" : "/") + second;
        }
    }
    if (!verticalUnit.empty() || !horizontalUnit.empty()) {
        title += " [" + verticalUnit + "/" + horizontalUnit + "]";
    }
    return title;
}

float CWnd_Carburazione::PercentScaleTop(float maxPercent) {
    const double top = 5.0 * (std::trunc(static_cast<double>(maxPercent) / 5.0) + 1.0);
    return std::isfinite(top) && top > 0.0 ? static_cast<float>(top) : 5.0F;
}

// --- Data ----------------------------------------------------------------------------------------

int CWnd_Carburazione::SetData(ILayout* layout, ISalvaDatiCarburazione* settings,
                               std::span<CCalcoliCarburazione* const> calculators) {
    // Only pointers are kept here. The layout, the settings and the calculators have to stay alive
    // until the next SetData replaces them or the window stops drawing.
    m_layout = layout;
    m_settings = settings;
    m_calculators.assign(calculators.begin(), calculators.end());
    m_lineWidth = settings != nullptr ? std::max(settings->GetSpessoreLinea(), 0) : 1;
    // The old rectangles belong to the old data. Emptying them keeps the mouse and the cursor from
    // using them until the next drawing lays the panes out again.
    m_panes.clear();
    m_lambdaPane = CRect();
    m_egtPane = CRect();
    DiscardCache();
    return 1;
}

CWnd_Carburazione::SShown CWnd_Carburazione::ShownOf() const {
    SShown s;
    if (m_settings == nullptr || m_calculators.empty() || m_calculators.front() == nullptr) {
        return s;
    }
    ISalvaDatiCarburazione& c = *m_settings;
    s.lambdaCurve = c.GetShow_LR_curve();
    s.egtCurve = c.GetShow_ER_curve();
    s.rpmHistograms = c.GetShow_R_histo();
    s.lambdaHistograms = c.GetShow_L_histo();
    s.rpmAddLambda = c.GetGet_R_AddLambda();
    s.rpmAddEgt = c.GetGet_R_AddEGT();
    s.rpmAddTps = c.GetGet_R_AddTPS();
    s.rpmAddGear = c.GetGet_R_Gear();
    s.lambdaAddEgt = c.GetGet_L_AddEGT();
    s.lambdaAddTps = c.GetGet_L_AddTPS();
    s.lambdaAddGear = c.GetGet_L_Gear();
    // The first calculator speaks for all of them on which channels are in use, so the layout has
    // one set of panes however many calculators are overlaid.
    s.usesLambda = m_calculators.front()->m_useLambda != 0;
    s.usesEgt = m_calculators.front()->m_useEgt != 0;
    return s;
}

// Built anew for each calculator, because ranges, channel names and histograms are its own. Frame,
// trace and cursor all take their scale from here, which is what keeps them in line with each
// other.
CWnd_Carburazione::SAxes CWnd_Carburazione::AxesOf(Pane pane, const CCalcoliCarburazione& c) const {
    const CCalcoliCarburazione::SUnitTexts& units = CCalcoliCarburazione::GetUnitTexts();
    const SAxis rpm{c.m_rpmRange.minimum, c.m_rpmRange.maximum, units.rpm, NameOf(c.m_rpmChannel)};
    const SAxis lambda{c.m_lambdaRange.minimum, c.m_lambdaRange.maximum, units.lambda,
                       NameOf(c.m_lambdaChannel)};
    const SAxis egt{c.m_egtRange.minimum, c.m_egtRange.maximum, units.egt, NameOf(c.m_egtChannel)};
    const SAxis tps{c.m_tpsRange.minimum, c.m_tpsRange.maximum, units.tps, NameOf(c.m_tpsChannel)};
    const SAxis gear{c.m_gearRange.minimum, c.m_gearRange.maximum, units.gear,
                     NameOf(c.m_gearChannel)};
    // Makes the vertical axis of a share histogram, from 0 to a rounded top above the fullest bin.
    // If the fullest bin holds 12.3 percent the axis ends at 15; without a histogram the peak
    // counts as 0 and the axis ends at 5.
    const auto percentOf = [](const SAxis& of, const CIstogramma* h) {
        float top = 0.0F;
        for (int i = 0; h != nullptr && i < CCalcoliCarburazione::kBins; ++i) {
            top = std::max(top, h->GetBinPercent(i));
        }
        return SAxis{0.0F, PercentScaleTop(top), "%", of.name};
    };
    // Without settings nothing is swapped.
    const bool lrSwap = m_settings != nullptr && m_settings->GetGet_LR_swap();
    const bool erSwap = m_settings != nullptr && m_settings->GetGet_ER_swap();
    const bool rSwap = m_settings != nullptr && m_settings->GetGet_R_swap();
    const bool lSwap = m_settings != nullptr && m_settings->GetGet_L_swap();
    SAxes a;
    switch (pane) {
    case Pane::LambdaCurve:
        a = {rpm, lambda, nullptr, false, lrSwap};
        break;
    case Pane::EgtCurve:
        a = {rpm, egt, nullptr, false, erSwap};
        break;
    case Pane::RpmHistogram:
        a = {rpm, percentOf(rpm, c.m_rpmHistogram.get()), c.m_rpmHistogram.get(), true, rSwap};
        break;
    case Pane::RpmByLambda:
        a = {rpm, lambda, c.m_lambdaByRpm.get(), false, rSwap};
        break;
    case Pane::RpmByEgt:
        a = {rpm, egt, c.m_egtByRpm.get(), false, rSwap};
        break;
    case Pane::RpmByTps:
        a = {rpm, tps, c.m_tpsByRpm.get(), false, rSwap};
        break;
    case Pane::RpmByGear:
        a = {rpm, gear, c.m_gearByRpm.get(), false, rSwap};
        break;
    case Pane::LambdaHistogram:
        a = {lambda, percentOf(lambda, c.m_lambdaHistogram.get()), c.m_lambdaHistogram.get(), true,
             lSwap};
        break;
    case Pane::LambdaByEgt:
        a = {lambda, egt, c.m_egtByLambda.get(), false, lSwap};
        break;
    case Pane::LambdaByTps:
        a = {lambda, tps, c.m_tpsByLambda.get(), false, lSwap};
        break;
    case Pane::LambdaByGear:
        a = {lambda, gear, c.m_gearByLambda.get(), false, lSwap};
        break;
    }
    // The swapped curves draw their axes, their trace and their cursor the other way round.
    if (IsCurve(pane) && a.swapped) {
        std::swap(a.horizontal, a.vertical);
    }
    return a;
}

// Names come from the first calculator only, so overlaid calculators share one title.
std::string CWnd_Carburazione::PaneTitle(Pane pane) const {
    if (m_calculators.empty() || m_calculators.front() == nullptr) {
        return std::string();
    }
    const SAxes a = AxesOf(pane, *m_calculators.front());
    if (IsCurve(pane)) {
        // The vertical channel first: a swapped curve has its axes exchanged already.
        return ComposeTitle(m_curveText, a.vertical.name, a.horizontal.name, a.vertical.unit,
                            a.horizontal.unit);
    }
    if (a.percent) {
        return ComposeTitle(m_histogramText, a.horizontal.name, std::string(), a.vertical.unit,
                            a.horizontal.unit);
    }
    const std::string& first = a.swapped ? a.vertical.name : a.horizontal.name;
    const std::string& second = a.swapped ? a.horizontal.name : a.vertical.name;
    return ComposeTitle(m_histogramText, first, second, a.vertical.unit, a.horizontal.unit);
}

// --- Drawing -------------------------------------------------------------------------------------

void CWnd_Carburazione::DrawCache(CDC& dc, const CRect& client) {
    DrawPanes(dc, client);
}

COLORREF CWnd_Carburazione::ScreenBackground() const {
    return m_layout != nullptr ? m_layout->GetColoreSfondoV() : kCarbWhite;
}

// Besides drawing, this records where the panes lie; the cursor and the left button read those
// rectangles later. They are emptied first, so a drawing that stops early leaves no pane behind to
// hit.
void CWnd_Carburazione::DrawPanes(CDC& dc, const CRect& rect) {
    m_panes.clear();
    m_lambdaPane = CRect();
    m_egtPane = CRect();
    if (m_layout == nullptr || m_calculators.empty() || m_calculators.front() == nullptr ||
        m_calculators.front()->m_segment == nullptr) {
        return;
    }
    m_panes = LayoutPanes(rect, ShownOf());
    for (const SPane& p : m_panes) {
        if (p.pane == Pane::LambdaCurve) {
            m_lambdaPane = p.rect;
        } else if (p.pane == Pane::EgtCurve) {
            m_egtPane = p.rect;
        }
    }
    // Paper is recognised by the rectangle, not by the device context. The flag then sets the font
    // sizes, the label offsets and the direction of the vertical text.
    const bool print = vehicleui::IsPrintRect(rect);
    SPaint paint(dc, print);
    paint.grid = m_layout->GetColoreGrigliaV();
    // The turn of the vertical font changes its sign on paper, in step with the y axis that runs
    // the other way there.
    vehicleui::MakeArial(paint.vertical, print ? kCarbPrintAxisFont : kCarbAxisFont, FW_THIN,
                         print ? -900 : 900);
    vehicleui::MakeArial(paint.title, print ? kCarbPrintAxisFont : kCarbAxisFont, FW_THIN);
    vehicleui::MakeArial(paint.scale, kCarbScaleFont, FW_NORMAL);
    // Text colour and background mode are set once for all panes, and the restore after the loop
    // gives the caller its own back.
    const int saved = dc.SaveDC();
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextColor(paint.grid);
    for (const SPane& p : m_panes) {
        DrawPane(paint, p);
    }
    (void)dc.RestoreDC(saved);
}

// The mapping mode has to be set before anything is drawn, as the rectangle is in its units of a
// tenth of a millimetre with y growing upwards.
void CWnd_Carburazione::PrintPanes(CDC& dc, const CRect& rect) {
    (void)dc.SetMapMode(MM_LOMETRIC);
    dc.FillSolidRect(rect, m_layout != nullptr ? m_layout->GetColoreSfondoP() : kCarbWhite);
    // The screen's panes stay those of its cache.
    const std::vector<SPane> panes = m_panes;
    const CRect lambda = m_lambdaPane;
    const CRect egt = m_egtPane;
    DrawPanes(dc, rect);
    // DrawPanes has just stored the paper's rectangles in the members. Left there, they would make
    // the next click or cursor drawing on the screen use paper coordinates.
    m_panes = panes;
    m_lambdaPane = lambda;
    m_egtPane = egt;
}

// Lays the calculators over each other in one plot. The frame is drawn inside the loop because
// each calculator brings its own axis ranges, while the title is the same for all. A null
// calculator is passed over.
void CWnd_Carburazione::DrawPane(SPaint& paint, const SPane& pane) {
    const CRect plot = PlotOf(pane.rect);
    const std::string title = PaneTitle(pane.pane);
    for (const CCalcoliCarburazione* c : m_calculators) {
        if (c == nullptr) {
            continue;
        }
        const SAxes axes = AxesOf(pane.pane, *c);
        DrawFrame(paint, pane.rect, axes, title);
        if (IsCurve(pane.pane)) {
            DrawCurve(paint, plot, *c, pane.pane);
        } else {
            DrawHistogram(paint, plot, *c, pane.pane, axes);
        }
    }
}

void CWnd_Carburazione::DrawFrame(SPaint& paint, const CRect& pane, const SAxes& axes,
                                  const std::string& title) {
    CDC& dc = paint.dc;
    const CRect plot = PlotOf(pane);
    // The pane's margins serve as three bands around the plot: left for the vertical axis, below
    // for the horizontal one, above for the title.
    const CRect vertical(pane.left, plot.top, plot.left, plot.bottom);
    const CRect horizontal(plot.left, plot.bottom, plot.right, pane.bottom);
    const CRect titleBand(plot.left, pane.top, plot.right, plot.top);
    CPen pen(PS_SOLID, 0, paint.grid);
    // The pen is a local object, so the old one must be selected again before the method returns.
    CPen* oldPen = dc.SelectObject(&pen);
    // Vertical axis: its line, 5 ticks, three values.
    (void)dc.MoveTo(vertical.right, vertical.bottom);
    (void)dc.LineTo(vertical.right, vertical.top);
    for (int k = 0; k < 5; ++k) {
        // Multiplying before dividing spreads the rounding and lets the last tick meet the top
        // exactly: a height of 402 gives the offsets 0, 100, 201, 301 and 402. It also works on
        // paper, where the height is negative.
        const int y = vertical.bottom - k * (vertical.bottom - vertical.top) / 4;
        (void)dc.MoveTo(vertical.right, y);
        (void)dc.LineTo(vertical.right - kCarbTickLength, y);
    }
    CFont* oldFont = dc.SelectObject(&paint.vertical);
    const SAxis& v = axes.vertical;
    vehicleui::DrawRotatedLabel(dc, vertical, vertical.bottom, FormatFixed(v.min, 0) + " " + v.unit,
                                AlongAxis::FromBottom, paint.print);
    // The sum is taken in double, so that two large float limits cannot overflow before they are
    // halved.
    vehicleui::DrawRotatedLabel(
        dc, vertical, (vertical.top + vertical.bottom) / 2,
        FormatFixed((static_cast<double>(v.min) + static_cast<double>(v.max)) / 2.0, 0),
        AlongAxis::Centred, paint.print);
    vehicleui::DrawRotatedLabel(dc, vertical, vertical.top, FormatFixed(v.max, 0), AlongAxis::ToTop,
                                paint.print);
    // Horizontal axis: 8 values with their grid lines.
    (void)dc.SelectObject(&paint.scale);
    const SAxis& h = axes.horizontal;
    const double range = static_cast<double>(h.max) - static_cast<double>(h.min);
    const int labelY = horizontal.top + (paint.print ? kCarbPrintLabelGap : kCarbLabelGap);
    // Eight values span seven equal steps: a range of 0 to 14000 is labelled 0, 2000, 4000 and so
    // on up to 14000. Only the first carries the unit.
    for (int k = 0; k <= 7; ++k) {
        const double value = static_cast<double>(h.min) + range * k / 7.0;
        const int x = OffsetPixel(horizontal.left, (horizontal.right - horizontal.left) * k / 7.0,
                                  horizontal.left, horizontal.right);
        const std::string text =
            k == 0 ? FormatFixed(value, 0) + " " + h.unit : FormatFixed(value, 0);
        // Centres the text under its grid line but holds it right of the vertical axis band. With
        // the axis at 60 and a text 40 wide, the first label would start at 40 and is moved to 60.
        const int left = std::max(x - std::abs(dc.GetTextExtent(text).cx) / 2, horizontal.left);
        (void)dc.TextOut(left, labelY, text);
        (void)dc.MoveTo(x, horizontal.top);
        (void)dc.LineTo(x, plot.top);
    }
    // Title.
    (void)dc.SelectObject(&paint.title);
    // DrawText takes a rectangle it may write to, so it gets a copy of the constant band.
    CRect band = titleBand;
    (void)dc.DrawText(title, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    (void)dc.SelectObject(oldFont);
    // Grid: 5 horizontal lines and the two sides.
    for (int k = 0; k < 5; ++k) {
        const int y = plot.bottom - k * (plot.bottom - plot.top) / 4;
        (void)dc.MoveTo(plot.left, y);
        (void)dc.LineTo(plot.right, y);
    }
    (void)dc.MoveTo(plot.left, plot.bottom);
    (void)dc.LineTo(plot.left, plot.top);
    (void)dc.MoveTo(plot.right, plot.bottom);
    (void)dc.LineTo(plot.right, plot.top);
    (void)dc.SelectObject(oldPen);
}

// Plots one channel against another by sweeping time. Each pixel column of the plot stands for a
// moment of the segment, and the two channel values at that moment give one point. A plot from 60
// to 460 therefore yields at most 401 points, however many samples there are, joined in the order
// of time.
void CWnd_Carburazione::DrawCurve(SPaint& paint, const CRect& plot, const CCalcoliCarburazione& c,
                                  Pane pane) {
    if (c.m_segment == nullptr || !c.HasSeries()) {
        return;
    }
    const SAxes axes = AxesOf(pane, c);
    const vehicle::Series& second = pane == Pane::LambdaCurve ? c.m_lambda : c.m_egt;
    const vehicle::Series& across = axes.swapped ? second : c.m_rpm;
    const vehicle::Series& up = axes.swapped ? c.m_rpm : second;
    // The limit is the end of the whole test, not that of the segment.
    const std::uint32_t end = c.m_segment->GetTest().GetTotalTime();
    std::vector<CPoint> points;
    points.reserve(static_cast<std::size_t>(std::max(plot.right - plot.left + 1, 0)));
    for (int x = plot.left; x <= plot.right; ++x) {
        std::uint32_t t = 0;
        // Columns that map to no time, or to one past the test's end, add no point; the line then
        // joins the neighbours directly.
        if (!c.m_segment->PositionToTime(t, plot.left, plot.right, x) || t > end) {
            continue;
        }
        // Here x has done its work as a measure of time: the point's own position comes from the
        // channel value alone.
        points.emplace_back(CarbScale(c.ValueAtTime(across, t), axes.horizontal.min,
                                      axes.horizontal.max, plot.left, plot.right),
                            CarbScale(c.ValueAtTime(up, t), axes.vertical.min, axes.vertical.max,
                                      plot.bottom, plot.top));
    }
    if (points.empty()) {
        return;
    }
    CDC& dc = paint.dc;
    CPen pen(PS_INSIDEFRAME, m_lineWidth,
             pane == Pane::LambdaCurve ? c.m_rpmColour : c.m_lambdaColour);
    CPen* oldPen = dc.SelectObject(&pen);
    (void)dc.Polyline(points.data(), static_cast<int>(points.size()));
    (void)dc.SelectObject(oldPen);
}

void CWnd_Carburazione::DrawHistogram(SPaint& paint, const CRect& plot,
                                      const CCalcoliCarburazione& c, Pane pane, const SAxes& axes) {
    if (axes.histogram == nullptr) {
        return;
    }
    const int width = plot.right - plot.left;
    std::vector<CPoint> points;
    // The histogram is drawn as a line through its bins, not as bars. Point i lies at i steps from
    // the left edge, so the last point stops one step short of the right edge.
    for (int i = 0; i < kHistogramPoints; ++i) {
        // This choice has to follow the flag that AxesOf set along with the vertical axis: shares
        // are read against the percent scale, row maxima against the second channel's range.
        const float value =
            axes.percent ? axes.histogram->GetBinPercent(i) : axes.histogram->GetRowMax(i);
        points.emplace_back(
            OffsetPixel(plot.left, static_cast<double>(i) * width / kHistogramPoints, plot.left,
                        plot.right - 1),
            CarbScale(value, axes.vertical.min, axes.vertical.max, plot.bottom, plot.top));
    }
    CDC& dc = paint.dc;
    CPen pen(PS_INSIDEFRAME, m_lineWidth, IsRpmPane(pane) ? c.m_rpmColour : c.m_lambdaColour);
    CPen* oldPen = dc.SelectObject(&pen);
    (void)dc.Polyline(points.data(), static_cast<int>(points.size()));
    (void)dc.SelectObject(oldPen);
}

// --- Cursor --------------------------------------------------------------------------------------

void CWnd_Carburazione::DrawOverlay(CDC& dc, const CRect& /*client*/) {
    DrawCursor(dc);
}

// The cursor goes over the finished panes, using the rectangles the last DrawPanes stored. It is
// left out when printing, and when the document has no segment.
void CWnd_Carburazione::DrawCursor(CDC& dc) {
    const IAnalysisViewDocument* document = GetDocument();
    if (dc.IsPrinting() || m_calculators.empty() || m_settings == nullptr || document == nullptr ||
        document->GetSegmentCount() == 0) {
        return;
    }
    // Both conditions count: the setting may have been switched off since the panes were laid out,
    // and the rectangle is empty if the curve got no pane.
    if (m_settings->GetShow_LR_curve() && m_lambdaPane.Width() > 0) {
        DrawCursorIn(dc, m_lambdaPane, Pane::LambdaCurve);
    }
    if (m_settings->GetShow_ER_curve() && m_egtPane.Width() > 0) {
        DrawCursorIn(dc, m_egtPane, Pane::EgtCurve);
    }
}

// Draws a cross for each calculator and gathers their values into one text, which is written once
// after the loop.
void CWnd_Carburazione::DrawCursorIn(CDC& dc, const CRect& pane, Pane which) {
    const CRect plot = PlotOf(pane);
    const COLORREF colour = m_layout != nullptr ? m_layout->GetColoreCursoreV() : kCarbBlack;
    CPen pen(PS_SOLID, 2, colour);
    CPen* oldPen = dc.SelectObject(&pen);
    std::string readout;
    int lastX = plot.left;
    for (const CCalcoliCarburazione* c : m_calculators) {
        if (c == nullptr || c->m_segment == nullptr || !c->HasSeries()) {
            break;
        }
        // Each calculator's cross stands at its own segment's cursor.
        const std::uint32_t t = c->m_segment->GetCursorTime();
        const CTLXMisura* second =
            which == Pane::LambdaCurve ? c->m_lambdaChannel : c->m_egtChannel;
        // The same exchange of axes and channels as in DrawCurve, needed for the cross to lie on
        // the trace.
        const SAxes axes = AxesOf(which, *c);
        const CTLXMisura* across = axes.swapped ? second : c->m_rpmChannel;
        const CTLXMisura* up = axes.swapped ? c->m_rpmChannel : second;
        // NaN stands for a channel that is absent; CarbScale turns it into the low end of the
        // axis, so the cross still has a position.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float hv = across != nullptr ? across->GetValueAtTime(t) : nan;
        const float vv = up != nullptr ? up->GetValueAtTime(t) : nan;
        const int x =
            CarbScale(hv, axes.horizontal.min, axes.horizontal.max, plot.left, plot.right);
        const int y = CarbScale(vv, axes.vertical.min, axes.vertical.max, plot.bottom, plot.top);
        (void)dc.MoveTo(x, y);
        (void)dc.LineTo(x - kCarbCrossArm, y);
        (void)dc.MoveTo(x, y);
        (void)dc.LineTo(x + kCarbCrossArm, y);
        (void)dc.MoveTo(x, y);
        (void)dc.LineTo(x, y - kCarbCrossArm);
        (void)dc.MoveTo(x, y);
        (void)dc.LineTo(x, y + kCarbCrossArm);
        // After the loop this holds the cross drawn last, which alone decides the side of the
        // read-out.
        lastX = x;
        const auto line = [&readout](const CTLXMisura* channel) {
            if (channel != nullptr) {
                readout += channel->GetName() + " " + channel->GetValueText() + "\n";
            } else {
                // An absent channel still takes a line, so each calculator fills two lines and the
                // values keep their places.
                readout += "\n";
            }
        };
        line(across);
        line(up);
    }
    (void)dc.SelectObject(oldPen);
    if (readout.empty()) {
        return;
    }
    // The text goes to the side away from the cross. In a pane from 0 to 400 a cross at 100 lies
    // in the left half, so the read-out is aligned to the right.
    const bool leftHalf = lastX < (pane.left + pane.right) / 2;
    CRect box(pane.left + kCarbReadoutInset, pane.top + kCarbReadoutInset,
              pane.right - kCarbReadoutInset, pane.bottom);
    // Font, colour and mode are kept here because the calling context is used on after this, and
    // they are put back in reverse order.
    CGdiObject* oldFont = dc.SelectStockObject(ANSI_VAR_FONT);
    const COLORREF oldColour = dc.SetTextColor(colour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    (void)dc.DrawText(readout, &box, (leftHalf ? DT_RIGHT : DT_LEFT) | DT_NOCLIP);
    (void)dc.SetBkMode(oldMode);
    (void)dc.SetTextColor(oldColour);
    (void)dc.SelectObject(oldFont);
}

// --- Mouse ---------------------------------------------------------------------------------------

void CWnd_Carburazione::OnRButtonDown(CPoint point) {
    CPopupMenu menu({{static_cast<int>(cmd::kSettings), "Settings"}});
    (void)__LANG_FillMenuI(1, menu.GetMenu(), "IDENTIFIED_MENU", 10);
    // The popup is placed in screen coordinates, while the click arrives in those of the window.
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    // The choice goes to the view, which opens its settings.
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), parentWidget());
}

void CWnd_Carburazione::OnLButtonDown(CPoint point) {
    if (m_lambdaPane.Width() <= 0) {
        return;
    }
    IAnalysisViewDocument* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    // The whole pane reacts, its axis margins included, and the document receives the very
    // rectangle the point was tested against. Histogram panes start no drag, as they have no time
    // to move along.
    if (m_lambdaPane.PtInRect(point)) {
        document->BeginCursorDrag(point, m_lambdaPane);
    } else if (m_egtPane.PtInRect(point)) {
        document->BeginCursorDrag(point, m_egtPane);
    }
}
