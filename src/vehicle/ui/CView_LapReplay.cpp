// The lap replay: creation, controls and their layout, the reference and lap lists, the channel
// choice, the document's hints and the view's activation.

#include "vehicle/ui/CView_LapReplay.h"

#include "dialogs/ui/LapListEntries.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CUtilityVarie.h"
#include "controls/CVEKBarGraph.h"
#include "controls/CXListCtrl.h"
#include "controls/CXListCtrlSimple.h"
#include "controls/CXTabCtrl.h"
#include "controls/PickColourWithDialog.h"
#include "data/CTLX.h"
#include "dialogs/ui/LapListEntries.h"
#include "data/TlxBlocks.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/listview/ListViewTypes.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstddef>

namespace {

// Compares two references, each a test with one of its laps and two channels, on a map, in channel
// bars and in distance and time gap bars. A choice runs downwards: FillReferenceLists settles the
// tests, SelectReferenceTest fills the combos and the lap list, and OnLapChange rebuilds the bars
// and repaints. All of them work on m_refs, where combo c belongs to reference c / 2 and is its
// channel c % 2. While a lap list is being filled, a flag in m_filling keeps its notifications
// from starting that chain early. The controls must exist before any of this runs.
QWidget* CreateLapReplayView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_LapReplay(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kLapReplayRuntimeClass{CView_LapReplay::kClassName, &CreateLapReplayView};

// The height a reference list asks for is kRowHeight * tests + kListExtra: three tests give 19 * 3
// + 38 = 95 pixels.
constexpr int kRowHeight = 19;
constexpr int kListExtra = 38;
constexpr int kCrossColumnWidth = 20;
constexpr int kTestNameFormat = 36; // left, centred vertically, one line
constexpr std::size_t kCombos = 4;

using Control = CView_LapReplay::Control;

// The order is a contract: index i belongs to reference i / 2 and channel i % 2, so Channel2A at
// index 2 is reference 1, channel 0. The layout, the stored names and m_refs all count this way.
constexpr std::array<Control, kCombos> kComboIds = {Control::Channel1A, Control::Channel1B,
                                                    Control::Channel2A, Control::Channel2B};
constexpr std::array<Control, kCombos> kValueIds = {Control::Value1A, Control::Value1B,
                                                    Control::Value2A, Control::Value2B};
// Entries 0 to 3 run parallel to the combos; LayoutControls addresses the distance bar as 4 and
// the time bar as 5.
constexpr std::array<Control, 6> kBarIds = {Control::Bar1A, Control::Bar1B,       Control::Bar2A,
                                            Control::Bar2B, Control::DistanceBar, Control::TimeBar};
// Same order as the captions in CreateControls and the rectangles in LayoutControls; moving one
// entry alone would give a button another's action.
constexpr std::array<Control, 4> kStepIds = {Control::Back1000, Control::Back100,
                                             Control::Forward100, Control::Forward1000};

// A registered message gets its number at run time, so it cannot be a constant. The list is told
// to send this number and the handler is installed for the same one, which is why both ask here.
UINT ClickMessage(int which) {
    static const UINT first = RegisterWindowMessage(gdi::kMsgSimpleList1Click);
    static const UINT second = RegisterWindowMessage(gdi::kMsgSimpleList2Click);
    return which == 0 ? first : second;
}

std::string Text(const char* defaultText, const char* key) {
    return _LANG_String_Get(1, nullptr, defaultText, CView_LapReplay::kTable, key, 10);
}

// The parent owns the new widget, and the id is what GetControl later finds it by.
template <typename W> W* Child(QWidget* parent, Control id) {
    auto* w = new W(parent);
    SetDlgCtrlID(w, static_cast<int>(id));
    return w;
}

// Null widgets are skipped, so a layout may run while the form is only partly built; negative
// sizes become 0.
void PlaceReplayWidget(QWidget* w, const CRect& r) {
    if (w != nullptr) {
        w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    }
}

// Multiplies before dividing, since numerator / denominator alone would be 0 in integers. With
// origin 3 and width 594, 3/10 gives 3 + 1782 / 10 = 181. Neighbouring cells ask for the same
// fraction, so they share an edge without gap or overlap.
int At(int origin, int width, int numerator, int denominator) {
    return origin + width * numerator / denominator;
}

} // namespace

CView_LapReplay::CView_LapReplay(IProfile* profile, QWidget* parent)
    : CViewBase(false, true, profile, parent) {
    m_fitted.Init();
    // The view has no settings of its own.
    AddUpdate(cmd::kSettings, [](platform::CCmdUI& ui) { ui.Enable(false); });
}

// The timer goes first, so that no tick reaches a half-destroyed view. FreePoints is the
// counterpart of Init in the constructor.
CView_LapReplay::~CView_LapReplay() {
    (void)::KillTimer(this, kReplayTimer);
    m_fitted.FreePoints();
}

const CRuntimeClass* CView_LapReplay::RuntimeClass() {
    return &kLapReplayRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_LapReplay::OnCreate(CCreateContext* context) {
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    // The controls come first: the handlers reach into the lists, and LayoutControls does nothing
    // while m_mapFrame is null.
    CreateControls();
    InstallMessageHandlers();
    LayoutChildren();
    return 0;
}

void CView_LapReplay::CreateControls() {
    m_mapFrame = Child<QWidget>(this, Control::MapFrame);
    // The map is drawn by the view under it.
    m_mapFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps Qt from filling the frame's background over the map that the view has drawn there.
    m_mapFrame->setAttribute(Qt::WA_NoSystemBackground);
    for (int which = 0; which < 2; ++which) {
        auto* refs = new CXListCtrlSimple(m_charSet, this);
        SetDlgCtrlID(refs,
                     static_cast<int>(which == 0 ? Control::References1 : Control::References2));
        refs->SetClickNotify(ClickMessage(which), this);
        refs->SetSelectionMode(CXListCtrlSimple::kOneInList | CXListCtrlSimple::kKeepOneInList);
        refs->SetHighlightSelection(true);
        (void)refs->ModifyStyle(0, LVS_NOCOLUMNHEADER);
        m_refLists[static_cast<std::size_t>(which)] = refs;
        auto* laps = new CXListCtrl(m_charSet, this);
        SetDlgCtrlID(laps, static_cast<int>(which == 0 ? Control::Laps1 : Control::Laps2));
        (void)laps->ModifyStyle(0, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
        m_lapLists[static_cast<std::size_t>(which)] = laps;
    }
    for (std::size_t i = 0; i < kCombos; ++i) {
        m_combos[i] = Child<QComboBox>(this, kComboIds[i]);
        const int combo = static_cast<int>(i);
        // Qt emits activated only when the user picks an entry, not on setCurrentIndex. Filling a
        // combo from code therefore never ends in OnChannelChange and cannot overwrite the stored
        // channel name.
        connect(m_combos[i], &QComboBox::activated, this,
                [this, combo](int) { OnChannelChange(combo); });
        m_values[i] = Child<QLineEdit>(this, kValueIds[i]);
        m_values[i]->setReadOnly(true);
    }
    for (std::size_t i = 0; i < kBarIds.size(); ++i) {
        // A bar's place: the bar draws into the view over it.
        m_barPlaces[i] = Child<QWidget>(this, kBarIds[i]);
        m_barPlaces[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_barPlaces[i]->setAttribute(Qt::WA_NoSystemBackground);
    }
    m_distanceLabel = Child<QLabel>(this, Control::DistanceLabel);
    m_distanceLabel->setText(QStringLiteral("Distance:"));
    m_distanceGap = Child<QLineEdit>(this, Control::DistanceGap);
    m_distanceGap->setReadOnly(true);
    m_timeLabel = Child<QLabel>(this, Control::TimeLabel);
    m_timeLabel->setText(QStringLiteral("Time:"));
    m_timeGap = Child<QLineEdit>(this, Control::TimeGap);
    m_timeGap->setReadOnly(true);
    m_position = Child<QLabel>(this, Control::Position);
    m_start = Child<QPushButton>(this, Control::Start);
    m_start->setText(QStringLiteral("&Start"));
    connect(m_start, &QPushButton::clicked, this, [this] { OnStartStop(); });
    constexpr std::array<const char*, 4> kStepTexts = {"<<<<", "<<", ">>", ">>>>"};
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        m_steps[i] = Child<QPushButton>(this, kStepIds[i]);
        m_steps[i]->setText(QString::fromLatin1(kStepTexts[i]));
        const Control id = kStepIds[i];
        connect(m_steps[i], &QPushButton::clicked, this, [this, id] { OnStep(id); });
    }
}

void CView_LapReplay::InstallMessageHandlers() {
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        OnTimer(static_cast<unsigned>(message.wParam));
        return LRESULT{0};
    });
    for (int which = 0; which < 2; ++which) {
        // which is captured by value, so each list's message keeps its own reference number. A
        // message without a click payload is swallowed without effect.
        SetMessageHandler(this, ClickMessage(which), [this, which](const CWindowMessageEvent& m) {
            if (const SListClickInfo* click = m.Payload<SListClickInfo>()) {
                OnReferenceClick(which, *click);
            }
            return LRESULT{0};
        });
    }
}

// The lap lists report selection changes as WM_NOTIFY, with either a bare NMHDR or a whole
// NMLISTVIEW as payload. Both are tried, and the header inside NMLISTVIEW wins when it is there.
bool CView_LapReplay::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_NOTIFY) {
            const NMHDR* header = message->Payload<NMHDR>();
            const auto* change = message->Payload<NMLISTVIEW>();
            if (change != nullptr) {
                header = &change->hdr;
            }
            if (header != nullptr && header->code == LVN_ITEMCHANGED) {
                if (header->idFrom == static_cast<std::uintptr_t>(Control::Laps1)) {
                    OnLapChange(0);
                } else if (header->idFrom == static_cast<std::uintptr_t>(Control::Laps2)) {
                    OnLapChange(1);
                }
                // An item change is marked handled whichever list sent it, but only the two lap
                // lists lead to OnLapChange.
                message->handled = true;
                return true;
            }
        }
    }
    return CViewBase::event(event);
}

