#include "testdb/ui/CView_DB.h"

#include "app/docui/TestTabStrips.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CTreeCtrl.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiDB.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/TestListRow.h"
#include "app/core/ITestsBrowserDocument.h"
#include "testdb/ui/ITestsBrowserHost.h"
#include "testdb/ui/LookupTables.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

CView_DB* s_browser = nullptr;

std::function<void(CView_DB*)>& BrowserObserver() {
    static std::function<void(CView_DB*)> observer;
    return observer;
}

constexpr int kDatabaseBitmap = 147;
constexpr int kLapBitmap = 224;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct SButtonSpec {
    BrowserControl id;
    const char* caption;
    bool checkBox;
};

// The database page's buttons, then the lap page's, as the form lists them.
constexpr std::array<SButtonSpec, 21> kButtons{{
    {BrowserControl::UseCriteria, "Use selection criteria", true},
    {BrowserControl::SelectTestType, "Select test type", false},
    {BrowserControl::SelectVehicle, "Select vehicle", false},
    {BrowserControl::SelectDriver, "Select driver", false},
    {BrowserControl::SelectChampionship, "Select championship", false},
    {BrowserControl::SelectTrack, "Select track", false},
    {BrowserControl::OpenTest, "Open test", false},
    {BrowserControl::CloseTest, "Close test", false},
    {BrowserControl::TestProperties, "Test properties", false},
    {BrowserControl::ImportTest, "Import test", false},
    {BrowserControl::RemoveTest, "Remove test", false},
    {BrowserControl::ExportTest, "Export test", false},
    {BrowserControl::AdvancedInfo, "Advanced info", false},
    {BrowserControl::LapCloseTest, "Close test", false},
    {BrowserControl::ExportToExcel, "Export to Excel", false},
    {BrowserControl::OnlyEnabledLaps, "View only enabled laps", true},
    {BrowserControl::EnableLap, "Enable/Disable lap", false},
    {BrowserControl::HideLap, "Hide/Show lap", false},
    {BrowserControl::InsertLap, "Insert lap", false},
    {BrowserControl::MergeLap, "Merge lap", false},
    {BrowserControl::ManageLapSplit, "Manage Lap-Split", false},
}};
constexpr std::size_t kFirstLapButton = 12;

// Layout order of the criteria row: track, vehicle, driver, championship, test type.
constexpr auto kRowOrder = std::to_array<testdb::CriterionKind>(
    {testdb::CriterionKind::Track, testdb::CriterionKind::Vehicle, testdb::CriterionKind::Driver,
     testdb::CriterionKind::Championship, testdb::CriterionKind::TestType});
static_assert(kRowOrder.size() == testdb::kCriterionCount);

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

CView_DB::CView_DB(ITestsBrowserDocument& document, ITestsBrowserHost* host, QWidget* parent,
                   IDBFileTLX* database)
    : QWidget(parent), m_document(document), m_host(host),
      m_database(database != nullptr ? database : document.GetTestsDatabase()),
      m_profile(document.GetTestFileServices().profile) {
    SetDlgCtrlID(this, AFX_IDW_PANE_FIRST);
    setMouseTracking(true);
    CreateControls();
    InstallMessageHandlers();
    m_testTypeNames.assign(testdb::kTestTypeCount, std::string());
    s_browser = this;
    if (BrowserObserver()) {
        BrowserObserver()(this);
    }
}

CView_DB::~CView_DB() {
    if (m_initialised) {
        ReadBackColumns();
        WriteStoredColumns();
    }
    // No tick may reach a view that is half gone; the document's animation timer lives on this
    // window too.
    for (const int id : {static_cast<int>(BrowserTimer::SplitterCursor),
                         static_cast<int>(BrowserTimer::Availability),
                         static_cast<int>(BrowserTimer::HandOver), kAnimationTimerId}) {
        (void)KillTimer(this, static_cast<UINT>(id));
    }
    m_document.RemoveView(this);
    if (s_browser == this) {
        s_browser = nullptr;
        if (BrowserObserver()) {
            BrowserObserver()(nullptr);
        }
    }
}

