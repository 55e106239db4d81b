// The analysis-view base: construction and creation, the tests tab strip, the per-test records,
// layout, document hints, activation, keys and messages.

#include "charts/ui/CViewBase.h"

#include "app/core/CDocument.h"
#include "app/core/CommandIds.h"
#include "app/docui/TestTabStrips.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/FontRecord.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/gdi/CImageDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowFont.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "app/core/ISettingsDocument.h"
#include "settings/SettingsPath.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kTabStyle = WS_CHILD | WS_VISIBLE;

// The character set given to the tab strip and the button font: Shift-JIS for a Japanese
// interface, otherwise 0, which is ANSI_CHARSET.
std::uint8_t ApplicationCharSet() {
    return __LANGUAGE_ID_Get() == lang::kJapaneseLanguageId ? SHIFTJIS_CHARSET : 0;
}

// (end - start) x duration, truncated; a window that ends before it starts spans nothing.
std::uint32_t VisibleSpanMs(const CTLXTratto& segment) {
    // Zoom start and end are fractions of the segment's duration. A window from 0.25 to 0.75 of an
    // 8000 ms segment gives 0.5 x 8000 = 4000 ms.
    const double fraction =
        static_cast<double>(segment.GetZoomEnd()) - static_cast<double>(segment.GetZoomStart());
    // Written as a negated comparison so that a NaN fraction also ends here, since every ordered
    // comparison with NaN is false.
    if (!(fraction > 0.0)) {
        return 0;
    }
    const double span = fraction * static_cast<double>(segment.GetDuration());
    // Converting a double beyond the range of a 32-bit unsigned integer is undefined in C++, so
    // the span is capped at the largest value first.
    return span >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(span);
}

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// Creates the tab strip and the Settings button as hidden children; OnCreate gives them their
// identity and look once the view itself is created. The pure virtual operations cannot be reached
// from here, so whatever needs the concrete view waits for OnInitialUpdate.
CViewBase::CViewBase(bool offersCompare, bool printEnabled, IProfile* profile, QWidget* parent)
    : CView(parent), m_printEnabled(printEnabled), m_offersCompare(offersCompare),
      m_profile(profile), m_layout(profile != nullptr ? profile->GetCurrentLayout() : nullptr),
      m_charSet(ApplicationCharSet()), m_backColour(GetSysColor(COLOR_BTNFACE)),
      m_tabHeight(TabHeightForDisplay()) {
    m_records.reserve(10);
    // The result goes into a std::string, so the text is the view's own copy before the same
    // buffer is used for the button text below.
    m_compareTabText = _LANG_String_Get(1, m_textBuffer.data(), "Test compare",
                                        "IDD_FORM_SPLITMAPPA", "MSG_TESTCOMPARE", 10);
    m_settingsButton.text = _LANG_String_Get(1, m_textBuffer.data(), "Settings",
                                             "IDDFORM_TRACKREPORT", "BOTTONE_SETTINGS", 10);
    m_tabs = new CXTabCtrl(true, platform::WindowEnvironment().GetDisplayDpi(), m_charSet, this);
    m_tabs->hide();
    m_settingsButton.button = new QPushButton(this);
    m_settingsButton.button->hide();
    AddViewCommands();
}

CViewBase::~CViewBase() {
    // Each open preview counts in the document; closing them now lowers the count while the
    // view can still reach the document.
    CloseOpenPrintPreviews();
    // The qualified call matters: the class's own GetDocument answers the settings interface,
    // while adding and removing views needs the framework's document.
    if (CDocument* document = CView::GetDocument()) {
        document->RemoveView(this);
    }
    // Cleared in the body, so the records' destructors run while the other members, such as the
    // strip and the fonts, still exist.
    m_records.clear();
}

// Static, so it can run before a view exists, for instance to supply the constructor's profile
// argument. A null context, or a document without the analysis interface, gives null.
IProfile* CViewBase::ProfileOf(const CCreateContext* context) {
    const auto* document = context != nullptr
                               ? dynamic_cast<const IAnalysisViewDocument*>(context->m_pCurrentDoc)
                               : nullptr;
    return document != nullptr ? document->GetProfile() : nullptr;
}

