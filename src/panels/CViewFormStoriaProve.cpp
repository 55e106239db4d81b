/*
 * Shows the segments of the selected test on one of two range sliders below a strip of test tabs.
 * A timer polls the host until it has a document; TryAttach then joins it as a view and stops the
 * timer, and ResetForDocument leaves it and starts the timer again. In between, hints, tab changes
 * and lap commands work on the test that GetSelectedTest reads from the strip. m_records owns a
 * pair of slider states for each test, and the sliders borrow them as raw pointers, so they need a
 * new SetTest whenever their record goes. The slider windows exist only after OnInitialUpdate.
 */
#include "panels/CViewFormStoriaProve.h"

#include "app/core/IPanelDocument.h"
#include "app/core/CommandIds.h"
#include "app/docui/TestTabStrips.h"
#include "data/CTLX.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "panels/CXTLXRangeSlider.h"
#include "panels/CXTLXRangeSliderSnapOn.h"
#include "panels/IPanelHost.h"
#include "panels/PanelLapCommands.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WindowEnvironment.h"
#include "platform/ui/WindowStyles.h"

#include <QFont>

#include <algorithm>
#include <cstdint>
#include <set>

CViewFormStoriaProve::CViewFormStoriaProve(IPanelHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_profile(host.GetProfile()) {
    setFont(QFont("MS Shell Dlg", 8));
    m_tabs = new CTabCtrl(this);
    (void)m_tabs->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), this, kTestsTabId);
    m_plain = new CXTLXRangeSlider(m_profile);
    m_snapping = new CXTLXRangeSliderSnapOn(m_profile);
}

CViewFormStoriaProve::~CViewFormStoriaProve() {
    (void)KillTimer(this, kAttachTimer);
    // m_joined is set only while the panel is registered as a view. Without this step the document
    // would go on sending hints to a destroyed panel.
    if (m_joined != nullptr) {
        m_joined->RemoveView(this);
    }
    // The sliders go with the panel's children; they must not paint the records afterwards.
    m_plain->SetTest(nullptr, nullptr, nullptr);
    m_snapping->SetTest(nullptr, nullptr, nullptr);
}

void CViewFormStoriaProve::OnInitialUpdate() {
    // A second call would create the slider windows twice and start the attach timer again.
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    (void)SetTimer(this, kAttachTimer, kAttachMs);
    const UINT style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | 1U;
    (void)m_plain->Create(style, CRect(10, 10, 300, 70), this, kPlainSliderId);
    (void)m_snapping->Create(style, CRect(10, 10, 300, 70), this, kSnapSliderId);
    // Tabs and sliders stay hidden until OnTestsChanged finds a selected test.
    m_tabs->hide();
    m_plain->hide();
    m_snapping->hide();
    LayoutChildren();
}

CXTLXRangeSlider* CViewFormStoriaProve::GetPlainSlider() const {
    return m_plain;
}

CXTLXRangeSlider* CViewFormStoriaProve::GetSnapSlider() const {
    return m_snapping;
}

// --- Attach --------------------------------------------------------------------------------------

void CViewFormStoriaProve::OnTimer(UINT id) {
    if (id == kAttachTimer) {
        TryAttach();
    }
}

// Clearing m_joined makes a second call harmless. m_document is not touched; ResetForDocument
// clears it itself.
void CViewFormStoriaProve::LeaveDocument() {
    if (m_joined != nullptr) {
        m_joined->RemoveView(this);
        m_joined = nullptr;
    }
}

void CViewFormStoriaProve::TryAttach() {
    // Leaves a document joined earlier first, so the panel is never registered twice.
    LeaveDocument();
    IPanelDocument* document = m_host.GetPanelDocument();
    if (document == nullptr) {
        // The frame must not reset a panel that belongs to no document.
        m_host.ForgetPanel(DocumentPanel::TestHistory);
        // The timer keeps running here, so the next tick tries again.
        return;
    }
    document->AddView(this);
    m_joined = document;
    // Must be set before OnTestsChanged, which uses it without a check.
    m_document = document;
    // Tests loaded before the attach timer first fired (a test on the command line, one handed
    // over by a second instance) show as their load's hint would have shown them.
    if (document->GetTestCount() > 0) {
        OnTestsChanged();
    }
    (void)KillTimer(this, kAttachTimer);
    m_host.RegisterPanel(DocumentPanel::TestHistory, this);
}