void CView_DB::SetBrowserObserver(std::function<void(CView_DB*)> observer) {
    BrowserObserver() = std::move(observer);
}

CView_DB* CView_DB::GetBrowser() {
    return s_browser;
}

void CView_DB::CreateControls() {
    m_tabStrip = new CXTabCtrl(0, this);
    SetDlgCtrlID(m_tabStrip, static_cast<int>(BrowserControl::TabStrip));
    m_lapList = new CXListCtrl(0, this);
    SetDlgCtrlID(m_lapList, static_cast<int>(BrowserControl::LapList));
    m_testList = new CXListCtrl(0, this);
    SetDlgCtrlID(m_testList, static_cast<int>(BrowserControl::TestList));
    for (const testdb::SCriterionInfo& info : testdb::kCriteria) {
        auto* tree = new CTreeCtrl(this);
        SetDlgCtrlID(tree, info.treeId);
        m_trees[static_cast<std::size_t>(info.kind)] = tree;
    }
    for (const SButtonSpec& spec : kButtons) {
        QAbstractButton* button = nullptr;
        if (spec.checkBox) {
            button = new QCheckBox(QString::fromUtf8(spec.caption), this);
        } else {
            button = new QPushButton(QString::fromUtf8(spec.caption), this);
        }
        SetDlgCtrlID(button, static_cast<int>(spec.id));
        const int id = static_cast<int>(spec.id);
        connect(button, &QAbstractButton::clicked, this, [this, id] { (void)OnCommand(id); });
        m_buttons.push_back(button);
    }
    m_useCriteriaBox = static_cast<QCheckBox*>(Button(BrowserControl::UseCriteria));
}

QAbstractButton* CView_DB::Button(BrowserControl id) const {
    for (QAbstractButton* button : m_buttons) {
        if (GetDlgCtrlID(button) == static_cast<int>(id)) {
            return button;
        }
    }
    return nullptr;
}

CTreeCtrl* CView_DB::GetCriterionTree(testdb::CriterionKind kind) const {
    return m_trees[static_cast<std::size_t>(kind)];
}

std::string CView_DB::Text(const char* key, const char* defaultText) const {
    return _LANG_String_Get(1, nullptr, defaultText, kTable, key, 10);
}

void CView_DB::InstallMessageHandlers() {
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        OnTimer(static_cast<int>(message.wParam));
        return LRESULT{0};
    });
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        const auto* header = reinterpret_cast<const NMHDR*>(message.lParam);
        if (header == nullptr) {
            return LRESULT{0};
        }
        if (static_cast<int>(message.wParam) == static_cast<int>(BrowserControl::TestList)) {
            OnTestListNotify(header->code, header);
        } else if (static_cast<int>(message.wParam) == static_cast<int>(BrowserControl::LapList)) {
            OnLapListNotify(header->code, header);
        }
        return LRESULT{0};
    });
    SetMessageHandler(this, CXTabCtrl::CambiaTabMessage(), [this](const CWindowMessageEvent&) {
        ShowPageForSelectedTab();
        return LRESULT{0};
    });
    SetMessageHandler(this, CXTabCtrl::CloseTabMessage(), [this](const CWindowMessageEvent&) {
        CloseTestOfSelectedTab();
        return LRESULT{0};
    });
}

