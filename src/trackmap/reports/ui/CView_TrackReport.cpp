// The track-report view: creation, layout, the rebuild of calculators, flags and legend, the
// document's hints, activation, the report-objects road and printing.

#include "trackmap/reports/ui/CView_TrackReport.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/CViewDocManagement.h"
#include "panels/CXListCtrlLegenda.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "settings/ui/CDlg_SetTrackReport_TLX.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QPushButton>

#include <algorithm>

namespace {

using SCalcoli = CCalcoliTrackReport::SCalcoli;
using Kind = TrackReportKind;

// The view is made without a parent, so when Create fails nobody else owns it and it must be
// deleted here. The caller gets either a fully created view or null.
QWidget* CreateTrackReportView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_TrackReport(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kTrackReportRuntimeClass{CView_TrackReport::kClassName, &CreateTrackReportView};

} // namespace

// Defined here, where the settings dialog's header is included, so that destroying the page sees a
// complete type.
CView_TrackReport::CProve::CProve() = default;
CView_TrackReport::CProve::~CProve() = default;

CView_TrackReport::CView_TrackReport(IProfile* profile, QWidget* parent)
    : CViewBase(false, true, profile, parent) {
    // The drawing window is made with the view itself, before OnCreate gives it the document and
    // shows it.
    m_wnd = new CWndTrackReport(m_charSet, this);
    SetDlgCtrlID(m_wnd, CWndTrackReport::kChildId);
    // The add-objects command shares the road of the Settings button: both end in OnSettings.
    AddCommand(cmd::kAddReportObjects, [this] { OnSettings(); });
    // The view's own Settings button stays; the main toolbar's two are disabled here.
    AddUpdate(cmd::kSettings, [](platform::CCmdUI& ui) { ui.Enable(false); });
    AddUpdate(cmd::kColourChannel, [](platform::CCmdUI& ui) { ui.Enable(false); });
    AddUpdate(cmd::kAddReportObjects, [](platform::CCmdUI& ui) { ui.Enable(true); });
}

CView_TrackReport::~CView_TrackReport() {
    // The drawn flags point into the calculators: they go first.
    if (m_wnd != nullptr) {
        m_wnd->RemoveAllFlags();
        // The child window is destroyed by Qt in the base destructor, after the view's own members
        // are gone. Its pointers to the calculators and the legend are therefore cleared while
        // both still exist.
        m_wnd->SetFlagsFromCalculators(nullptr);
        m_wnd->SetLegend(nullptr);
    }
}

const CRuntimeClass* CView_TrackReport::RuntimeClass() {
    return &kTrackReportRuntimeClass;
}

// --- Creation, layout, settings ------------------------------------------------------------------

int CView_TrackReport::OnCreate(CCreateContext* context) {
    // The base creation comes first; -1 is the framework's failure value and stops the creation.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    if (m_wnd == nullptr) {
        return -1;
    }
    m_wnd->SetDocument(GetViewDocument());
    m_wnd->show();
    // Must come before the statistic call below, because it is what fills m_window.
    ReadSettings();
    if (m_profile != nullptr && m_window != nullptr) {
        m_profile->SetDefaultMaxStatistic(m_window);
    }
    return 0;
}

// Fetches the layout window and its report settings from the frame. Without a frame the last known
// window is kept; without a window m_settings becomes null, so the other methods test it before
// use.
void CView_TrackReport::ReadSettings() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : m_window;
    m_settings = m_window != nullptr ? m_window->GetSettingsTrackReport() : nullptr;
}

void CView_TrackReport::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    ReadSettings();
    LayoutChildren();
}