void CViewFormStoriaProve::ResetForDocument() {
    // Leaving at once: a closing document must not keep a pointer to the panel, and the
    // sliders must not keep its tests.
    LeaveDocument();
    // From here on OnUpdate drops its hints and GetSelectedTest gives null, until TryAttach finds
    // a document again.
    m_document = nullptr;
    m_plain->SetTest(nullptr, nullptr, nullptr);
    m_snapping->SetTest(nullptr, nullptr, nullptr);
    (void)m_tabs->DeleteAllItems();
    (void)SetTimer(this, kAttachTimer, kAttachMs);
}

// --- Layout and records ----------------------------------------------------------------------------

void CViewFormStoriaProve::LayoutChildren() {
    if (m_tabs == nullptr) {
        return;
    }
    const QRect client = rect();
    // The tab control fills the whole panel and the sliders lie on top of it under the strip;
    // raise() keeps them from being covered.
    m_tabs->setGeometry(client);
    const int top = client.top() + (platform::WindowEnvironment().GetDisplayDpi() == 96 ? 20 : 23);
    // QRect::bottom() is the last row inside, hence the + 1. A panel 120 high has bottom 119 and,
    // with a top of 20, gives sliders of 100.
    const int height = std::max(0, client.bottom() + 1 - top);
    for (QWidget* slider : {static_cast<QWidget*>(m_plain), static_cast<QWidget*>(m_snapping)}) {
        slider->setGeometry(client.left(), top, client.width(), height);
        slider->raise();
    }
}

// Exactly one slider is visible afterwards. Both hold the same test, so the switch needs no
// SetTest.
void CViewFormStoriaProve::ShowSlider() {
    const bool snap = data::PlotState().SnapMode != 0;
    m_plain->setVisible(snap);
    m_snapping->setVisible(!snap);
}

CTLX* CViewFormStoriaProve::GetSelectedTest() const {
    if (m_document == nullptr) {
        return nullptr;
    }
    const CTabCtrlStrip strip(*m_tabs);
    return m_document->GetTestOfSelectedTab(strip, 0);
}

CViewFormStoriaProve::SProve* CViewFormStoriaProve::GetRecord(CTLX* test) const {
    const auto it = m_records.find(test);
    return it != m_records.end() ? it->second.get() : nullptr;
}

// Brings the records in line with the loaded tests: those of unloaded tests go, new tests get
// fresh ones, and the rest keep their state. Without a document the set is empty and all records
// go.
void CViewFormStoriaProve::SyncTestRecords() {
    std::set<CTLX*> loaded;
    for (int t = 0; m_document != nullptr && t < m_document->GetTestCount(); ++t) {
        if (CTLX* test = m_document->GetTest(t)) {
            loaded.insert(test);
        }
    }
    // A slider may still point to a record erased here, so the callers give both sliders a new
    // test right afterwards.
    std::erase_if(m_records, [&](const auto& entry) { return loaded.count(entry.first) == 0; });
    for (CTLX* test : loaded) {
        if (m_records.count(test) == 0) {
            m_records.emplace(test, std::make_unique<SProve>());
        }
    }
}

// Hands the selected test and its record to both sliders. With reset the stored state is dropped
// first; without it the user's ranges survive.
void CViewFormStoriaProve::ShowSelectedTest(bool reset) {
    CTLX* test = GetSelectedTest();
    SProve* record = GetRecord(test);
    // Covers a test that appeared without a call of OnTestsChanged: its record is made now.
    if (test != nullptr && record == nullptr) {
        SyncTestRecords();
        record = GetRecord(test);
    }
    if (test == nullptr || record == nullptr) {
        m_plain->SetTest(m_document, nullptr, nullptr);
        m_snapping->SetTest(m_document, nullptr, nullptr);
        return;
    }
    if (reset) {
        // Both axes: a lap enabled or disabled changes the snapping slider's range too.
        record->plain.Reset();
        record->snapping.Reset();
    }
    m_plain->SetTest(m_document, test, &record->plain);
    m_snapping->SetTest(m_document, test, &record->snapping);
}

// --- Hints ---------------------------------------------------------------------------------------

void CViewFormStoriaProve::OnTestsChanged() {
    CTabCtrlStrip fill(*m_tabs);
    (void)m_document->FillTestTabs(fill, 0);
    // The last tab is selected, whichever one was selected before the refill.
    if (m_tabs->GetItemCount() > 0) {
        (void)m_tabs->SetCurSel(m_tabs->GetItemCount() - 1);
    }
    SyncTestRecords();
    if (GetSelectedTest() != nullptr) {
        ShowSelectedTest(true);
        m_tabs->show();
        ShowSlider();
        return;
    }
    // No test is left: the sliders let go of their records before they are hidden.
    m_plain->SetTest(nullptr, nullptr, nullptr);
    m_snapping->SetTest(nullptr, nullptr, nullptr);
    m_tabs->hide();
    m_plain->hide();
    m_snapping->hide();
}