void CView_DB::OnInitialUpdate() {
    m_lapImages.Create(kLapBitmap, 16, 0, kWhite);
    m_lapList->SetImageList(&m_lapImages, LVSIL_SMALL);
    constexpr DWORD kListStyles = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES;
    m_lapList->SetExtendedStyle(m_lapList->GetExtendedStyle() | kListStyles);
    m_databaseImages.Create(kDatabaseBitmap, 16, 0, kWhite);
    for (CTreeCtrl* tree : m_trees) {
        tree->SetImageList(&m_databaseImages);
    }
    m_testList->SetImageList(&m_databaseImages, LVSIL_SMALL);
    m_testList->SetExtendedStyle(m_testList->GetExtendedStyle() | kListStyles);
    ReadStoredColumns();
    LayoutControls();
    (void)lang::FillDialogTexts(this, kTable, kTable, 0);
    m_tabStrip->SetBackgroundColor(::GetSysColor(COLOR_WINDOW));
    m_tabStrip->DeleteAllTabs();
    m_tabStrip->InsertTab(0, Text("MSG_TESTDATABASE", "Test database"), false);
    m_tabStrip->SetCurSel(0);
    ShowPageForSelectedTab();
    CreateColumns();
    m_useCriteria = m_profile != nullptr ? m_profile->GetUsaCriteriSelezione() : 0;
    m_onlyEnabledLaps = m_profile != nullptr ? m_profile->GetMostraSoloAbilitati() : 0;
    ReadBackColumns(false);
    EnableCriteriaControls();
    m_useCriteriaBox->setChecked(m_useCriteria != 0);
    Button(BrowserControl::OnlyEnabledLaps)->setChecked(m_onlyEnabledLaps != 0);
    for (const testdb::SCriterionInfo& info : testdb::kCriteria) {
        FillCriterion(info.kind, nullptr, 0);
    }
    FetchTestTypeNames();
    FillTestList();
    SizeTestColumns();
    ReadBackColumns();
    ApplyLapAvailability();
    SetTimer(this, static_cast<UINT>(BrowserTimer::SplitterCursor), 100);
    SetTimer(this, static_cast<UINT>(BrowserTimer::Availability), 200);
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (layout != nullptr && layout->GetChildWndMaximized() && m_host != nullptr) {
        m_host->ShowFrameMaximized();
    }
    StartHandOverTimer(1000);
    if (m_document.GetTestCount() > 0) {
        RebuildTabs();
    }
    m_initialised = true;
}

void CView_DB::FetchTestTypeNames() {
    m_testTypeNames.assign(testdb::kTestTypeCount, std::string());
    if (m_database == nullptr) {
        return;
    }
    for (int code = 0; code < testdb::kTestTypeCount; ++code) {
        std::string defaultText;
        std::string table;
        std::string key;
        m_database->GetTestTypeText(code, defaultText, table, key);
        m_testTypeNames[static_cast<std::size_t>(code)] =
            _LANG_String_Get(1, nullptr, defaultText.c_str(), table.c_str(), key.c_str(), 10);
    }
}

// --- Layout and pages ---------------------------------------------------------------------

void CView_DB::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CView_DB::LayoutControls() {
    SetEnableMode(testdb::EnableButtonMode::Disable);
    SetHideMode(testdb::HideButtonMode::Hide);
    const testdb::SBrowserLayout layout =
        testdb::LayoutBrowserControls(CRect(0, 0, width(), height()), m_splitterPosition);
    m_tabStrip->setGeometry(ToQRect(layout.tabStrip));
    const std::array<BrowserControl, 4> lapRow1{
        BrowserControl::AdvancedInfo, BrowserControl::LapCloseTest, BrowserControl::ExportToExcel,
        BrowserControl::OnlyEnabledLaps};
    for (std::size_t i = 0; i < lapRow1.size(); ++i) {
        Button(lapRow1[i])->setGeometry(ToQRect(layout.lapRow1[i]));
    }
    const std::array<BrowserControl, 5> lapRow2{BrowserControl::EnableLap, BrowserControl::HideLap,
                                                BrowserControl::InsertLap, BrowserControl::MergeLap,
                                                BrowserControl::ManageLapSplit};
    for (std::size_t i = 0; i < lapRow2.size(); ++i) {
        Button(lapRow2[i])->setGeometry(ToQRect(layout.lapRow2[i]));
    }
    m_lapList->setGeometry(ToQRect(layout.lapList));
    m_useCriteriaBox->setGeometry(ToQRect(layout.useCriteria));
    for (std::size_t i = 0; i < kRowOrder.size(); ++i) {
        const testdb::SCriterionInfo& info = testdb::CriterionInfo(kRowOrder[i]);
        Button(static_cast<BrowserControl>(info.buttonId))
            ->setGeometry(ToQRect(layout.criteriaButtons[i]));
        GetCriterionTree(kRowOrder[i])->setGeometry(ToQRect(layout.criteriaTrees[i]));
    }
    m_testList->setGeometry(ToQRect(layout.testList));
    const std::array<BrowserControl, 6> bottom{
        BrowserControl::OpenTest,   BrowserControl::CloseTest,  BrowserControl::TestProperties,
        BrowserControl::ImportTest, BrowserControl::RemoveTest, BrowserControl::ExportTest};
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        Button(bottom[i])->setGeometry(ToQRect(layout.bottomRow[i]));
    }
    m_splitterRect = layout.splitter;
}