QImage& CViewBase::ProbeImage() {
    // Measures as the view's own context would, without drawing the window (which a client
    // context of a window being resized would).
    m_probe = QImage(1, 1, QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre, and an inch is 0.0254 m: 96 dots per inch
    // become 96 / 0.0254 = 3779.5, rounded to 3780.
    m_probe.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    m_probe.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    return m_probe;
}

int CViewBase::TabHeightForDisplay() {
    return platform::WindowEnvironment().GetDisplayDpi() == 96 ? kTabHeightAt96Dpi
                                                               : kTabHeightOtherDpi;
}

// --- Creation ------------------------------------------------------------------------------------

int CViewBase::OnCreate(CCreateContext* context) {
    // Order: the framework's creation, the document link, the tab strip, then the text button. A
    // return of -1 reports failure at any step. The view joins the document's list before the
    // later steps can fail; the destructor takes it out again.
    if (CView::OnCreate(context) == -1) {
        return -1;
    }
    m_pDoc = dynamic_cast<IAnalysisViewDocument*>(CView::GetDocument());
    if (CDocument* document = CView::GetDocument()) {
        document->AddView(this);
    }
    if (!m_tabs->CreateWithDialogFont(kTabStyle, CRect(0, 0, 0, 0), this, kTabControlId)) {
        return -1;
    }
    m_tabs->SetBackgroundColor(m_backColour);
    // CreateWithBitmapButton sets the flag before it comes here, so a view with a bitmap button
    // never gets the text version, nor a second click connection.
    if (!m_settingsButton.bitmapButton && !CreateSettingsButton()) {
        return -1;
    }
    return 0;
}

bool CViewBase::CreateSettingsButton() {
    QPushButton* button = m_settingsButton.button;
    if (button == nullptr) {
        return false;
    }
    SetDlgCtrlID(button, kSettingsButtonId);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    button->setText(QString::fromStdString(m_settingsButton.text));
    // The old font object is released first, so the CFont member is free to take the new one.
    m_buttonFont.DeleteObject();
    (void)m_buttonFont.CreateFont(kButtonFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, m_charSet, 0, 0,
                                  DEFAULT_QUALITY, 0, "");
    platform::SetWindowFont(button, &m_buttonFont);
    CImageDC dc(ProbeImage());
    CFont* previous = dc.SelectObject(&m_buttonFont);
    // The width follows the translated text measured in the button's own font: a text 52 pixels
    // wide gives a button of 52 + 5 = 57.
    m_settingsButton.width = dc.GetTextExtent(m_settingsButton.text).cx + kTextButtonPadding;
    // Puts the former font back before the context goes, so that m_buttonFont is not left selected
    // in it.
    dc.SelectObject(previous);
    // The click reaches the view as the button's command, along the view's command route.
    connect(button, &QPushButton::clicked, this,
            [this, button] { (void)SendCommand(this, kSettingsButtonId, BN_CLICKED, button); });
    button->show();
    return true;
}

// Alternative to the plain OnCreate for views with a button strip; call one or the other, not
// both. The strip's rows must already be set, since MakeButtons runs at the end. Returns 0, or -1
// on failure.
int CViewBase::CreateWithBitmapButton(CCreateContext* context, unsigned bitmapId) {
    m_settingsButton.bitmapButton = true;
    // The base's own creation: a view calls this from its creation handler.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    m_settingsButton.bitmap = platform::LoadBitmapResource(bitmapId);
    QPushButton* button = m_settingsButton.button;
    if (m_settingsButton.bitmap.isNull() || button == nullptr) {
        // Deleting a child widget also takes it out of its Qt parent, so the view will not delete
        // it again. The member is cleared so that GetSettingsButton answers null rather than a
        // dangling pointer. Deleting null does nothing.
        delete button;
        m_settingsButton.button = nullptr;
        return -1;
    }
    SetDlgCtrlID(button, kSettingsButtonId);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    button->setIcon(QIcon(QPixmap::fromImage(m_settingsButton.bitmap)));
    button->setIconSize(m_settingsButton.bitmap.size());
    m_settingsButton.width = kBitmapButtonWidth;
    connect(button, &QPushButton::clicked, this,
            [this, button] { (void)SendCommand(this, kSettingsButtonId, BN_CLICKED, button); });
    button->show();
    m_strip.MakeButtons();
    return 0;
}

// Only registers handlers, so calling it from the constructor is fine: the lambdas make their
// virtual calls when a command arrives, and by then an override of OnSettings in the concrete view
// is found. The button and the menu command share that one handler.
void CViewBase::AddViewCommands() {
    AddCommand(kSettingsButtonId, [this] { OnSettings(); });
    AddCommand(cmd::kSettings, [this] { OnSettings(); });
    AddCommand(cmd::kPrint, [this] { OnFilePrint(); });
    AddCommand(cmd::kPrintPreview, [this] { OnFilePrintPreview(); });
    // Reads the flag at each update rather than copying it, so a later change of m_printEnabled
    // shows the next time the command's state is asked for.
    const auto enableByFlag = [this](platform::CCmdUI& ui) { ui.Enable(m_printEnabled); };
    AddUpdate(cmd::kPrint, enableByFlag);
    AddUpdate(cmd::kPrintPreview, enableByFlag);
}

// --- Virtual defaults ----------------------------------------------------------------------------

const std::string& CViewBase::MakeSettingsPath(std::string& result, std::string_view key,
                                               std::string_view testPath) {
    return settings::MakeSettingsPath(result, key, testPath);
}

LRESULT CViewBase::CloseSelectedTest(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    IAnalysisViewDocument* document = GetViewDocument();
    CTLX* test = GetSelectedTabTest();
    if (document != nullptr && test != nullptr) {
        (void)document->UnloadTest(test);
    }
    return 0;
}

void CViewBase::PrintBody(CDC& /*dc*/, const CRect& /*body*/) {}

// --- Tests shown ---------------------------------------------------------------------------------

CTLX* CViewBase::GetSelectedTabTest() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_tabs == nullptr) {
        return nullptr;
    }
    CXTabCtrlStrip strip(*m_tabs);
    // The number of compare tabs goes along because that tab stands before the tests' tabs and
    // shifts their positions by one.
    return document->GetTestOfSelectedTab(strip, m_compareTabCount);
}