// Puts the tab strip and the Settings button side by side on top and the drawing below. With a
// view of 800 by 600, a 90 wide button and a tab height of 24, the strip is 710 wide, the button
// starts at x = 710 and the drawing covers 800 by 576 from y = 24.
void CView_TrackReport::LayoutChildren() {
    if (m_wnd == nullptr) {
        return;
    }
    m_wnd->SetDocument(GetViewDocument());
    const int tab = m_tabHeight;
    const int button = GetSettingsButtonWidth();
    if (m_tabs != nullptr) {
        // The clamp keeps the width from going negative when the view is narrower than the button.
        m_tabs->setGeometry(0, 0, std::max(0, width() - button), tab);
        m_tabs->show();
    }
    if (QPushButton* settings = GetSettingsButton()) {
        settings->setGeometry(std::max(0, width() - button), 0, button, tab);
    }
    m_wnd->setGeometry(0, tab, width(), std::max(0, height() - tab));
}

void CView_TrackReport::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    ReadSettings();
    if (m_settings != nullptr) {
        m_referenceMeasure = m_settings->GetMisuraRif();
    }
    LayoutChildren();
    // Needs the settings and the geometry set by the calls above.
    Recompute(kRecomputeAll);
    m_wnd->ReleaseBackBuffer();
}

void CView_TrackReport::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_TrackReport::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

// Without a profile or a test the record comes back with an empty page pointer, not as null, so a
// caller has to check the page as well.
std::unique_ptr<CViewBase::SProve> CView_TrackReport::CreateTestRecord(CTLX* test) {
    auto record = std::make_unique<CProve>();
    if (m_profile == nullptr || test == nullptr) {
        return record;
    }
    const std::string title = _LANG_String_Get(1, m_textBuffer.data(), "Settings",
                                               CDlg_SetTrackReport_TLX::kTable, "MSG_SETTINGS", 10);
    record->page = std::make_unique<CDlg_SetTrackReport_TLX>(*m_profile, m_settings, title, *this);
    std::string path;
    record->page->SetTest(test, MakeSettingsPath(path, kSettingsKey, test->GetFullPath()));
    return record;
}

// Edits the track-report window of the current layout, which is looked up afresh instead of taken
// from m_window. Without a document or such a window the command does nothing.
void CView_TrackReport::OnSettings() {
    IAnalysisViewDocument* document = GetViewDocument();
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = layout != nullptr ? layout->GetTrackReportWindow() : nullptr;
    if (document == nullptr || window == nullptr) {
        return;
    }
    document->EditReportWindowContents(window);
}

void CView_TrackReport::ReopenWindow() {
    ReopenWindowOfKind(cmd::kTrackReport, WindowKind::TrackReport);
}

// --- The rebuild ---------------------------------------------------------------------------------

bool CView_TrackReport::IsMapValid() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    // A missing document counts as an invalid map, which leads the hint handlers to ask for the
    // view's closing.
    return document != nullptr && document->GetMapManager().IsValid();
}

void CView_TrackReport::ClearAll() {
    // The flags go before the calculators because they point into them.
    RemoveAllFlags();
    m_calculators.clear();
    m_legend.clear();
}

void CView_TrackReport::RemoveAllFlags() {
    if (m_wnd != nullptr) {
        m_wnd->RemoveAllFlags();
    }
}

// Keeps a calculator only when its segment is in the given list and still starts at the lap it was
// computed for. If it was built for lap 3 and the segment now starts at lap 5, it is erased and
// Recompute makes a new one. As the list holds the selected tab's segments, calculators of other
// tests go too.
void CView_TrackReport::DropHiddenSegments(const std::vector<CTLXTratto*>& segments) {
    for (auto it = m_calculators.begin(); it != m_calculators.end();) {
        CTLXTratto* segment = it->first;
        const bool shown = std::find(segments.begin(), segments.end(), segment) != segments.end();
        // The order of the two conditions matters: the segment is dereferenced only once it was
        // found in the list, since a stored key may point to a segment that no longer exists.
        if (shown && segment->GetFirstLap() == it->second->GetLapIndex()) {
            ++it;
            continue;
        }
        // Flags first, then the calculator they point into; erase returns the next valid iterator,
        // so the loop does not advance by itself here.
        m_wnd->RemoveFlagsOfSegment(segment);
        it = m_calculators.erase(it);
    }
}