// Works from its arguments and class constants alone, without touching a widget. The size is first
// raised to the minimum, so a smaller client cuts the form off instead of squeezing it. For 800 x
// 600 after that step, the map spans 3 to 597 across and 3 to 547 down, the right column 600 to
// 797, and the two bottom rows start at 550 and 575.
CView_LapReplay::SLayout CView_LapReplay::ComputeLayout(CSize client, int testsPerList) {
    SLayout l;
    const int w = std::max(static_cast<int>(client.cx), kMinimumWidth);
    const int h = std::max(static_cast<int>(client.cy), kMinimumHeight);
    const int right = w;
    const int bottom = h;
    const int middle = h / 2;
    l.map = CRect(3, 3, 3 + (w - 206), 3 + (h - 56));
    const int columnLeft = right - 200;
    const int columnRight = right - 3;
    const int columnWidth = columnRight - columnLeft;
    // The bar gets eight tenths of the column and the value field the rest: with a column of 197
    // from 600, the edge lies at 600 + 1576 / 10 = 757.
    const int barRight = columnLeft + columnWidth * 8 / 10;
    // One section per reference, the first above the middle and the second below: a height of 600
    // gives 3 to 297 and 303 to 597.
    const std::array<std::array<int, 2>, 2> sections = {
        {{3, middle - 3}, {middle + 3, bottom - 3}}};
    for (std::size_t s = 0; s < 2; ++s) {
        const int top = sections[s][0];
        const int end = sections[s][1];
        const int combos = 4 * kComboHeight;
        // The reference list gets the height it asks for, but at most half of what the combos
        // leave, so many tests cannot push the lap list out. The outer max covers a section too
        // low even for the combos.
        const int listHeight =
            std::max(0, std::min(kRowHeight * testsPerList + kListExtra, (end - top - combos) / 2));
        l.references[s] = CRect(columnLeft, top, columnRight, top + listHeight);
        // The lap list takes what remains above the channel rows. If the section is too low its
        // height becomes 0, and the rows run past the section's end instead of covering the
        // reference list.
        const int lapsBottom = std::max(top + listHeight, end - combos);
        l.laps[s] = CRect(columnLeft, top + listHeight, columnRight, lapsBottom);
        for (std::size_t c = 0; c < 2; ++c) {
            // Each channel takes two rows, the combo above and the bar with its value below, hence
            // the step of two combo heights.
            const int y = lapsBottom + static_cast<int>(c) * 2 * kComboHeight;
            const std::size_t i = s * 2 + c;
            l.combos[i] = CRect(columnLeft, y, columnRight, y + kComboHeight);
            l.bars[i] = CRect(columnLeft, y + kComboHeight, barRight, y + 2 * kComboHeight);
            l.values[i] = CRect(barRight, y + kComboHeight, columnRight, y + 2 * kComboHeight);
        }
    }
    // The upper of the two bottom rows is split into tenths and the lower into ninths. The last
    // cell of each ends at x0 + width itself, and the ninth between Start and the first step
    // button stays empty.
    const int x0 = 3;
    const int width = w - 206;
    const int top = bottom - 50;
    const int mid = bottom - 25;
    l.distanceLabel = CRect(x0, top, At(x0, width, 2, 10), mid);
    l.distanceGap = CRect(At(x0, width, 2, 10), top, At(x0, width, 3, 10), mid);
    l.distanceBar = CRect(At(x0, width, 3, 10), top, At(x0, width, 5, 10), mid);
    l.timeLabel = CRect(At(x0, width, 5, 10), top, At(x0, width, 7, 10), mid);
    l.timeGap = CRect(At(x0, width, 7, 10), top, At(x0, width, 8, 10), mid);
    l.timeBar = CRect(At(x0, width, 8, 10), top, x0 + width, mid);
    l.start = CRect(x0, mid, At(x0, width, 2, 9), bottom);
    l.back1000 = CRect(At(x0, width, 3, 9), mid, At(x0, width, 4, 9), bottom);
    l.back100 = CRect(At(x0, width, 4, 9), mid, At(x0, width, 5, 9), bottom);
    l.position = CRect(At(x0, width, 5, 9), mid, At(x0, width, 7, 9), bottom);
    l.forward100 = CRect(At(x0, width, 7, 9), mid, At(x0, width, 8, 9), bottom);
    l.forward1000 = CRect(At(x0, width, 8, 9), mid, x0 + width, bottom);
    return l;
}

