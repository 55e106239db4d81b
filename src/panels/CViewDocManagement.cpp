/*
 * Builds the panel's controls, ties them to a document once the host has one, and routes user
 * actions to it. OnInitialUpdate starts the attach timer; TryAttach joins the document's views,
 * gives the lists their context and replaces that timer with the one for the buttons, and
 * ResetForDocument undoes this and starts polling again. Button clicks call OnCommand directly,
 * while timers, menu commands, tab changes and lap right-clicks arrive as window messages in
 * event(). m_document is null between documents, so the handlers have to cope without one.
 */
#include "panels/CViewDocManagement.h"

#include "app/core/CommandIds.h"
#include "app/core/IPanelDocument.h"
#include "app/docui/TestTabStrips.h"
#include "data/CTLX.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/CXListCtrlLegenda.h"
#include "panels/CXListCtrlMisure.h"
#include "panels/CXListCtrlProfiles.h"
#include "panels/CXListCtrlTratti.h"
#include "panels/CXTLXLapSlider.h"
#include "panels/IPanelHost.h"
#include "panels/PanelLapCommands.h"
#include "platform/FontRecord.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/DialogFont.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WidgetHandle.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <QCheckBox>
#include <QFont>
#include <QPushButton>

namespace {

constexpr int kFormResource = 280;

std::uint8_t ApplicationCharacterSet() {
    return __LANGUAGE_ID_Get() == lang::kJapaneseLanguageId ? SHIFTJIS_CHARSET : 0;
}

// Returns the widget with its own type, so that a new expression can be wrapped and assigned in
// one statement.
template <typename W> W* WithId(W* widget, int id) {
    SetDlgCtrlID(widget, id);
    return widget;
}

} // namespace

CViewDocManagement::CViewDocManagement(IPanelHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_profile(host.GetProfile()),
      m_characterSet(ApplicationCharacterSet()) {
    setFont(QFont("MS Shell Dlg", 8));
    MakeChildren();
    m_scale.Init();
}

CViewDocManagement::~CViewDocManagement() {
    (void)KillTimer(this, kAttachTimer);
    (void)KillTimer(this, kButtonsTimer);
    // A document still joined would otherwise keep a view pointer to a destroyed panel.
    if (m_joined != nullptr) {
        m_joined->RemoveView(this);
    }
}

void CViewDocManagement::MakeChildren() {
    m_legend = WithId(new CXListCtrlLegenda(nullptr, m_profile, nullptr, this), kLegendId);
    m_legend->SetCharacterSet(m_characterSet);
    m_modeTab = new CTabCtrl(this);
    (void)m_modeTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), this, kModeTabId);
    m_testsTab = new CTabCtrl(this);
    (void)m_testsTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), this, kTestsTabId);
    m_measures = WithId(new CXListCtrlMisure(m_characterSet, this), kMeasuresListId);
    m_segments = WithId(new CXListCtrlTratti(m_characterSet, this), kSegmentsListId);
    m_profiles = WithId(new CXListCtrlProfiles(m_profile, m_characterSet, this), kProfilesListId);
    // Made without a parent; OnInitialUpdate hands it this panel when it creates the slider's
    // window.
    m_slider = new CXTLXLapSlider(m_profile);
    MakeButtons();
}

void CViewDocManagement::MakeButtons() {
    m_colourPerLap = WithId(new QCheckBox("'Per Lap' Color", this), kColourPerLapId);
    m_sort = WithId(new QPushButton("Sort", this), kSortId);
    m_load = WithId(new QPushButton("Load", this), kLoadId);
    m_save = WithId(new QPushButton("Save", this), kSaveId);
    m_autoscale = WithId(new QPushButton("Autoscale", this), kAutoscaleId);
    const std::pair<QAbstractButton*, unsigned> buttons[] = {{m_colourPerLap, kColourPerLapId},
                                                             {m_sort, kSortId},
                                                             {m_load, kLoadId},
                                                             {m_save, kSaveId},
                                                             {m_autoscale, kAutoscaleId}};
    for (const auto& [button, id] : buttons) {
        // The buttons take focus by the Tab key but not by a click, so clicking one leaves the
        // focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        // The box's own toggling is undone: its state always comes from the document.
        connect(button, &QAbstractButton::clicked, this, [this, id] { (void)OnCommand(id); });
    }
}

void CViewDocManagement::ApplyJapaneseFont() {
    if (__LANGUAGE_ID_Get() != lang::kJapaneseLanguageId) {
        return;
    }
    QWidget* const targets[] = {m_measures, m_legend, m_segments, m_profiles, m_autoscale};
    for (QWidget* target : targets) {
        platform::SetWindowFont(target, __Font_NipponGet(), true);
    }
}