// Erases the calculators whose test the document no longer has loaded. A calculator without a test
// is erased as well, and without a document all of them are.
void CView_TrackReport::DropUnloadedTests() {
    const IAnalysisViewDocument* document = GetViewDocument();
    bool dropped = false;
    for (auto it = m_calculators.begin(); it != m_calculators.end();) {
        const CTLX* test = it->second->GetTest();
        if (document != nullptr && test != nullptr && document->IsTestLoaded(test)) {
            ++it;
            continue;
        }
        // Compared by address only: the segment may be gone.
        m_wnd->RemoveFlagsOfSegment(it->first);
        it = m_calculators.erase(it);
        dropped = true;
    }
    if (dropped) {
        m_wnd->ReleaseBackBuffer();
    }
}

// Returns the index of the measure's channel in the test. When the measure is null or the test
// lacks it, the result is index 0 and the settings themselves are changed to the first channel's
// measure, so callers must read the settings again afterwards.
int CView_TrackReport::ResolveChannel(CTLX& test, IMisura* measure, bool colourChannel) {
    const int found = measure != nullptr ? test.FindChannelByName(measure->GetName()) : -1;
    if (found >= 0) {
        return found;
    }
    // Kept as the report always did: the settings follow the test's first channel.
    if (m_settings != nullptr && m_profile != nullptr && !test.GetChannelRecords().empty()) {
        IMisura* first = m_profile->FindMeasure(test.GetChannelRecords().front().GetName());
        if (colourChannel) {
            m_settings->Set3DChannel(first);
        } else {
            m_settings->SetMisuraRif(first);
            // Kept in step with the settings, so that BuildReportObjects takes the new reference's
            // colour and a later attribute change does not see a false difference.
            m_referenceMeasure = first;
        }
    }
    return 0;
}

// Reads the channel at the segment's own cursor time and formats it with that channel's decimals.
// A test without the channel gives an empty text, not a zero.
std::string CView_TrackReport::ValueAtCursor(const std::string& name, const CTLXTratto& segment) {
    CTLX& test = segment.GetTest();
    const int channel = test.FindChannelByName(name);
    if (channel < 0) {
        return {};
    }
    const float value = test.GetChannelValueAtTime(channel, segment.GetCursorTime());
    return CCalcoliTrackReport::FormatWithDecimals(
        value, CCalcoliTrackReport::ChannelDecimals(test, channel));
}

void CView_TrackReport::AddLegendRow(const std::string& name, const std::string& suffix,
                                     COLORREF colour, CTLXTratto& segment) {
    auto row = std::make_unique<CCalcoliTrackReport::SLegendaMisura>();
    row->name = name;
    row->valueText = ValueAtCursor(name, segment);
    row->suffix = suffix;
    row->colour = colour;
    // The row keeps a plain pointer to the segment, with which UpdateLegendValues later refreshes
    // the text without rebuilding the row.
    row->segment = &segment;
    m_legend.push_back(std::move(row));
}