void CView_LapReplay::LayoutControls() {
    if (m_mapFrame == nullptr) {
        return;
    }
    // The number of tests sets the height of the reference lists, so the layout has to run again
    // whenever a test comes or goes, not only on a resize.
    const IAnalysisViewDocument* document = GetViewDocument();
    const int tests = document != nullptr ? document->GetTestCount() : 0;
    const SLayout l = ComputeLayout(CSize(width(), height()), tests);
    PlaceReplayWidget(m_mapFrame, l.map);
    for (std::size_t s = 0; s < 2; ++s) {
        PlaceReplayWidget(m_refLists[s], l.references[s]);
        PlaceReplayWidget(m_lapLists[s], l.laps[s]);
    }
    for (std::size_t i = 0; i < kCombos; ++i) {
        PlaceReplayWidget(m_combos[i], l.combos[i]);
        PlaceReplayWidget(m_barPlaces[i], l.bars[i]);
        PlaceReplayWidget(m_values[i], l.values[i]);
    }
    PlaceReplayWidget(m_distanceLabel, l.distanceLabel);
    PlaceReplayWidget(m_distanceGap, l.distanceGap);
    PlaceReplayWidget(m_barPlaces[4], l.distanceBar);
    PlaceReplayWidget(m_timeLabel, l.timeLabel);
    PlaceReplayWidget(m_timeGap, l.timeGap);
    PlaceReplayWidget(m_barPlaces[5], l.timeBar);
    PlaceReplayWidget(m_start, l.start);
    PlaceReplayWidget(m_steps[0], l.back1000);
    PlaceReplayWidget(m_steps[1], l.back100);
    PlaceReplayWidget(m_position, l.position);
    PlaceReplayWidget(m_steps[2], l.forward100);
    PlaceReplayWidget(m_steps[3], l.forward1000);
    // The graphs draw into the view over their place widgets, so they have to work out their
    // geometry again once those have moved.
    for (SBar& bar : m_bars) {
        if (bar.graph != nullptr) {
            bar.graph->ComputeLayout();
        }
    }
}

