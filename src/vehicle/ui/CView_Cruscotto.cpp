// The dashboard view: creation, the placeholders of its form, settings, document hints,
// activation, the settings command, the context menu and printing.

#include "vehicle/ui/CView_Cruscotto.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "channels/CUnitPreferences.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CImageDC.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CRuntimeDlg.h"
#include "platform/ui/MousePoint.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiCruscotto.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The function the runtime class uses to make the view. If Create fails the view is deleted here
// and the caller gets null; otherwise the caller receives the created view.
QWidget* CreateDashboardView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_Cruscotto(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// Static storage keeps the address that RuntimeClass returns valid for the whole run.
const CRuntimeClass kDashboardRuntimeClass{CView_Cruscotto::kClassName, &CreateDashboardView};

// The placeholders of form 277 in dialog units: id, x, y, width, height, hidden.
struct SPlaceholder {
    int id;
    int x;
    int y;
    int cx;
    int cy;
    // A hidden place still has its geometry, so GetPlaceholderRect works for it just as for a
    // visible one.
    bool hidden;
};
constexpr SPlaceholder kPlaceholders[] = {
    {CView_Cruscotto::kRpmBoxId, 8, 7, 126, 116, true},
    {CView_Cruscotto::kSpeedBoxId, 147, 7, 126, 116, true},
    {CView_Cruscotto::kSteerBoxId, 91, 120, 101, 90, true},
    {CView_Cruscotto::kBrakeBarId, 38, 123, 29, 80, false},
    {CView_Cruscotto::kThrottleBarId, 212, 123, 29, 80, false},
    {CView_Cruscotto::kLampPlaceId, 119, 7, 20, 20, true},
    {CView_Cruscotto::kGearPlaceId, 129, 102, 20, 20, true},
};

// The dialog font's base units, as the run-time dialog builder measures them.
CSize DialogUnits() {
    // The size is given in tenths of a point, so 80 asks for an 8 point font. If it cannot be
    // created, 6 by 13 pixels serve as the base units.
    CFont font;
    if (!font.CreatePointFont(80, "MS Shell Dlg")) {
        return {6, 13};
    }
    // Declared after the font, so it is destroyed before it and the selected font outlives the
    // context.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&font);
    return platform::DialogBaseUnits(measure);
}

// A measure's display scale for the channel's unit, as integers.
int TruncatedScale(float value) {
    // NaN has to be sorted out first: clamp lets it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // Both bounds fit a 32-bit integer, so the conversion is defined for infinities too. The
    // fraction is cut towards zero: 3.9 gives 3, -3.9 gives -3, and 5e9 gives 2000000000.
    return static_cast<int>(std::clamp(value, -2.0e9F, 2.0e9F));
}

} // namespace

CView_Cruscotto::CView_Cruscotto(IProfile* profile, QWidget* parent)
    : CViewBase(false, true, profile, parent) {
    // The dashboard covers its whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    CreatePlaceholders();
    // The command is greyed out under the same conditions that make OnSettings return. OnSettings
    // repeats the tests because the context menu calls it directly, without passing through this
    // handler.
    AddUpdate(cmd::kSettings, [this](platform::CCmdUI& ui) {
        const IAnalysisViewDocument* document = GetViewDocument();
        ui.Enable(document != nullptr && !document->IsAnimationRunning() && HasSegment() &&
                  m_pSettings != nullptr);
    });
}

CView_Cruscotto::~CView_Cruscotto() = default;

const CRuntimeClass* CView_Cruscotto::RuntimeClass() {
    return &kDashboardRuntimeClass;
}

const std::vector<SMenuEntry>& CView_Cruscotto::MenuEntries() {
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<SMenuEntry> entries = {{static_cast<int>(cmd::kSettings), "Settings"}};
    return entries;
}

// --- Creation and placeholders ------------------------------------------------------------------

void CView_Cruscotto::CreatePlaceholders() {
    // The units are measured once for all places, so the whole form is mapped with the same scale.
    const CSize units = DialogUnits();
    for (const SPlaceholder& p : kPlaceholders) {
        auto* place = new QWidget(this);
        SetDlgCtrlID(place, p.id);
        // Both corners are mapped and the size is taken from the result. With a base width of 6
        // pixels, four horizontal units make 6 pixels: the rpm box from 8 to 134 becomes 12 to
        // 201, a width of 189.
        const CRect r = platform::MapDialogUnits(CRect(p.x, p.y, p.x + p.cx, p.y + p.cy), units);
        place->setGeometry(r.left, r.top, r.Width(), r.Height());
        // Places only: the view draws the instruments, the clicks are the view's.
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
        place->setVisible(!p.hidden);
    }
}