void CViewDocManagement::OnInitialUpdate() {
    // A second run would insert the three mode tabs again.
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    ApplyJapaneseFont();
    (void)m_slider->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | 1U, CRect(10, 10, 300, 70), this,
                           kLapSliderId);
    (void)SetTimer(this, kAttachTimer, kAttachMs);
    LayoutChildren();
    (void)m_modeTab->InsertItem(0, lang::Text("Measures", kTable, "MSG_MISURE"));
    (void)m_modeTab->InsertItem(1, lang::Text("Laps", kTable, "MSG_LAPS"));
    (void)m_modeTab->InsertItem(2, lang::Text("Profiles", kTable, "MSG_PROFILES"));
    (void)m_modeTab->SetCurSel(0);
    (void)__LANG_FillDlg(1, kTable, kTable, kFormResource, platform::HandleOf(this), 0, 10, 0);
    // Comes after the tabs exist and tab 0 is selected, because GetPage reads the page from that
    // selection.
    ShowPage();
}

// --- Attach and timers ------------------------------------------------------------------------

void CViewDocManagement::OnTimer(UINT id) {
    // The attach timer keeps firing until TryAttach finds a document and stops it.
    if (id == kAttachTimer) {
        TryAttach();
    } else if (id == kButtonsTimer) {
        (void)KillTimer(this, kButtonsTimer);
        // The timer is stopped during the update and started afresh after it, so the next interval
        // counts from the end of this one.
        UpdateButtons();
        (void)SetTimer(this, kButtonsTimer, kButtonsMs);
    }
}

// Leaves any joined document first, so the panel is not entered twice in its views. Without a
// document from the host it returns with the attach timer still running, and the next tick tries
// again.
void CViewDocManagement::TryAttach() {
    if (m_joined != nullptr) {
        m_joined->RemoveView(this);
        m_joined = nullptr;
    }
    IPanelDocument* document = m_host.GetPanelDocument();
    if (document == nullptr) {
        // The frame must not reset a panel that belongs to no document.
        m_host.ForgetPanel(DocumentPanel::Management);
        return;
    }
    document->AddView(this);
    // Set together with m_document; m_joined is the pointer through which the panel later leaves
    // the views.
    m_joined = document;
    m_document = document;
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    m_profiles->SetDocument(document);
    m_measures->SetContext(document, m_profile, layout);
    m_segments->SetContext(document, m_profile, layout);
    m_legend->SetContext(document, m_profile, layout);
    SetColourPerLapBox();
    // Needs m_document and the lists' contexts, which are set above.
    FillFromDocument();
    UpdateButtons();
    (void)SetTimer(this, kButtonsTimer, kButtonsMs);
    (void)KillTimer(this, kAttachTimer);
    // Registered last, when the panel is already filled from its document.
    m_host.RegisterPanel(DocumentPanel::Management, this);
}

void CViewDocManagement::FillFromDocument() {
    // The document may have opened its layout and loaded tests before the attach timer first
    // fired (a test on the command line, one handed over by a second instance): the panel shows
    // them as those hints would have.
    ChangeLayout();
    if (m_document->GetTestCount() == 0) {
        return;
    }
    // The tabs come before the slider, since the selected test is looked up through the tab strip.
    RefillTestsTab();
    SetSliderTest();
    AutoscaleWhenTestsLoaded();
    RefreshTail();
}

void CViewDocManagement::UpdateButtons() {
    // Loading needs a choice of layouts: with one the button is off, with two it is on.
    m_load->setEnabled(m_profile != nullptr && m_profile->GetLayoutCount() > 1);
    const bool loaded = m_document != nullptr && m_document->GetTestCount() > 0;
    m_sort->setEnabled(loaded);
    m_colourPerLap->setEnabled(loaded);
}

void CViewDocManagement::ResetForDocument() {
    // Leaving the views at once: a closing document must not keep a pointer to the panel.
    if (m_joined != nullptr) {
        m_joined->RemoveView(this);
        m_joined = nullptr;
    }
    // From here GetSelectedTest gives null, and the profile commands are accepted without effect
    // until the next attach.
    m_document = nullptr;
    (void)KillTimer(this, kButtonsTimer);
    // Only the document is taken from the lists; they keep the profile and its current layout.
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    m_measures->SetContext(nullptr, m_profile, layout);
    m_segments->SetContext(nullptr, m_profile, layout);
    m_legend->SetContext(nullptr, m_profile, layout);
    m_slider->SetTest(nullptr, nullptr);
    (void)m_testsTab->DeleteAllItems();
    m_profiles->SetDocument(nullptr);
    (void)SetTimer(this, kAttachTimer, kAttachMs);
}

// The document, not the panel, maps the selected tab to a test. The result is null without a
// document, so callers check it.
CTLX* CViewDocManagement::GetSelectedTest() const {
    if (m_document == nullptr) {
        return nullptr;
    }
    const CTabCtrlStrip strip(*m_testsTab);
    return m_document->GetTestOfSelectedTab(strip, 0);
}

CViewDocManagement::Page CViewDocManagement::GetPage() const {
    const int selection = m_modeTab->GetCurSel();
    // The tab positions equal the Page values; anything but 1 or 2, including -1 for no selection,
    // counts as Measures.
    return selection == 1 ? Page::Laps : selection == 2 ? Page::Profiles : Page::Measures;
}