void CView_LapReplay::LayoutChildren() {
    // No tests tabs and no settings: the form takes the whole client area.
    if (m_tabs != nullptr) {
        m_tabs->hide();
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->hide();
    }
    LayoutControls();
}

void CView_LapReplay::OnSize(UINT type, int cx, int cy) {
    // The layout reads the widget's own size, not cx and cy.
    CViewBase::OnSize(type, cx, cy);
    LayoutControls();
    RedrawMapFrame();
}

void CView_LapReplay::moveEvent(QMoveEvent* event) {
    CViewBase::moveEvent(event);
    RedrawMapFrame();
}

// Invalidates the whole view with its background, not just the map's rectangle, so the bars drawn
// into the view are repainted as well.
void CView_LapReplay::RedrawMapFrame() {
    ::Invalidate(this, true);
}

void CView_LapReplay::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_LapReplay::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_LapReplay::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

// Only repaints. The bars are rebuilt where a lap or a channel changes, so a general recompute has
// nothing to derive again.
void CView_LapReplay::Recompute(int /*what*/) {
    RedrawMapFrame();
}

void CView_LapReplay::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

QWidget* CView_LapReplay::GetControl(Control id) const {
    return qobject_cast<QWidget*>(GetDlgItem(this, static_cast<int>(id)));
}