void CView_DB::SetPageVisibility(bool lapPage) {
    m_lapList->setVisible(lapPage);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setVisible((i >= kFirstLapButton) == lapPage);
    }
    m_testList->setVisible(!lapPage);
    for (CTreeCtrl* tree : m_trees) {
        tree->setVisible(!lapPage);
    }
}

void CView_DB::ShowPageForSelectedTab() {
    const CXTabCtrlStrip strip(*m_tabStrip);
    CTLX* test = m_document.GetTestOfSelectedTab(strip, 1);
    m_lapPageShown = test != nullptr ? 1 : 0;
    SetPageVisibility(test != nullptr);
    if (test != nullptr) {
        FillLapList(test);
    }
}

void CView_DB::SelectTab(int index) {
    if (m_tabStrip->GetCurSel() != index) {
        m_tabStrip->SetCurSel(index);
        ShowPageForSelectedTab();
    }
}

int CView_DB::GetSelectedTab() const {
    return m_tabStrip->GetCurSel();
}

void CView_DB::RebuildTabs() {
    CXTabCtrlStrip strip(*m_tabStrip);
    const int count = m_document.FillTestXTabs(strip, 1);
    // The count is one past the last tab: the newest test's tab, or tab 0 when none is loaded.
    m_tabStrip->SetCurSel(count > 0 ? count - 1 : 0);
    ShowPageForSelectedTab();
    update();
}

// --- Splitter --------------------------------------------------------------------------------

void CView_DB::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_lapPageShown == 0 &&
        m_splitterRect.PtInRect(CPoint(p.x(), p.y()))) {
        m_dragging = 1;
        for (CTreeCtrl* tree : m_trees) {
            tree->setEnabled(false);
        }
        m_testList->setEnabled(false);
    }
    QWidget::mousePressEvent(event);
}

void CView_DB::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging != 0) {
        const int y = event->position().toPoint().y();
        const QRect list = m_testList->geometry();
        const int treeTop = GetCriterionTree(testdb::CriterionKind::TestType)->geometry().top();
        if (testdb::SplitterMayMoveTo(y, treeTop, list.top() + list.height())) {
            for (CTreeCtrl* tree : m_trees) {
                QRect g = tree->geometry();
                g.setBottom(y - 1);
                tree->setGeometry(g);
            }
            QRect g = m_testList->geometry();
            g.setTop(y + 4);
            m_testList->setGeometry(g);
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CView_DB::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging != 0 && event->button() == Qt::LeftButton) {
        m_dragging = 0;
        const QRect track = GetCriterionTree(testdb::CriterionKind::Track)->geometry();
        const int treeBottom = track.top() + track.height();
        m_splitterPosition = testdb::SplitterPercentFromTreeBottom(treeBottom, height());
        m_useCriteria = m_useCriteriaBox->isChecked() ? 1 : 0;
        for (CTreeCtrl* tree : m_trees) {
            tree->setEnabled(m_useCriteria != 0);
        }
        m_testList->setEnabled(true);
        m_splitterRect.top = treeBottom;
        m_splitterRect.bottom = m_testList->geometry().top();
    }
    QWidget::mouseReleaseEvent(event);
}