// The selected tab decides. A single-test tab compares test pointers, then looks for a channel
// with the measure's name, where a negative index means not found. showsNothing is only ever set
// to true, never cleared, so the caller must start it at false; it stays untouched when another
// test's tab is selected or the channel is absent.
bool CViewBase::IsTestShown(const CTLX* test, const IMisura* measure, bool* showsNothing) const {
    if (const CTLX* shown = GetSelectedTabTest()) {
        if (test != shown) {
            return false;
        }
        return measure == nullptr || shown->FindChannelByName(measure->GetName()) >= 0;
    }
    // The compare tab shows every test, whatever the measure.
    if (m_tabs != nullptr && m_tabs->GetCurSel() == 0) {
        return true;
    }
    if (showsNothing != nullptr) {
        *showsNothing = true;
    }
    return false;
}

bool CViewBase::NextShownMeasure(const CTLX* test, const std::vector<IMisura*>& measures,
                                 std::size_t& position, IMisura*& measure,
                                 bool* showsNothing) const {
    // Callers loop over this. False does not mean the end of the list: a hidden measure also gives
    // false, but with position already moved on. With three measures and position 1, the call
    // examines index 1 and leaves position at 2. Stop when position reaches the size, as a null
    // entry also leaves measure null.
    if (position >= measures.size()) {
        measure = nullptr;
        return false;
    }
    measure = measures[position++];
    return measure != nullptr && measure->IsShown(m_window) &&
           IsTestShown(test, measure, showsNothing);
}

// --- Settings pages' owner -----------------------------------------------------------------------