// Reads line edits, labels and push buttons. An unknown id or another kind of control, such as a
// combo, gives an empty string.
std::string CView_LapReplay::GetText(Control id) const {
    const QWidget* w = GetControl(id);
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        return edit->text().toStdString();
    }
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->text().toStdString();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) {
        return button->text().toStdString();
    }
    return {};
}

const CView_LapReplay::SReference& CView_LapReplay::GetReference(int which) const {
    return m_refs[which == 0 ? 0 : 1];
}

// --- Reference lists -----------------------------------------------------------------------------

COLORREF CView_LapReplay::ReferenceColour(int which) const {
    // The head row of the list is asked first, then the profile, then red and blue as defaults.
    // The row leads because without a profile it is the only holder of a colour the user picked.
    const CXListCtrlSimple* list = m_refLists[which == 0 ? 0 : 1];
    const SSimpleListRow* row = list != nullptr ? list->GetRowRecord(0) : nullptr;
    if (row != nullptr && !row->cells.empty()) {
        return row->cells.front().colour;
    }
    if (m_profile == nullptr) {
        return which == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    }
    return which == 0 ? m_profile->GetColoreLapReplay1() : m_profile->GetColoreLapReplay2();
}

void CView_LapReplay::FillReferenceList(int which) {
    CXListCtrlSimple* list = m_refLists[static_cast<std::size_t>(which)];
    const IAnalysisViewDocument* document = GetViewDocument();
    if (list == nullptr) {
        return;
    }
    // Has to be read before Clear, which removes the head row that ReferenceColour looks at.
    const COLORREF colour = ReferenceColour(which);
    list->Clear();
    list->InsertColumn(0, QString(), LVCFMT_LEFT, kCrossColumnWidth);
    // The name column takes what the first one leaves, less 4 pixels: a list 197 wide gives 197 -
    // 20 - 4 = 173. It never gets narrower than the first column.
    list->InsertColumn(1, QString(), LVCFMT_LEFT,
                       std::max(kCrossColumnWidth, list->width() - kCrossColumnWidth - 4));
    // Row 0 is the coloured heading with a single cell, so test i sits in row i + 1.
    // OnReferenceClick tells the two apart by that row number.
    auto head = std::make_unique<SSimpleListRow>();
    SSimpleListCell colourCell;
    colourCell.kind = 1;
    colourCell.colour = colour;
    colourCell.text =
        QString::fromStdString(which == 0 ? Text("1) First Reference", "MSG_LABEL_FIRST_DRIVER")
                                          : Text("2) Second Reference", "MSG_LABEL_SECOND_DRIVER"));
    head->cells.push_back(colourCell);
    (void)list->SetRowRecord(list->InsertItem(0, QString()), std::move(head));
    const int tests = document != nullptr ? document->GetTestCount() : 0;
    for (int i = 0; i < tests; ++i) {
        CTLX* test = document->GetTest(i);
        auto row = std::make_unique<SSimpleListRow>();
        // The row carries the test itself, which a click casts back, so no index has to be
        // translated. The pointer is only good while the test is loaded; an unload has to be
        // followed by a refill.
        row->object = test;
        SSimpleListCell cross;
        cross.kind = 2;
        SSimpleListCell name;
        name.text = QString::fromStdString(test != nullptr ? test->GetTestName() : std::string());
        name.format = kTestNameFormat;
        // 'c' marks the row of the reference's current test and 'n' every other one.
        name.state =
            test != nullptr && test == m_refs[static_cast<std::size_t>(which)].test ? 'c' : 'n';
        row->cells = {cross, name};
        (void)list->SetRowRecord(list->InsertItem(i + 1, QString()), std::move(row));
    }
}