// Searches the direct children only and returns the first with the id, or null. Children that are
// not widgets are passed over by the cast.
QWidget* CView_Cruscotto::Placeholder(int id) const {
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && GetDlgCtrlID(w) == id) {
            return w;
        }
    }
    return nullptr;
}

CRect CView_Cruscotto::GetPlaceholderRect(int id) const {
    const QWidget* w = Placeholder(id);
    if (w == nullptr) {
        return {};
    }
    const QRect g = w->geometry();
    // The right and bottom edges are computed because QRect::right() is left + width - 1. With
    // left 12 and width 189 the CRect needs 201, where QRect::right() would give 200.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int CView_Cruscotto::OnCreate(CCreateContext* context) {
    // The base's failure code is passed on unchanged, and the view's own layout follows only after
    // a successful creation.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    LayoutChildren();
    return 0;
}

// OnSize and OnInitialUpdate call this after the base's version, so the two controls are hidden
// again should the base have shown them. Either may still be null.
void CView_Cruscotto::LayoutChildren() {
    // No tests tabs and no Settings button: the main toolbar's Settings opens the dialog.
    if (m_tabs != nullptr) {
        m_tabs->hide();
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->hide();
    }
}

// The dashboard keeps its settings with the layout window, not with each test. It therefore adds
// no pages, creates no test record and has nothing to apply to one.
void CView_Cruscotto::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_Cruscotto::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_Cruscotto::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

// The argument is ignored because there are no computed curves to renew; a repaint is enough.
// m_invalidations counts the repaints requested here and after applied settings.
void CView_Cruscotto::Recompute(int /*what*/) {
    ++m_invalidations;
    ::Invalidate(this, true);
}

void CView_Cruscotto::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

void CView_Cruscotto::OnPrepareDC(CDC* dc, PrintInfo* info) {
    // CView is called directly, passing over CViewBase, whose mapping would not suit this view.
    CView::OnPrepareDC(dc, info);
    // The placeholders' pixels, not the base's 0.1 mm.
    if (dc != nullptr) {
        // In MM_TEXT one unit is one pixel and y grows downwards, as in the widget geometry.
        dc->SetMapMode(MM_TEXT);
    }
}

void CView_Cruscotto::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    ReadSettings();
    LayoutChildren();
}

// Window and settings are looked up together and become null together when there is no frame.
// Neither is owned, so they are fetched again at a resize, at the first update, after applied
// settings and before the dialog.
void CView_Cruscotto::ReadSettings() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_window != nullptr ? m_window->GetSettingsCruscotto() : nullptr;
}

// --- The instruments' channels --------------------------------------------------------------------

bool CView_Cruscotto::HasSegment() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    return document != nullptr && document->GetSegmentCount() > 0 &&
           document->GetSegment(0) != nullptr;
}

// Null means either that the instrument is switched off or that it has no measure; Read treats
// both alike.
IMisura* CView_Cruscotto::ShownMeasure(Instrument instrument) const {
    ISalvaDatiCruscotto* s = m_pSettings;
    if (s == nullptr) {
        return nullptr;
    }
    switch (instrument) {
    case Instrument::Rpm:
        return s->GetShowRpm() ? s->GetMisuraRPM() : nullptr;
    case Instrument::Gear:
        return s->GetShowGear() ? s->GetMisuraGear() : nullptr;
    case Instrument::Speed:
        return s->GetShowVel() ? s->GetMisuraSpeed() : nullptr;
    case Instrument::Brake:
        return s->GetShowFreno() ? s->GetMisuraBrake() : nullptr;
    case Instrument::Throttle:
        return s->GetShowAcc() ? s->GetMisuraThrottle() : nullptr;
    case Instrument::Steer:
        return s->GetShowVolante() ? s->GetMisuraSteer() : nullptr;
    }
    // Reached only by a value that is none of the listed instruments.
    return nullptr;
}

CView_Cruscotto::SReading CView_Cruscotto::Read(Instrument instrument) const {
    SReading reading;
    // The measure is set before the segment is looked at, so a reading may have a measure but no
    // channel. A channel is never set without a measure, which is why callers need to test only
    // the channel.
    reading.measure = ShownMeasure(instrument);
    const IAnalysisViewDocument* document = GetViewDocument();
    if (reading.measure == nullptr || document == nullptr || document->GetSegmentCount() <= 0) {
        return reading;
    }
    const CTLXTratto* segment = document->GetSegment(0);
    if (segment == nullptr) {
        return reading;
    }
    // By name at every reading: a new first segment of another test has its own channel order.
    const int index = segment->GetTest().FindChannelByName(reading.measure->GetName());
    // A segment can hold fewer channel copies than its test has channels, so the index is checked
    // against both ends before use.
    if (index >= 0 && index < segment->GetChannelCopyCount()) {
        reading.channel = segment->GetMisura(index);
    }
    return reading;
}