// Turns the window's measures into up to three objects each (minimum, maximum, changes) and adds
// the matching legend rows on the way. A measure with minimum and maximum wanted gives two objects
// but one row. m_referenceMeasure must be settled before the call, as its colour goes into the
// objects.
std::vector<SCalcoli> CView_TrackReport::BuildReportObjects(CTLXTratto& segment) {
    std::vector<SCalcoli> objects;
    if (m_profile == nullptr || m_window == nullptr) {
        return objects;
    }
    std::vector<IMisura*> measures;
    m_profile->GetWindowMeasures(m_window, measures, false);
    CTLX& test = segment.GetTest();
    for (IMisura* measure : measures) {
        // A measure whose channel is not in this test is skipped: it gets neither an object nor a
        // legend row.
        const int c = measure != nullptr ? test.FindChannelByName(measure->GetName()) : -1;
        if (c < 0) {
            continue;
        }
        const COLORREF value = measure->GetColour(segment.GetId());
        const COLORREF reference =
            m_referenceMeasure != nullptr ? m_referenceMeasure->GetColour(segment.GetId()) : 0;
        const std::uint8_t showReference = measure->GetMostraRif(m_window) ? 1 : 0;
        // Remembering the size shows whether this measure added anything. If it was 4 and minimum
        // and maximum are wanted, it grows to 6 and a row follows; if it stays 4, nothing was
        // asked for.
        const std::size_t before = objects.size();
        if (measure->GetWantMin(m_window)) {
            objects.push_back({c, Kind::Minimum, value, reference, showReference});
        }
        if (measure->GetWantMax(m_window)) {
            objects.push_back({c, Kind::Maximum, value, reference, showReference});
        }
        if (measure->GetWantCambioStato(m_window)) {
            objects.push_back({c, Kind::Changes, value, reference, showReference});
        }
        if (objects.size() == before) {
            // A temporary row serves as the search key: with no object wanted, legend rows that
            // IsSameRow matches to it are taken out.
            CCalcoliTrackReport::SLegendaMisura row;
            row.name = measure->GetName();
            row.valueText = ValueAtCursor(row.name, segment);
            row.segment = &segment;
            std::erase_if(m_legend, [&](const auto& r) { return r->IsSameRow(row); });
            continue;
        }
        AddLegendRow(measure->GetName(), "", value, segment);
    }
    return objects;
}

// Removes the segment's flags whose key is no longer among the wanted objects, for instance after
// the maximum of a measure was switched off.
void CView_TrackReport::RemoveUnlistedFlags(CTLXTratto& segment,
                                            const std::vector<SCalcoli>& objects) {
    // Keys are copied first and removed in a second loop, because removing a flag while walking
    // the flags would upset the walk and destroy the key being read.
    std::vector<SCalcoli> unlisted;
    for (const auto& flag : m_wnd->GetFlags()) {
        if (flag->m_segment != &segment || flag->m_flag == nullptr) {
            continue;
        }
        const SCalcoli& key = flag->m_flag->key;
        const bool listed = std::any_of(objects.begin(), objects.end(),
                                        [&](const SCalcoli& o) { return o.IsEqual(key) != 0; });
        if (!listed) {
            unlisted.push_back(key);
        }
    }
    for (const SCalcoli& key : unlisted) {
        m_wnd->RemoveFlagsOfKey(&segment, key);
    }
}

// Adds the reference row and, when the colour channel is in use, the 3D row after the segment's
// measure rows. A measure that is also the reference thus appears twice, told apart by the suffix.
void CView_TrackReport::AddReferenceRows(CTLXTratto& segment) {
    if (m_settings == nullptr) {
        return;
    }
    if (IMisura* reference = m_settings->GetMisuraRif()) {
        AddLegendRow(reference->GetName(), "  REF", reference->GetColour(segment.GetId()), segment);
    }
    if (m_settings->IsColourChannelUsed()) {
        if (IMisura* colour = m_settings->Get3DChannel()) {
            AddLegendRow(colour->GetName(), "  3D", colour->GetColour(segment.GetId()), segment);
        }
    }
}