void CView_LapReplay::FillReferenceLists() {
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int which = 0; which < 2; ++which) {
        const auto w = static_cast<std::size_t>(which);
        m_filling[w] = true;
        FillReferenceList(which);
        SReference& ref = m_refs[w];
        // A reference without a test falls back to the document's first one, so at the start both
        // point at the same test. The list was filled before that choice, so the mark in row 1,
        // the first test's row, is set afterwards by hand.
        if (ref.test == nullptr && document != nullptr && document->GetTestCount() > 0) {
            ref.test = document->GetTest(0);
            if (SSimpleListRow* row = m_refLists[w]->GetRowRecord(1); row != nullptr) {
                row->cells[1].state = 'c';
            }
        }
        m_filling[w] = false;
    }
    // Runs for a null test too, which empties the combos and the lap list of that reference.
    SelectReference1Test(m_refs[0].test);
    SelectReference2Test(m_refs[1].test);
    // The lists may now hold another number of tests, which changes their height.
    LayoutControls();
}

void CView_LapReplay::SelectReference1Test(CTLX* test) {
    SelectReferenceTest(0, test);
}

void CView_LapReplay::SelectReference2Test(CTLX* test) {
    SelectReferenceTest(1, test);
}

void CView_LapReplay::SelectReferenceTest(int which, CTLX* test) {
    const auto w = static_cast<std::size_t>(which);
    SReference& ref = m_refs[w];
    // Set before the combos are filled, because FillChannelCombo takes the channels from m_refs,
    // not from a parameter.
    ref.test = test;
    const std::size_t a = w * 2;
    // The fallbacks 0 and 1 let the two combos start on different channels when no stored name
    // fits.
    FillChannelCombo(static_cast<int>(a), StoredChannelName(static_cast<int>(a)), 0);
    FillChannelCombo(static_cast<int>(a + 1), StoredChannelName(static_cast<int>(a + 1)), 1);
    CXListCtrl* laps = m_lapLists[w];
    // Inserting and selecting items raises change notifications. While the flag is set OnLapChange
    // ignores them, so the bars are built once at the end and not for each item; every way out
    // must clear the flag.
    m_filling[2 + w] = true;
    if (test == nullptr) {
        (void)laps->DeleteAllItems();
        m_filling[2 + w] = false;
        return;
    }
    const std::vector<SLapListEntry> entries = dialogs::LapListEntriesOf(*test);
    CUtilityVarie::GetInstance().FillLapList(laps, &entries);
    // An empty list selects nothing, and the OnLapChange below then returns without a lap.
    if (laps->GetItemCount() > 0) {
        (void)laps->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_filling[2 + w] = false;
    laps->setFocus();
    // Called by hand, since the notification of the selection above was held back by the flag.
    OnLapChange(which);
}

void CView_LapReplay::OnLapChange(int which) {
    const auto w = static_cast<std::size_t>(which);
    SReference& ref = m_refs[w];
    CXListCtrl* laps = m_lapLists[w];
    if (m_filling[2 + w] || ref.test == nullptr || laps == nullptr) {
        return;
    }
    // Losing a selection also counts as an item change, so between two laps there may be no
    // selected item; that step is ignored and the current lap stays.
    const int item = laps->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0) {
        return;
    }
    // The lap number comes from the item's data, not from its row, so the list need not show the
    // laps in record order. A negative value turns into a huge unsigned one and fails the range
    // check too.
    const auto lap = static_cast<std::size_t>(laps->GetItemUserData(item));
    if (lap >= ref.test->GetLapRecords().size()) {
        return;
    }
    ref.lap = static_cast<int>(lap);
    // One replay time serves both references, so a new lap on either side restarts the comparison
    // from 0.
    m_replayTimeMs = 0;
    BuildChannelBar(static_cast<int>(w * 2));
    BuildChannelBar(static_cast<int>(w * 2 + 1));
    BuildGapBars();
    RedrawMapFrame();
}

// Resets the whole record, so lap and channels do not outlive their test. Without a document every
// reference counts as unloaded. The test is only compared as a pointer here and never read, since
// it may already be gone.
void CView_LapReplay::DropUnloadedReferences() {
    const IAnalysisViewDocument* document = GetViewDocument();
    for (SReference& ref : m_refs) {
        if (ref.test != nullptr && (document == nullptr || !document->IsTestLoaded(ref.test))) {
            ref = SReference{};
        }
    }
}