void CViewBase::ApplySettingsToAllTests(int code) {
    // The records come in no fixed order, as the map is unordered. ApplySettingsToTest must not
    // add or remove records, since that could invalidate this loop.
    for (auto& [test, record] : m_records) {
        if (record != nullptr) {
            ApplySettingsToTest(code, *record);
        }
    }
}

IAnalysisViewDocument* CViewBase::GetViewDocument() const {
    // The cached pointer is filled in OnCreate and renewed in OnSize; until then the framework's
    // document is cast at each call. Null when there is no document or it lacks the analysis
    // interface, so callers test the result.
    return m_pDoc != nullptr ? m_pDoc : dynamic_cast<IAnalysisViewDocument*>(CView::GetDocument());
}

ISettingsDocument* CViewBase::GetDocument() const {
    return dynamic_cast<ISettingsDocument*>(CView::GetDocument());
}

// --- Segment spans -------------------------------------------------------------------------------

void CViewBase::GetMaxSegmentSpan(const CTLX& test, int& count, std::uint32_t& largestMs,
                                  CTLXTrattoList*& segments) const {
    // The outputs are set before anything can return, so a test without a list gives count 0 and
    // span 0. A null entry is skipped for the span but still counts in count.
    segments = test.GetSegmentList();
    count = 0;
    largestMs = 0;
    if (segments == nullptr) {
        return;
    }
    count = segments->GetCount();
    for (int i = 0; i < count; ++i) {
        if (const CTLXTratto* segment = segments->GetAt(i)) {
            largestMs = std::max(largestMs, VisibleSpanMs(*segment));
        }
    }
}

void CViewBase::GetMaxSelectedSegmentSpan(int& count, std::uint32_t& largestMs) const {
    count = 0;
    largestMs = 0;
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    const ShownSegmentList& shown = document->GetPlotState().ShownSegments;
    // Counts every shown segment, including those whose test has no record here; the span below
    // leaves these out. The two results can therefore cover different sets.
    count = static_cast<int>(shown.size());
    for (const CTLXTratto* segment : shown) {
        if (segment != nullptr && m_records.count(&segment->GetTest()) != 0) {
            largestMs = std::max(largestMs, VisibleSpanMs(*segment));
        }
    }
}

void CViewBase::DrawSeparator(CDC& dc, const CRect& rect, COLORREF colour) {
    // Works on a copy because DPtoLP converts in place, and filling takes logical coordinates.
    // With logical left 100 and right 130, the grey bar runs from 102 to 126 over the full-width
    // background.
    CRect r = rect;
    dc.DPtoLP(&r);
    dc.FillSolidRect(r, colour);
    r.left += 2;
    r.right -= 4;
    r.top += 8;
    r.bottom -= 8;
    dc.FillSolidRect(r, kSeparatorGrey);
}

// --- Tabs and records ----------------------------------------------------------------------------

void CViewBase::UpdateTestTabs() {
    // Brings the strip in line with the loaded tests. Going from one test to two inserts the
    // compare tab at index 0; if the document then answers 3 tabs, index 2, the newest test, is
    // selected. Back at one test, the compare tab is deleted. Without m_offersCompare the compare
    // count stays 0 and only test tabs appear.
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_tabs == nullptr) {
        return;
    }
    bool removed = false;
    if (document->GetTestCount() > 1) {
        if (m_compareTabCount == 0 && m_offersCompare) {
            (void)m_tabs->InsertTab(0, m_compareTabText, false);
            m_compareTabCount = 1;
        }
    } else if (m_compareTabCount >= 1) {
        (void)m_tabs->DeleteTab(0);
        --m_compareTabCount;
        removed = true;
    }
    CXTabCtrlStrip strip(*m_tabs);
    // The document answers the tab count: the newest test's tab is the last. The selection is
    // set silently, as the user did not choose it.
    const int count = document->FillTestXTabs(strip, m_compareTabCount);
    if (count > 0) {
        (void)m_tabs->SetCurSel(count - 1);
    }
    const int selected = m_tabs->GetCurSel();
    // The index alone is not enough after a removal: with the compare tab selected at 0, deleting
    // it can leave a test's tab at 0, the same number with other contents. The flag forces the
    // rebuild then.
    if (removed || selected != m_currentTab) {
        // Stored before Recompute, so an override that reads GetCurrentTab sees the new selection.
        m_currentTab = selected;
        Recompute(kRecomputeAll);
    }
}