// Rebuilds legend, calculators and flags for the selected tab's test, reusing the calculators that
// are still good. It releases the back buffer only when it drops an unloaded test, so callers do
// that themselves afterwards. The argument matters only for a tab change.
void CView_TrackReport::Recompute(int what) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_wnd == nullptr) {
        return;
    }
    // Runs before the early returns below, so that calculators of unloaded tests go even when no
    // test is selected.
    DropUnloadedTests();
    CTLX* test = GetSelectedTabTest();
    // A test with no distance has nothing to place along the track; the previous legend and flags
    // of a loaded test stay as they are.
    if (test == nullptr || test->GetTotalDistance() == 0.0F) {
        return;
    }
    if (m_settings == nullptr) {
        ReadSettings();
    }
    // The window gets a pointer to the vector, so rows added or cleared later reach it without
    // another call.
    m_wnd->SetLegend(&m_legend);
    m_legend.clear();
    std::vector<CTLXTratto*> segments;
    if (const CTLXTrattoList* list = test->GetSegmentList()) {
        for (int i = 0; i < list->GetCount(); ++i) {
            segments.push_back(list->GetAt(i));
        }
    }
    if (segments.empty()) {
        ClearAll();
        // The emptied map is still handed over, so the window rebuilds its flags from nothing and
        // shows none.
        m_wnd->SetFlagsFromCalculators(&m_calculators);
        return;
    }
    DropHiddenSegments(segments);
    const CVEKGestioneMappa& map = document->GetMapManager();
    const auto points = static_cast<int>(map.GetPointCount());
    IMisura* measure3D = m_settings != nullptr ? m_settings->Get3DChannel() : nullptr;
    IMisura* reference = m_settings != nullptr ? m_settings->GetMisuraRif() : nullptr;
    m_referenceMeasure = reference;
    // Both lookups may replace a measure in the settings when the test lacks its channel.
    const int index3D = ResolveChannel(*test, measure3D, true);
    const int referenceIndex = ResolveChannel(*test, reference, false);
    // Read again because ResolveChannel may just have set another colour channel; the bands must
    // belong to the channel that index3D names.
    measure3D = m_settings != nullptr ? m_settings->Get3DChannel() : nullptr;
    ICanale3D* bands = measure3D != nullptr ? measure3D->GetCanale3D(m_window) : nullptr;
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    // Only the layout's own track-report window computes.
    if (layout == nullptr || m_window == nullptr || layout->GetTrackReportWindow() != m_window) {
        return;
    }
    const CCalcoliTrackReport::SKindColours colours{layout->GetColoreMappaDrittoV(),
                                                    layout->GetColoreMappaCurva1V(),
                                                    layout->GetColoreMappaCurva2V()};
    const bool byChannel = m_settings != nullptr && m_settings->IsColourChannelUsed();
    for (CTLXTratto* segment : segments) {
        const std::vector<SCalcoli> objects = BuildReportObjects(*segment);
        RemoveUnlistedFlags(*segment, objects);
        // For a new segment the map inserts a null entry, which is filled below; for a known one
        // the existing calculator is computed again.
        std::unique_ptr<CCalcoliTrackReport>& calculator = m_calculators[segment];
        if (calculator == nullptr) {
            calculator = std::make_unique<CCalcoliTrackReport>();
        }
        // These point into the objects vector, which is not changed any more and lives until the
        // end of this pass of the loop.
        std::vector<const SCalcoli*> pointers;
        for (const SCalcoli& object : objects) {
            pointers.push_back(&object);
        }
        ++m_computes;
        calculator->Calculate(document->GetUnitPreferences(), test, bands, points, segment,
                              pointers, index3D, referenceIndex, m_referenceChanged, byChannel,
                              &map, colours);
        AddReferenceRows(*segment);
    }
    // Scales are fitted only on a tab change, so other rebuilds leave the scales as they are.
    if (what == kRecomputeTabChanged) {
        if (CViewDocManagement* panel = FindManagementPanel()) {
            panel->AutoscaleMeasure(test, m_window, true);
            RefreshPanel(true);
        }
    }
    // Handed over after the loop, when the calculators of all the segments are up to date.
    m_wnd->SetFlagsFromCalculators(&m_calculators);
}