std::string CView_Cruscotto::SpeedUnitText() const {
    // Without a document or its unit preferences the dial is labelled in km/h.
    const IAnalysisViewDocument* document = GetViewDocument();
    const CUnitPreferences* units = document != nullptr ? document->GetUnitPreferences() : nullptr;
    return units != nullptr ? units->m_speedUnit : std::string("km/h");
}

// --- Layout ----------------------------------------------------------------------------------------

void CView_Cruscotto::LayoutGauge(SDashGauge& gauge, const SReading& reading, int boxId,
                                  int divisor, std::string unit) {
    // The reading must have a channel, as its unit is read without a check; LayoutGauges tests
    // this before calling.
    vehicle::PlaceGauge(gauge, GetPlaceholderRect(boxId));
    gauge.unit = std::move(unit);
    gauge.divisor = divisor;
    const std::string& channelUnit = reading.channel->GetUnitText();
    // The limits are asked in the channel's own unit and cut to whole numbers for the dial, so a
    // maximum of 250.8 becomes 250.
    gauge.minimum = TruncatedScale(reading.measure->GetMinValue(channelUnit));
    gauge.maximum = TruncatedScale(reading.measure->GetMaxValue(channelUnit));
}

std::unique_ptr<CVEKBarGraph> CView_Cruscotto::MakeBar(const SReading& reading, int placeId,
                                                       COLORREF colour) {
    QWidget* place = Placeholder(placeId);
    const std::string& unit = reading.channel->GetUnitText();
    const float minimum = reading.measure->GetMinValue(unit);
    const float maximum = reading.measure->GetMaxValue(unit);
    // The range is also remembered per bar, and as a float, unlike the dials' whole numbers. Any
    // id other than the brake's writes the throttle scale, so a third bar would need its own case
    // here.
    std::array<float, 2>& scale = placeId == kBrakeBarId ? m_brakeScale : m_throttleScale;
    scale = {minimum, maximum};
    return std::make_unique<CVEKBarGraph>(this, place, colour, kBarSecondColour, minimum, maximum,
                                          true);
}

void CView_Cruscotto::LayoutGauges() {
    // Without a first segment there are no channels to lay out, so the method leaves everything as
    // it was and m_layouts does not count the call.
    if (!HasSegment()) {
        return;
    }
    ++m_layouts;
    m_steerBox = GetPlaceholderRect(kSteerBoxId);
    // Both dials are drawn whether or not their gauges are shown.
    vehicle::PlaceGauge(m_rpm, GetPlaceholderRect(kRpmBoxId));
    vehicle::PlaceGauge(m_speed, GetPlaceholderRect(kSpeedBoxId));
    // The dial already has its place; a channel adds the unit, the divisor and the limits.
    if (const SReading r = Read(Instrument::Rpm); r.channel != nullptr) {
        LayoutGauge(m_rpm, r, kRpmBoxId, kRpmDivisor, kRpmUnit);
    }
    if (const SReading r = Read(Instrument::Speed); r.channel != nullptr) {
        // The divisor of 1 leaves the speed numbers as they are, whereas the rpm dial uses
        // kRpmDivisor.
        LayoutGauge(m_speed, r, kSpeedBoxId, 1, SpeedUnitText());
    }
    if (const SReading r = Read(Instrument::Brake); r.channel != nullptr) {
        m_brake = MakeBar(r, kBrakeBarId, kBrakeColour);
    }
    if (const SReading r = Read(Instrument::Throttle); r.channel != nullptr) {
        m_throttle = MakeBar(r, kThrottleBarId, kThrottleColour);
    }
}

// --- Hints and activation --------------------------------------------------------------------------

void CView_Cruscotto::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // The settings have to be read before LayoutGauges, because Read finds its measures through
    // m_pSettings and would give empty readings while it is null.
    ReadSettings();
    LayoutChildren();
    LayoutGauges();
}

void CView_Cruscotto::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                               const HintPayload& payload) {
    // Recorded before the document is checked, so it holds the latest hint even when nothing else
    // is done with it.
    m_currentHint = hint;
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    switch (hint) {
    case ViewHint::CursorMoved:
        // A cursor move goes straight to the instruments, without invalidating the whole view as
        // applied settings do.
        UpdateInstruments();
        return;
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        // A payload of another type gives null and is ignored. The view is handed over for closing
        // only when the count is 0; with 1 or more it stays.
        if (left != nullptr && *left == 0) {
            // The document takes the view for closing instead of the view deleting itself, which
            // would destroy the object while its own method is running.
            document->AddViewToClose(this);
        }
        return;
    }
    case ViewHint::SettingsApplied:
        // New settings may name other measures, so they are read first, then the scales are
        // rebuilt, then the view is repainted. UpdateWindow paints at once instead of waiting for
        // the next paint event.
        ReadSettings();
        LayoutGauges();
        ++m_invalidations;
        ::Invalidate(this, true);
        ::UpdateWindow(this);
        return;
    default:
        return;
    }
}