void CViewBase::OnTabSelChange() {
    const int selected = m_tabs != nullptr ? m_tabs->GetCurSel() : -1;
    // A notification for the tab already shown does nothing, which spares a full rebuild.
    // UpdateTestTabs stores its own selection in m_currentTab too, so both paths compare against
    // the same value.
    if (selected == m_currentTab) {
        return;
    }
    m_currentTab = selected;
    Recompute(kRecomputeTabChanged);
    Relayout();
    update();
    repaint();
}

CViewBase::SProve* CViewBase::GetTestRecord(const CTLX* test) const {
    const auto it = m_records.find(test);
    return it != m_records.end() ? it->second.get() : nullptr;
}

void CViewBase::SyncTestRecords() {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        m_records.clear();
        return;
    }
    // Records of unloaded tests go first, then missing ones are added. Existing records are kept
    // as they are, with whatever state the concrete view holds in them.
    std::erase_if(m_records,
                  [document](const auto& entry) { return !document->IsTestLoaded(entry.first); });
    for (int i = 0; i < document->GetTestCount(); ++i) {
        CTLX* test = document->GetTest(i);
        if (test == nullptr || m_records.count(test) != 0) {
            continue;
        }
        // A null result leaves no entry, so the concrete view is asked again for that test at the
        // next sync.
        if (std::unique_ptr<SProve> record = CreateTestRecord(test)) {
            // Set once and not renumbered later: a record made at index 1 keeps 1 even if an
            // earlier test is unloaded.
            record->m_testIndex = i;
            m_records.emplace(test, std::move(record));
        }
    }
}

void CViewBase::Relayout() {
    // Read again at each layout, so the height follows a change of the display's resolution.
    m_tabHeight = TabHeightForDisplay();
    LayoutChildren();
}

void CViewBase::OnSize(UINT type, int cx, int cy) {
    // The sizes are the client size in 0.1 mm: no scroll bars ever show.
    CImageDC dc(ProbeImage());
    dc.SetMapMode(MM_LOMETRIC);
    CSize total(cx, cy);
    dc.DPtoLP(&total);
    // In MM_LOMETRIC the y axis points up, so converted heights come out negative; scroll sizes
    // need the magnitude. At 96 dots per inch, 960 pixels are 10 inches, about 2540 units.
    SetScrollSizes(MM_LOMETRIC, CSize(std::abs(total.cx), std::abs(total.cy)));
    CView::OnSize(type, cx, cy);
    m_pDoc = dynamic_cast<IAnalysisViewDocument*>(CView::GetDocument());
    // Without a selected tab the layout is left alone. OnInitialUpdate calls Relayout itself, so
    // the first layout does not depend on this test.
    if (m_tabs != nullptr && m_tabs->parentWidget() == this && m_tabs->GetCurSel() >= 0) {
        Relayout();
    }
}

// --- Framework and document ----------------------------------------------------------------------

void CViewBase::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollSizes(MM_LOMETRIC, CSize(1000, 1000));
    // The order counts: UpdateTestTabs can call Recompute, and the concrete view's general
    // settings and test records should exist by then. Relayout comes last, when the tabs are
    // known.
    CreateGeneralSettings();
    SyncTestRecords();
    UpdateTestTabs();
    Relayout();
}

void CViewBase::OnUpdate(CView* sender, LPARAM hint, const void* hintObject) {
    CView::OnUpdate(sender, hint, hintObject);
    // Every hint is stored, and before the controls are refreshed, so an override of
    // RefreshControls can read the current one through GetCurrentHint.
    m_currentHint = static_cast<ViewHint>(hint);
    if (hint == static_cast<LPARAM>(ViewHint::TestLoaded) ||
        hint == static_cast<LPARAM>(ViewHint::TestUnloaded)) {
        SyncTestRecords();
        RefreshControls();
    }
}