// --- Commands ---------------------------------------------------------------------------------

bool CViewDocManagement::OnCommand(unsigned id) {
    // Lap commands, the colour box and autoscale come before the document check because they run
    // without a document too.
    if (OnLapCommand(id)) {
        return true;
    }
    if (id == kColourPerLapId) {
        OnColourPerLap();
        return true;
    }
    if (id == kAutoscaleId) {
        OnAutoscale();
        return true;
    }
    if (m_document == nullptr) {
        // The panel's own commands still count as handled without a document, though nothing
        // happens; other ids are reported as not handled.
        return id == kLoadId || id == kSaveId || id == kSortId || id == cmd::kLoadProfile ||
               id == cmd::kRemoveProfile || id == cmd::kRenameProfile;
    }
    switch (id) {
    case kLoadId:
    case cmd::kLoadProfile:
        m_document->OnLoadProfile();
        return true;
    case kSaveId:
        m_document->OnSaveProfile();
        return true;
    case kSortId:
        m_document->OnChannelsOrder();
        return true;
    case cmd::kRemoveProfile:
        m_document->OnRemoveProfile();
        return true;
    case cmd::kRenameProfile:
        m_document->OnRenameProfile();
        return true;
    default:
        return false;
    }
}

// Remembers the clicked lap and segment for the lap command that may follow. Returns 1 when they
// are stored and 0 when refused, in which case the earlier pair stays.
LRESULT CViewDocManagement::OnLapRightClick(WPARAM lapIndex, LPARAM segmentId) {
    CTLX* test = GetSelectedTest();
    // The signed cast brings back a negative index sent through the unsigned parameter, so -1 is
    // refused below. With 5 laps, 0 to 4 pass.
    const auto lap = static_cast<int>(static_cast<std::intptr_t>(lapIndex));
    if (test == nullptr || lap < 0 || lap >= panels::LapCount(test)) {
        return 0;
    }
    m_lapIndex = lap;
    m_segmentId = static_cast<int>(segmentId);
    return 1;
}

// Runs on the pair stored by OnLapRightClick. A lap command is reported as handled even when no
// test is selected, so OnCommand looks no further.
bool CViewDocManagement::OnLapCommand(unsigned id) {
    if (!panels::IsLapCommand(id)) {
        return false;
    }
    if (CTLX* test = GetSelectedTest(); test != nullptr && m_document != nullptr) {
        panels::RunLapCommand(*m_document, *test, id, m_lapIndex, m_segmentId);
    }
    return true;
}

// Flips the document's flag and reads it back into the box. Qt has already toggled the box on a
// click, so without a document this call unchecks it again.
void CViewDocManagement::OnColourPerLap() {
    if (m_document != nullptr) {
        m_document->SetColorPerLap(!m_document->IsColorPerLap());
    }
    SetColourPerLapBox();
}

void CViewDocManagement::SetColourPerLapBox() {
    // setChecked does not emit clicked, so setting the box here cannot start the command again.
    m_colourPerLap->setChecked(m_document != nullptr && m_document->IsColorPerLap());
}

void CViewDocManagement::OnAutoscale() {
    AutoscaleActiveWindow(m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr,
                          GetSelectedTest());
    (void)m_legend->Refill();
    LayoutChildren();
}

void CViewDocManagement::OnModeTabChanged() {
    ShowPage();
}

void CViewDocManagement::OnTestsTabChanged() {
    // Without a document the selected test is null as well, which leaves the slider with neither.
    m_slider->SetTest(m_document, GetSelectedTest());
}

// Handles window messages wrapped in a Qt event; other events go to QWidget. The handled flag, not
// the return value, tells whether a message was acted on, since every wrapped message returns
// true.
bool CViewDocManagement::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType()) {
        return QWidget::event(event);
    }
    auto* message = static_cast<CWindowMessageEvent*>(event);
    // The number is given out at run time for the message's name, so it cannot be a constant; it
    // is asked for once and kept.
    static const UINT lapRightClick = RegisterWindowMessage(gdi::kMsgLapRightClick);
    if (message->message == WM_TIMER) {
        OnTimer(static_cast<UINT>(message->wParam));
        message->handled = true;
    } else if (message->message == lapRightClick) {
        message->result = OnLapRightClick(message->wParam, message->lParam);
        message->handled = true;
    } else if (message->message == WM_COMMAND) {
        // The low word carries the command id.
        message->handled = OnCommand(LOWORD(message->wParam));
    } else if (message->message == WM_NOTIFY) {
        const NMHDR* header = message->Payload<NMHDR>();
        // The payload may be null, so it is checked before its code is read.
        if (header != nullptr && header->code == TCN_SELCHANGE) {
            if (header->idFrom == kModeTabId) {
                OnModeTabChanged();
            } else if (header->idFrom == kTestsTabId) {
                OnTestsTabChanged();
            }
        }
        message->handled = true;
    }
    return true;
}