// Rewrites just the value texts of the existing rows. Cursor moves use it, because a full
// Recompute would redo every segment's calculation for each step.
void CView_TrackReport::UpdateLegendValues() {
    CTLX* test = GetSelectedTabTest();
    if (test == nullptr || test->GetTotalDistance() == 0.0F) {
        return;
    }
    for (const auto& row : m_legend) {
        if (row->segment != nullptr) {
            row->valueText = ValueAtCursor(row->name, *row->segment);
        }
    }
}

// Moves the colour channel from the old measure to the new one, then refreshes the texts. The null
// check on the old measure matters: without it an unset colour channel would equal a null old
// measure and be replaced.
void CView_TrackReport::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    if (m_settings != nullptr && oldMeasure != nullptr &&
        m_settings->Get3DChannel() == oldMeasure) {
        m_settings->Set3DChannel(newMeasure);
    }
    UpdateLegendValues();
}

// --- Panel ---------------------------------------------------------------------------------------

CViewDocManagement* CView_TrackReport::FindManagementPanel() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return nullptr;
    }
    for (IDocumentView* view : document->GetViews()) {
        if (view != nullptr && view->GetPanel() == DocumentPanel::Management) {
            // The first view that reports itself as the management panel decides; if it is of
            // another class the cast gives null and the search ends.
            return dynamic_cast<CViewDocManagement*>(view);
        }
    }
    return nullptr;
}

// Needs both the panel and a selected test. The legend is refilled before the panel's layout is
// recalculated.
void CView_TrackReport::RefreshPanel(bool recalcFlag) {
    CViewDocManagement* panel = FindManagementPanel();
    if (panel == nullptr || GetSelectedTabTest() == nullptr) {
        return;
    }
    if (CXListCtrlLegenda* legend = panel->GetLegend()) {
        (void)legend->Refill();
    }
    panel->RecalcLayout(recalcFlag);
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_TrackReport::AskToBeClosed() {
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        // The view only registers itself with the document: it is still running its own hint
        // handler here and must not be destroyed under it.
        document->AddViewToClose(this);
    }
}

// Rebuilds and redraws at once with the keep-positions switch on. repaint() paints before it
// returns, whereas update() would paint later, when the switch is already off again.
void CView_TrackReport::RebuildKeepingPositions() {
    m_wnd->SetKeepPositions(true);
    Recompute(kRecomputeAll);
    m_wnd->ReleaseBackBuffer();
    m_wnd->repaint();
    m_wnd->SetKeepPositions(false);
}

// Sorts the hints by cost: new texts and cursors, a recompute that reuses calculators, or a full
// clear first. The base class handles each hint before the view does.
void CView_TrackReport::OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    CViewBase::OnUpdate(sender, hint, payload);
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_wnd == nullptr) {
        return;
    }
    switch (hint) {
    case ViewHint::CursorMoved:
        // The texts are brought up to date before the repaint; flags and calculators are not
        // touched.
        UpdateLegendValues();
        m_wnd->RepaintCursors();
        return;
    case ViewHint::TrackMapChanged:
        if (!IsMapValid()) {
            AskToBeClosed();
            return;
        }
        // Clearing first forces new calculators, since those kept by Recompute were made against
        // the previous map.
        ClearAll();
        Recompute(kRecomputeAll);
        m_wnd->ReleaseBackBuffer();
        return;
    case ViewHint::ReferenceSpeedChanged:
    case ViewHint::VisibleRangeChanged:
    case ViewHint::TestLapsChanged:
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
    case ViewHint::Unused22:
    case ViewHint::MathChannelsChanged:
        // No clearing here: calculators of segments still shown with the same first lap are
        // reused.
        Recompute(kRecomputeAll);
        m_wnd->ReleaseBackBuffer();
        return;
    case ViewHint::TestLoaded:
        OnTestLoaded(payload);
        return;
    case ViewHint::TestUnloaded:
        OnTestUnloaded(payload);
        return;
    case ViewHint::PlotBaseChanged:
        // As with a new map, everything is discarded, so that no flag or calculator from the
        // previous base remains.
        ClearAll();
        Recompute(kRecomputeAll);
        m_wnd->ReleaseBackBuffer();
        return;
    case ViewHint::SettingsApplied:
        LayoutChildren();
        Recompute(kRecomputeAll);
        m_wnd->ReleaseBackBuffer();
        return;
    case ViewHint::SegmentColoursChanged:
    case ViewHint::ChannelScaleChanged:
        RebuildKeepingPositions();
        return;
    case ViewHint::ChannelIdReplaced:
        // A payload of another type gives null and the hint is ignored.
        if (const SChannelIdChange* change = PayloadOf<SChannelIdChange>(payload)) {
            RemapChannel(change->oldMeasure, change->newMeasure);
        }
        return;
    case ViewHint::ChannelAttributesChanged:
        OnChannelAttributesChanged();
        return;
    case ViewHint::ViewActivated:
        RefreshPanel(false);
        return;
    default:
        return;
    }
}