// Both sliders are refreshed, the hidden one too, so that it is up to date when ShowSlider brings
// it up. The cached background is dropped for changes of settings, colours or channels; moved
// segments don't need that.
void CViewFormStoriaProve::RefreshBoth(bool dropCaches) {
    for (CXTLXRangeSlider* slider : {m_plain, static_cast<CXTLXRangeSlider*>(m_snapping)}) {
        if (dropCaches) {
            slider->InvalidateBackground();
        }
        slider->RefreshSegments();
    }
}

void CViewFormStoriaProve::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                    const HintPayload& /*payload*/) {
    if (m_document == nullptr) {
        return;
    }
    switch (hint) {
    case ViewHint::ReferenceSpeedChanged:
    case ViewHint::TestLoaded:
    case ViewHint::TestUnloaded:
        OnTestsChanged();
        break;
    case ViewHint::VisibleRangeChanged: {
        CTLX* test = GetSelectedTest();
        m_plain->RefreshSegmentsIfAttached(m_document, test);
        m_snapping->RefreshSegmentsIfAttached(m_document, test);
        // Reads the snap mode again, so a change of it takes effect with this hint.
        ShowSlider();
        break;
    }
    case ViewHint::TestLapsChanged:
    case ViewHint::PlotBaseChanged:
        // Laps or the plot base have changed, so the stored ranges no longer fit and are reset.
        // The group below keeps them.
        ShowSelectedTest(true);
        break;
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
    case ViewHint::LayoutWindowsOpened:
    case ViewHint::LayoutListChanged:
        ShowSelectedTest(false);
        break;
    case ViewHint::SettingsApplied:
    case ViewHint::SegmentColoursChanged:
    case ViewHint::ChannelAttributesChanged:
    case ViewHint::MathChannelsChanged:
    case ViewHint::ViewActivated:
        if (GetSelectedTest() != nullptr) {
            RefreshBoth(true);
        }
        break;
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
        RefreshBoth(false);
        break;
    default:
        break;
    }
}

// --- Commands ------------------------------------------------------------------------------------

LRESULT CViewFormStoriaProve::OnLapRightClick(WPARAM lapIndex, LPARAM segmentId) {
    CTLX* test = GetSelectedTest();
    const auto lap = static_cast<std::int64_t>(lapIndex);
    // The index is compared in 64 bits before it is narrowed. A WPARAM made from -1 turns negative
    // and is refused, and 4294967296 isn't mistaken for lap 0.
    if (test == nullptr || lap < 0 || lap >= panels::LapCount(test)) {
        return 0;
    }
    // Lap and segment are remembered for the menu command that follows; OnCommand passes them on.
    // The result 1 tells the sender that the click hit a lap.
    m_lapIndex = static_cast<int>(lap);
    m_segmentId = static_cast<int>(segmentId);
    return 1;
}

// A lap command counts as handled even when no test is selected; any other id is left to someone
// else.
bool CViewFormStoriaProve::OnCommand(unsigned id) {
    if (!panels::IsLapCommand(id)) {
        return false;
    }
    if (CTLX* test = GetSelectedTest(); test != nullptr && m_document != nullptr) {
        panels::RunLapCommand(*m_document, *test, id, m_lapIndex, m_segmentId);
    }
    return true;
}

// --- Qt's side -----------------------------------------------------------------------------------

bool CViewFormStoriaProve::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType()) {
        return QWidget::event(event);
    }
    auto* message = static_cast<CWindowMessageEvent*>(event);
    // The id of a registered message is known only at run time, so it can't be a case label; the
    // static asks for it once.
    static const UINT rightClick = RegisterWindowMessage(gdi::kMsgRangeRightClick);
    if (message->message == WM_TIMER) {
        OnTimer(static_cast<UINT>(message->wParam));
        message->handled = true;
    } else if (message->message == rightClick) {
        message->result = OnLapRightClick(message->wParam, message->lParam);
        message->handled = true;
    } else if (message->message == WM_COMMAND) {
        message->handled = OnCommand(LOWORD(message->wParam));
    } else if (message->message == WM_NOTIFY) {
        const NMHDR* header = message->Payload<NMHDR>();
        // Only a tab change in this panel's own strip counts. The newly selected test starts with
        // a reset range.
        if (header != nullptr && header->code == TCN_SELCHANGE && header->idFrom == kTestsTabId) {
            ShowSelectedTest(true);
        }
        message->handled = true;
    }
    // True even for a message that no branch took; the handled flag is what tells them apart.
    return true;
}

void CViewFormStoriaProve::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
}