// The row and column choose the action: row 0 changes the colour, column 0 of a test row unloads
// that test, and another column makes it this list's reference. A negative item means no row was
// hit.
void CView_LapReplay::OnReferenceClick(int which, const SListClickInfo& click) {
    const auto w = static_cast<std::size_t>(which == 0 ? 0 : 1);
    CXListCtrlSimple* list = m_refLists[w];
    if (click.item < 0 || list == nullptr) {
        return;
    }
    SSimpleListRow* row = list->GetRowRecord(click.item);
    if (row == nullptr || row->cells.empty()) {
        return;
    }
    if (click.item == 0) {
        if (click.subItem != 0) {
            return;
        }
        SSimpleListCell& cell = row->cells.front();
        const COLORREF old = cell.colour;
        const COLORREF chosen = PickColourWithDialog(old);
        // The marker is swapped on screen only while the replay stands still and the colour really
        // changed.
        if (chosen != old && !m_playing) {
            CClientDC dc(this);
            RecolourMarker(dc, static_cast<int>(w), old, chosen);
        }
        // Kept in the cell, where ReferenceColour looks first, and in the profile, so that both
        // sources agree.
        cell.colour = chosen;
        if (m_profile != nullptr) {
            if (w == 0) {
                m_profile->SetColoreLapReplay1(chosen);
            } else {
                m_profile->SetColoreLapReplay2(chosen);
            }
        }
        // Item views paint in their viewport, so updating the list widget alone would leave the
        // old colour on screen.
        list->update();
        list->viewport()->update();
        return;
    }
    auto* test = static_cast<CTLX*>(row->object);
    if (test == nullptr) {
        return;
    }
    if (click.subItem == 0) {
        // Both references are checked, as they may share one test. They are cleared before the
        // unload, so that neither still points at the test when the TestUnloaded hint refills the
        // lists.
        for (SReference& ref : m_refs) {
            if (ref.test == test) {
                ref = SReference{};
            }
        }
        if (IAnalysisViewDocument* document = GetViewDocument()) {
            (void)document->UnloadTest(test);
        }
        // Nothing may use row or test after the unload: a refill clears this list and its rows.
        return;
    }
    // A click on the current test does nothing, which keeps the chosen lap and the replay time.
    if (test != m_refs[w].test) {
        SelectReferenceTest(static_cast<int>(w), test);
    }
}

void CView_LapReplay::RecolourMarker(CDC& dc, int which, COLORREF from, COLORREF to) {
    const SReference& ref = m_refs[which == 0 ? 0 : 1];
    // The marker in its old colour goes, then comes back in the new one.
    DrawCarMarker(dc, ref.drawnDistance, from, which);
    // Both calls use the same distance, so the new marker lands exactly where the old one was.
    DrawCarMarker(dc, ref.drawnDistance, to, which);
}

// --- Channels ------------------------------------------------------------------------------------

const std::string& CView_LapReplay::StoredChannelName(int combo) const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    if (m_profile == nullptr) {
        return none;
    }
    // Combos count from 0 and the profile's entries from 1, so combo 2 reads entry 3.
    // StoreChannelName must keep the same mapping, or a choice would come back in another combo.
    switch (combo) {
    case 0:
        return m_profile->GetCboMis1LapReplay();
    case 1:
        return m_profile->GetCboMis2LapReplay();
    case 2:
        return m_profile->GetCboMis3LapReplay();
    default:
        return m_profile->GetCboMis4LapReplay();
    }
}

void CView_LapReplay::StoreChannelName(int combo, const std::string& name) {
    if (m_profile == nullptr) {
        return;
    }
    switch (combo) {
    case 0:
        m_profile->SetCboMis1LapReplay(name);
        break;
    case 1:
        m_profile->SetCboMis2LapReplay(name);
        break;
    case 2:
        m_profile->SetCboMis3LapReplay(name);
        break;
    default:
        m_profile->SetCboMis4LapReplay(name);
        break;
    }
}

// Chooses the channel with the stored name, or else the fallback cut to the last channel: fallback
// 1 in a test with a single channel gives min(1, 0) = 0. Without channels the index is -1, meaning
// none. If several channels carry the stored name, the last one wins, as the loop runs on.
void CView_LapReplay::FillChannelCombo(int combo, const std::string& stored, int fallback) {
    const auto c = static_cast<std::size_t>(combo);
    QComboBox* box = m_combos[c];
    const CTLX* test = m_refs[c / 2].test;
    box->clear();
    int chosen = -1;
    const int count = test != nullptr ? static_cast<int>(test->GetChannelRecords().size()) : 0;
    for (int n = 0; n < count; ++n) {
        const std::string name = test->GetChannelRecords()[static_cast<std::size_t>(n)].GetName();
        box->addItem(QString::fromStdString(name));
        if (!stored.empty() && name == stored) {
            chosen = n;
        }
    }
    if (chosen < 0 && count > 0) {
        chosen = std::min(fallback, count - 1);
    }
    box->setCurrentIndex(chosen);
    m_refs[c / 2].channels[c % 2] = chosen;
    BuildChannelBar(combo);
}