// --- Document, frame and timers ----------------------------------------------------------------

void CView_DB::OnUpdate(IDocumentView* /*sender*/, ViewHint hint, const HintPayload& /*payload*/) {
    switch (hint) {
    case ViewHint::TestLapsChanged:
        FillLapList(m_document.GetTestOfSelectedTab(CXTabCtrlStrip(*m_tabStrip), 1));
        break;
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
        UpdateLapImages(m_document.GetTestOfSelectedTab(CXTabCtrlStrip(*m_tabStrip), 1));
        break;
    case ViewHint::TestLoaded:
        RebuildTabs();
        UpdateLoadedImages();
        // A load writes the test's row (a lap edit reloads its test): the list shows it.
        RefreshLoadedTestRows();
        break;
    case ViewHint::TestUnloaded:
    case ViewHint::MathChannelsChanged:
        RebuildTabs();
        UpdateLoadedImages();
        break;
    case ViewHint::ShowTestLoader:
        if (m_host != nullptr) {
            m_host->ActivateFrame();
        }
        m_tabStrip->SetCurSel(0);
        ShowPageForSelectedTab();
        break;
    case ViewHint::ApplicationActivated:
        VerificaFileToOpen(4);
        break;
    case ViewHint::LayoutWindowsOpened:
        if (m_host != nullptr) {
            m_host->ApplyLayoutPosition();
        }
        break;
    case ViewHint::LayoutWindowsOpening:
        if (ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr) {
            layout->SetCurrentWindow(layout->GetDatabaseWindow());
        }
        break;
    default:
        break;
    }
}

void CView_DB::OnActivateView(bool activate) {
    m_active = activate;
    if (m_host != nullptr) {
        m_host->SetViewToolbarDatabase(activate);
        m_host->RefillMainMenu(m_host->IsChildMaximized());
    }
    if (activate) {
        if (ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr) {
            layout->SetCurrentWindow(layout->GetDatabaseWindow());
        }
        m_document.SendViewHint(this, ViewHint::ViewActivated);
    }
}

void CView_DB::SetDocumentTimer(int timerId, int periodMs) {
    SetTimer(this, static_cast<UINT>(timerId), static_cast<UINT>(std::max(0, periodMs)));
}

void CView_DB::KillDocumentTimer(int timerId) {
    KillTimer(this, static_cast<UINT>(timerId));
}

void CView_DB::OnTimer(int timerId) {
    if (timerId == kAnimationTimerId) {
        m_document.OnAnimationTimer();
        return;
    }
    switch (static_cast<BrowserTimer>(timerId)) {
    case BrowserTimer::SplitterCursor: {
        KillTimer(this, static_cast<UINT>(timerId));
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (m_active && m_lapPageShown == 0 && m_splitterRect.PtInRect(CPoint(p.x(), p.y()))) {
            setCursor(Qt::SizeVerCursor);
        } else {
            unsetCursor();
        }
        SetTimer(this, static_cast<UINT>(timerId), 100);
        break;
    }
    case BrowserTimer::Availability:
        KillTimer(this, static_cast<UINT>(timerId));
        ApplyDatabaseAvailability();
        ApplyLapAvailability();
        SetTimer(this, static_cast<UINT>(timerId), 200);
        break;
    case BrowserTimer::HandOver:
        OnHandOverTimer();
        break;
    }
}

ISalvaDatiDB* CView_DB::DatabaseWindowSettings() const {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = layout != nullptr ? layout->GetDatabaseWindow() : nullptr;
    return window != nullptr ? window->GetSettingsDB() : nullptr;
}