void CView_Cruscotto::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        // The same call serves both directions: the flag passes on whether this view is becoming
        // active or inactive.
        frame->SetViewToolbar(charts::ViewToolbar::Dashboard, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    // Focus is taken only if the top-level window is the active one, so a view activated in a
    // background window does not claim the keyboard.
    if (activate && window() != nullptr && window()->isActiveWindow()) {
        setFocus();
    }
}

// --- Commands and input ------------------------------------------------------------------------------

void CView_Cruscotto::OnSettings() {
    IAnalysisViewDocument* document = GetViewDocument();
    ISettingsDocument* settingsDocument = GetDocument();
    if (document == nullptr || settingsDocument == nullptr || document->IsAnimationRunning() ||
        !HasSegment()) {
        return;
    }
    // The pointers are refreshed right before use, since the dialog edits the settings object
    // through the reference passed below.
    ReadSettings();
    if (m_pSettings == nullptr) {
        return;
    }
    std::vector<IMisura*> measures;
    // Without a profile the list stays empty and the dialog still opens.
    if (m_profile != nullptr) {
        m_profile->GetWindowMeasures(m_window, measures, false);
    }
    // The lambda refers to locals and moves the measure list out, so it has to run once at most
    // and before this method returns.
    RunWithBarToggleOff([&] {
        (void)charts::ViewDialogFactory().RunDashboardDialog(*settingsDocument, *m_pSettings,
                                                             std::move(measures));
    });
}

void CView_Cruscotto::OnRButtonDown(CPoint point) {
    // A point outside the client area opens no menu.
    if (!rect().contains(point.x, point.y)) {
        return;
    }
    CPopupMenu menu(MenuEntries());
    (void)__LANG_FillMenuI(1, menu.GetMenu(), kMenuTable, 10);
    // The menu is placed in screen coordinates, while the point arrives relative to the view.
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    // The result is the chosen command's id. Closing the menu without a choice does not match it,
    // so nothing happens.
    if (menu.TrackPopupMenu(CPoint(screen.x(), screen.y()), owner) ==
        static_cast<int>(cmd::kSettings)) {
        OnSettings();
    }
}

void CView_Cruscotto::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(platform::PointOf(*event));
    }
    // Accepting every button keeps the press from being passed on to the parent widget.
    event->accept();
}

// --- Printing ------------------------------------------------------------------------------------------

void CView_Cruscotto::PrintBody(CDC& dc, const CRect& body) {
    // An empty view has nothing to print, and its zero width or height would end up as a divisor
    // in the scale.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    // The dashboard as the screen shows it, with the moving parts' state kept for the screen.
    const SDashGauge rpm = m_rpm;
    const SDashGauge speed = m_speed;
    const auto spokeAngles = m_spokeAngles;
    const auto spokes = m_spokes;
    const bool drawn = m_movingPartsDrawn;
    QImage image(width(), height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The context is destroyed at the end of the block, so drawing on the image is finished
        // before the image is used.
        CImageDC imageDc(image);
        OnDraw(&imageDc);
    }
    // The five members put back are exactly those copied above. A further member that OnDraw
    // changes for the moving parts needs both a copy and a line here, or printing would alter what
    // the screen relies on.
    m_rpm = rpm;
    m_speed = speed;
    m_spokeAngles = spokeAngles;
    m_spokes = spokes;
    m_movingPartsDrawn = drawn;
    // Scaled into the body, its shape kept, centred (the body grows upwards in 0.1 mm).
    const int bodyWidth = std::abs(body.right - body.left);
    const int bodyHeight = std::abs(body.top - body.bottom);
    // The smaller ratio wins: a view of 800 by 400 on a body of 1600 by 2000 gives min(2, 5) = 2,
    // so w is 1600 and h is 800.
    const double scale = std::min(static_cast<double>(bodyWidth) / image.width(),
                                  static_cast<double>(bodyHeight) / image.height());
    const int w = static_cast<int>(image.width() * scale);
    const int h = static_cast<int>(image.height() * scale);
    const int left = std::min(body.left, body.right) + (bodyWidth - w) / 2;
    // With a body from 0 down to -2000 and h = 800, the spare 1200 is halved: top is 0 - 600 =
    // -600 and the lower edge -1400.
    const int top = std::max(body.top, body.bottom) - (bodyHeight - h) / 2;
    (void)dc.DrawImage(CRect(left, top, left + w, top - h), image);
}