void CView_TrackReport::OnTestLoaded(const HintPayload& payload) {
    // The payload holds a pointer, so get_if yields a pointer to it; another payload type ends up
    // as a null test.
    const auto* held = std::get_if<CTLX*>(&payload);
    const CTLX* test = held != nullptr ? *held : nullptr;
    // A null test alone does not close the view. A test without a distance table does, and so does
    // an invalid map.
    if ((test != nullptr && !test->HasDistanceTable()) || !IsMapValid()) {
        AskToBeClosed();
        return;
    }
    // The tabs come first, because the selected test asked for below depends on them.
    UpdateTestTabs();
    if (CViewDocManagement* panel = FindManagementPanel()) {
        if (CTLX* selected = GetSelectedTabTest()) {
            panel->AutoscaleMeasure(selected, m_window, true);
        }
    }
    RefreshPanel(false);
}

void CView_TrackReport::OnTestUnloaded(const HintPayload& payload) {
    // Done before anything else, so that no calculator or flag of the unloaded test is used by the
    // steps that follow.
    DropUnloadedTests();
    const int* left = PayloadOf<int>(payload);
    // A count of 0 means no test is left and the view asks to be closed; without a count it
    // carries on as if some remained.
    if (left != nullptr && *left == 0) {
        AskToBeClosed();
        return;
    }
    UpdateTestTabs();
    RefreshPanel(false);
    m_wnd->ReleaseBackBuffer();
}

void CView_TrackReport::OnChannelAttributesChanged() {
    IMisura* reference = m_settings != nullptr ? m_settings->GetMisuraRif() : nullptr;
    // Compared before the rebuild, because Recompute stores the current reference itself and would
    // hide the change. The flag reaches Calculate during this one rebuild and is cleared right
    // after it.
    m_referenceChanged = reference != m_referenceMeasure;
    m_referenceMeasure = reference;
    RebuildKeepingPositions();
    m_referenceChanged = false;
}

void CView_TrackReport::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        // Passes the activation state on, so the track-report toolbar follows the view both when
        // it gains and when it loses activation.
        frame->SetViewToolbar(charts::ViewToolbar::TrackReport, activate);
    }
    if (activate) {
        RefreshPanel(false);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    if (activate) {
        // Cleared after the base call, so the base still runs with the previous value.
        m_firstActivation = false;
    }
}

// --- Printing ------------------------------------------------------------------------------------

void CView_TrackReport::PrintBody(CDC& dc, const CRect& body) {
    m_wnd->Print(dc, body);
}

void CView_TrackReport::OnEndPrinting(CDC* dc, PrintInfo* info) {
    CViewBase::OnEndPrinting(dc, info);
    // The printed page is drawn by the same child window that serves the screen, so the flags are
    // computed again and the back buffer is dropped once printing ends.
    Recompute(kRecomputeAll);
    m_wnd->ReleaseBackBuffer();
}