void CViewBase::OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    // The cast goes across from one interface to another class, and gives null when the sender is
    // not a CView. The payload travels as an untyped pointer, so handlers must cast hintObject
    // back to const HintPayload*.
    OnUpdate(dynamic_cast<CView*>(sender), static_cast<LPARAM>(hint), &payload);
}

void CViewBase::MakeFrameWindowCurrent() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    IFinestra* window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    if (m_profile != nullptr) {
        // Fetched again because the profile's current layout may no longer be the one read at
        // construction.
        m_layout = m_profile->GetCurrentLayout();
    }
    if (m_layout != nullptr && window != nullptr) {
        m_layout->SetCurrentWindow(window);
    }
}

void CViewBase::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate) {
        // The frame's window becomes current before the hint goes out, so receivers of
        // ViewActivated that consult the layout find this view's window.
        MakeFrameWindowCurrent();
        if (IAnalysisViewDocument* document = GetViewDocument()) {
            document->SendViewHint(this, ViewHint::ViewActivated);
        }
    }
    // Runs on deactivation too, so controls that depend on the active state can follow both
    // changes.
    RefreshControls();
    CView::OnActivateView(activate, activateView, deactiveView);
}

IAnalysisFrame* CViewBase::GetAnalysisFrame() const {
    // Starts at the parent and climbs, so the nearest enclosing frame wins. Null while the view
    // has no such ancestor.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<IAnalysisFrame*>(w)) {
            return frame;
        }
    }
    return nullptr;
}

void CViewBase::OnDraw(CDC* /*dc*/) {}

bool CViewBase::event(QEvent* event) {
    // The type test must come before the static_cast, which checks nothing itself.
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // The strip's close request is answered here with a result for the sender. Messages not
        // matched in this block go on to the framework.
        if (message->message == CXTabCtrl::CloseTabMessage()) {
            message->result = CloseSelectedTest(message->wParam, message->lParam);
            message->handled = true;
            return true;
        }
        if (message->message == WM_NOTIFY) {
            const NMHDR* header = message->Payload<NMHDR>();
            // Both the control id and the code are checked, as other child controls can send
            // notifications through the same message.
            if (header != nullptr && header->idFrom == kTabControlId &&
                header->code == TCN_SELCHANGE) {
                OnTabSelChange();
                message->handled = true;
                return true;
            }
        }
    }
    return CView::event(event);
}

void CViewBase::keyPressEvent(QKeyEvent* event) {
    IAnalysisViewDocument* document = GetViewDocument();
    // Navigation keys go to the document instead of scrolling this view alone. Accepting the event
    // keeps Qt from passing it on to the parent widget.
    if (document != nullptr && IsNavigationKey(event->key())) {
        document->HandleNavigationKey(event->key());
        event->accept();
        return;
    }
    CView::keyPressEvent(event);
}

// --- Windows and dialogs -------------------------------------------------------------------------

void CViewBase::ReopenWindowOfKind(unsigned command, WindowKind kind) {
    // The document is held in a local because the command closes this view's window: after it
    // runs, nothing here touches the view's members.
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    (void)document->RunWindowCommand(command);
    // Only a setting of 0, one window per kind, schedules the reopening; with any other value the
    // window is just closed.
    if (document->GetMultipleViewsSetting() == 0) {
        (void)document->ScheduleWindowReopen(static_cast<int>(kind), kReopenDelayMs);
    }
}

void CViewBase::RunWithBarToggleOff(const std::function<void()>& dialog) {
    // Looked up once, so the same frame is switched off and on again. The dialog must be modal:
    // dialog() has to return only when it is closed, or the toggle would come back on too early.
    // Without a frame the dialog still runs.
    charts::IViewMainFrame* frame = charts::FindViewMainFrame(this);
    if (frame != nullptr) {
        frame->EnableBarToggle(false);
    }
    dialog();
    if (frame != nullptr) {
        frame->EnableBarToggle(true);
    }
}