void CView_LapReplay::OnChannelChange(int combo) {
    const auto c = static_cast<std::size_t>(combo);
    QComboBox* box = m_combos[c];
    const int index = box->currentIndex();
    m_refs[c / 2].channels[c % 2] = index;
    BuildChannelBar(combo);
    UpdateChannelValue(combo);
    // The name is stored, not the index, because the same channel can sit elsewhere in another
    // test. With nothing selected the earlier choice stays stored.
    if (index >= 0) {
        StoreChannelName(combo, box->itemText(index).toStdString());
    }
}

// --- Document and activation ---------------------------------------------------------------------

void CView_LapReplay::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // A scroll range equal to the view's own size leaves nothing to scroll.
    SetScrollSizes(MM_TEXT, CSize(width(), height()));
    if (const IAnalysisFrame* frame = GetAnalysisFrame()) {
        m_window = frame->GetLayoutWindow();
    }
    (void)lang::FillDialogTexts(this, kTable, kTable, 0);
    m_positionPrefix = Text("Position (1)", "MSG_SPAZIO_OF_FIRST_REFERENCE") + ":\t";
    // Set after the dialog texts are filled in, so the button carries this caption whatever they
    // held.
    m_start->setText(QStringLiteral("&Start"));
    // The layout precedes the lists because FillReferenceList takes its column width from the
    // list's current width.
    LayoutChildren();
    FillReferenceLists();
    const IAnalysisViewDocument* document = GetViewDocument();
    const bool animating = document != nullptr && document->IsAnimationRunning();
    // The step buttons are off from the start if the document's animation is already running when
    // the view opens.
    for (QPushButton* step : m_steps) {
        step->setEnabled(!animating);
    }
    BuildGapBars();
    RedrawMapFrame();
}

// The view hands itself to the document instead of closing at once: OnUpdate calls this and is
// still running on the object.
void CView_LapReplay::AskToBeClosed() {
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        document->AddViewToClose(this);
    }
}

void CView_LapReplay::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                               const HintPayload& /*payload*/) {
    // Noted before the document is checked, so the latest hint is recorded even without one.
    m_currentHint = hint;
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    switch (hint) {
    case ViewHint::TrackMapChanged:
        // Without a valid map there is nothing to replay on, so the view asks to go.
        if (document->GetMapManager().IsValid()) {
            RedrawMapFrame();
        } else {
            AskToBeClosed();
        }
        return;
    case ViewHint::SettingsApplied:
    case ViewHint::Unused22:
        RedrawMapFrame();
        return;
    case ViewHint::TestUnloaded:
    case ViewHint::TestLoaded:
        // With no test left, only an unload closes the view; a load hint that finds none is
        // ignored.
        if (document->GetTestCount() == 0) {
            if (hint == ViewHint::TestUnloaded) {
                AskToBeClosed();
            }
            return;
        }
        // A reference whose test went would otherwise be selected again by the refill.
        DropUnloadedReferences();
        FillReferenceLists();
        RedrawMapFrame();
        return;
    default:
        return;
    }
}

// Works without a main frame as well: the base class still gets its call, and only the toolbar and
// the Management bar are left alone.
void CView_LapReplay::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    charts::IViewMainFrame* frame = charts::FindViewMainFrame(this);
    if (frame != nullptr) {
        frame->SetViewToolbar(charts::ViewToolbar::LapReplay, activate);
    }
    if (activate) {
        // The layout window is fetched again on each activation, since it may have changed while
        // another view was active.
        if (const IAnalysisFrame* analysisFrame = GetAnalysisFrame()) {
            m_window = analysisFrame->GetLayoutWindow();
        }
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    if (frame == nullptr) {
        return;
    }
    if (activate) {
        // The replay wants the room: the Management bar goes while it is active.
        if (frame->IsManagementBarVisible()) {
            frame->ShowManagementBar(false);
        }
    } else if (frame->WasManagementBarVisible()) {
        // Shown again only if the frame reports that it was visible before, so a bar the user had
        // hidden stays hidden.
        frame->ShowManagementBar(true);
    }
}
