/*
 * Edits one channel of one test at a time. The tab chooses m_test; the list chooses m_measure,
 * which holds scales, alarms and lap colours, and the channel of the same name in that test, which
 * holds gain, offset, filter and parameters. LoadChannel fills the fields from both. A user's edit
 * sets its bit in m_changed, and SetModified locks list and tabs so that the pair cannot change
 * under pending edits. Apply writes the marked items and announces them to the views, and OnReject
 * loads the old values again. Swapping the accelerometers bypasses the marks and acts on the test
 * at once.
 */
#include "dialogs/ui/CDlg_CanaliFisici.h"

#include "app/docui/TestTabStrips.h"
#include "controls/CXEdit.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXTratto.h"
#include "dialogs/MathChannelRules.h"
#include "dialogs/TestChannelRules.h"
#include "dialogs/ui/CDlg_ChangeMeasureName.h"
#include "dialogs/ui/DialogControls.h"
#include "platform/NumberText.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/sensors/SensorLibrary.h"
#include "platform/sensors/SensorNames.h"
#include "platform/ui/SensorFunctionDialog.h"
#include "platform/ui/UiServices.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kChannelsWidthUnits = 480;
constexpr int kChannelsHeightUnits = 330;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kColourColumn = 1;
constexpr int kFilterStepCount = 11; // "0" to "10"
// The position in this array is the value of parameter 1: ShowParameters selects by it and
// ApplyParameters stores it, so "/ 4" is 3 and "x 2" is 5. Changing the order would change the
// meaning of values already stored.
constexpr const char* kMultiplyFactors[] = {"/ 1", "/ 2", "/ 3", "/ 4", "/ 6", "x 2", "/ 5"};
constexpr std::size_t kSensorLabelLength = 255;
constexpr std::int16_t kCurveConversion = 86;

using dialogs::Q;

QString Text(const char* defaultText, const char* table, const char* key) {
    return Q(lang::Text(defaultText, table, key));
}

using dialogs::Label;

CXEdit* NumberEdit(QWidget* parent, int id) {
    return CDialog::WithId(
        new CXEdit(CXEdit::kDecimal, CDlg_CanaliFisici::kNumberLength, false, parent), id);
}

// A number as the fields show it: no exponent (the decimal filter would eat it), no trailing
// zeros.
std::string NumberText(float value) {
    // 12.5 prints as "12.500000" and becomes "12.5"; 100 prints as "100.000000", loses its zeros
    // down to "100." and then the point. The search stops at the point at the latest, so zeros of
    // the whole part stay.
    std::string text = platform::FormatC("%.6f", static_cast<double>(value));
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and would otherwise end up as
    // "-0".
    return text == "-0" ? "0" : text;
}

} // namespace

CDlg_CanaliFisici::CDlg_CanaliFisici(ITestChannelsDocument& document, IMisura* measure,
                                     IFinestra* window, CTLXMisura* channel, QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document), m_profile(document.GetProfile()),
      m_window(window), m_measure(measure), m_channel(channel) {
    SetLanguageTable(kTable);
    SetResourceSize(kChannelsWidthUnits, kChannelsHeightUnits);
    setWindowTitle(QStringLiteral("Test channels"));
    // The controls have to exist first: ConnectControls finds its buttons by id, and the message
    // handlers compare senders with m_tabs and m_objects.
    BuildControls();
    ConnectControls();
    InstallMessageHandlers();
}

CDlg_CanaliFisici::~CDlg_CanaliFisici() {
    (void)KillTimer(this, kColourTimer);
    // The handlers capture this dialog, so they and the timer are removed before its members go.
    RemoveMessageHandler(this, WM_TIMER);
    RemoveMessageHandler(this, WM_XLISTCTRL_BTN_LBUTTONDOWN);
    RemoveMessageHandler(this, WM_NOTIFY);
}

bool CDlg_CanaliFisici::GetSpeedUnitText(std::string_view unitCode, std::string& text) {
    return dialogs::SpeedUnitText(unitCode, text);
}

// --- Controls --------------------------------------------------------------------------------

void CDlg_CanaliFisici::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_tabs = CXTabCtrl::CreateDialogStrip(this, kTabs, CRect(0, 0, 600, 24));
    m_tabs->setFixedHeight(m_tabs->GetPageTop() + 2);
    layout->addWidget(m_tabs);
    auto* columns = new QHBoxLayout();
    columns->addLayout(BuildChannelColumn(), 2);
    auto* middle = new QVBoxLayout();
    middle->addWidget(BuildSensorGroup());
    middle->addWidget(BuildScaleGroup());
    columns->addLayout(middle, 3);
    columns->addWidget(BuildParameterGroup(), 3);
    layout->addLayout(columns, 1);
    layout->addWidget(BuildButtonRow());
}

QVBoxLayout* CDlg_CanaliFisici::BuildChannelColumn() {
    // A layout, not a widget: the graphic-object list stays a direct child of the dialog, to
    // which it sends its button message and its clicks.
    auto* layout = new QVBoxLayout();
    m_channels = WithId(new QListWidget(this), kChannelList);
    m_channels->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_channels, 2);
    m_objects = WithId(new CXListCtrl(0, this), kGraphicObjects);
    layout->addWidget(m_objects, 1);
    return layout;
}

QWidget* CDlg_CanaliFisici::BuildSensorGroup() {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Channel name:"), group), row, 0);
    m_name = WithId(new QLineEdit(group), kName);
    m_name->setMaxLength(dialogs::kMeasureNameTypedLength);
    grid->addWidget(m_name, row, 1);
    grid->addWidget(CDialog::MakeButton(group, "...", kRename), row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Unit of measure:"), group), row, 0);
    m_unit = WithId(new QLineEdit(group), kUnit);
    // Shown, never applied: the unit is not edited here.
    m_unit->setReadOnly(true);
    grid->addWidget(m_unit, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Sampling rate:"), group), row, 0);
    m_rate = Label(group, "", kRate);
    grid->addWidget(m_rate, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Sensor used:"), group), row, 0);
    auto* sensorRow = new QHBoxLayout();
    m_sensorUsed = Label(group, "", kSensorUsed);
    sensorRow->addWidget(m_sensorUsed, 1);
    m_switchAcc = CDialog::MakeButton(group, "Switch acc.", kSwitchAcc);
    sensorRow->addWidget(m_switchAcc);
    grid->addLayout(sensorRow, row++, 1, 1, 2);
    m_functionName = WithId(new QLineEdit(group), kFunctionName);
    m_positionName = WithId(new QLineEdit(group), kPositionName);
    for (QLineEdit* name : {m_functionName, m_positionName}) {
        name->setReadOnly(true);
    }
    grid->addWidget(new QLabel(QStringLiteral("Function"), group), row, 0);
    grid->addWidget(m_functionName, row, 1);
    // Spans two grid rows, beside both the function and the placement, because one dialog sets the
    // two together.
    grid->addWidget(CDialog::MakeButton(group, "Modify", kModify), row++, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Placement"), group), row, 0);
    grid->addWidget(m_positionName, row++, 1);
    m_storedText = Label(group, "", kStoredText);
    grid->addWidget(m_storedText, row, 0, 1, 3);
    return group;
}

QWidget* CDlg_CanaliFisici::BuildScaleGroup() {
    auto* group = new QWidget(this);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* scale = new QGroupBox(QStringLiteral("Plotting scale"), group);
    auto* scaleGrid = new QGridLayout(scale);
    m_plotMax = NumberEdit(scale, kPlotMax);
    m_plotMin = NumberEdit(scale, kPlotMin);
    scaleGrid->addWidget(new QLabel(QStringLiteral("Max"), scale), 0, 0);
    scaleGrid->addWidget(m_plotMax, 0, 1);
    scaleGrid->addWidget(new QLabel(QStringLiteral("Min"), scale), 1, 0);
    scaleGrid->addWidget(m_plotMin, 1, 1);
    grid->addWidget(scale, 0, 0);
    auto* alarms = new QGroupBox(QStringLiteral("Alarms"), group);
    auto* alarmGrid = new QGridLayout(alarms);
    m_alarmMaxCheck = WithId(new QCheckBox(QStringLiteral("Max"), alarms), kAlarmMaxCheck);
    m_alarmMax = NumberEdit(alarms, kAlarmMax);
    m_alarmMinCheck = WithId(new QCheckBox(QStringLiteral("Min"), alarms), kAlarmMinCheck);
    m_alarmMin = NumberEdit(alarms, kAlarmMin);
    alarmGrid->addWidget(m_alarmMaxCheck, 0, 0);
    alarmGrid->addWidget(m_alarmMax, 0, 1);
    alarmGrid->addWidget(m_alarmMinCheck, 1, 0);
    alarmGrid->addWidget(m_alarmMin, 1, 1);
    grid->addWidget(alarms, 0, 1);
    // Kept for the language table's ids; the figures are not offered here.
    auto* decimals =
        WithId(new QGroupBox(QStringLiteral("Decimal figures"), group), kDecimalsGroup);
    auto* decimalsRow = new QHBoxLayout(decimals);
    decimalsRow->addWidget(Label(decimals, "Number", kDecimalsLabel));
    decimalsRow->addWidget(WithId(new QComboBox(decimals), kDecimalsList));
    decimals->hide();
    grid->addWidget(decimals, 1, 0, 1, 2);
    return group;
}

QWidget* CDlg_CanaliFisici::BuildParameterGroup() {
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (int n = 0; n < 5; ++n) {
        m_paramLabels[n] = Label(group, "Parameter not used.", kParamLabels[n]);
        m_params[n] = NumberEdit(group, kParamFields[n]);
        grid->addWidget(m_paramLabels[n], row, 0);
        grid->addWidget(m_params[n], row, 1);
        if (n == 0) {
            // The parameter-1 edit takes the drop list's place; one of them shows.
            m_param1List = WithId(new QComboBox(group), kParam1List);
            for (const char* factor : kMultiplyFactors) {
                m_param1List->addItem(QString::fromUtf8(factor));
            }
            m_param1List->hide();
            grid->addWidget(m_param1List, row, 1);
        }
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Filter steps"), group), row, 0);
    m_filterSteps = WithId(new QComboBox(group), kFilterSteps);
    // The entries run from 0 upwards so that the index equals the number of steps;
    // ApplyFilterSteps does not exist as a step of its own, and Apply stores the index as it is.
    for (int step = 0; step < kFilterStepCount; ++step) {
        m_filterSteps->addItem(QString::number(step));
    }
    grid->addWidget(m_filterSteps, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value  = (Value x A) + B"), group), row++, 0, 1, 2);
    m_gain = NumberEdit(group, kGain);
    m_offset = NumberEdit(group, kOffset);
    grid->addWidget(new QLabel(QStringLiteral("A = "), group), row, 0);
    grid->addWidget(m_gain, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("B = "), group), row, 0);
    grid->addWidget(m_offset, row++, 1);
    m_reverse = WithId(new QCheckBox(QStringLiteral("Reverse channel"), group), kReverse);
    grid->addWidget(m_reverse, row, 0, 1, 2);
    return group;
}

QWidget* CDlg_CanaliFisici::BuildButtonRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CDialog::MakeButton(row, "Reject Modifications", kReject));
    layout->addStretch();
    layout->addWidget(CDialog::MakeButton(row, "&Apply", kApply));
    layout->addWidget(CDialog::MakeButton(row, "Apply and &Exit", IDOK));
    layout->addWidget(CDialog::MakeButton(row, "E&xit", IDCANCEL));
    return row;
}

void CDlg_CanaliFisici::ConnectControls() {
    // Looks the button up by id, so this works for push buttons that have already been built with
    // that id.
    const auto clicked = [this](int id, auto handler) {
        auto* button = qobject_cast<QPushButton*>(GetDlgItem(id));
        connect(button, &QPushButton::clicked, this, handler);
    };
    clicked(kRename, [this] { OnRename(); });
    // The argument false says that the user asked, which makes RunSensorCheck open a dialog even
    // when the sensor is already decoded.
    clicked(kModify, [this] { RunSensorCheck(false); });
    clicked(kSwitchAcc, [this] { OnSwitchAccelerometers(); });
    clicked(kReject, [this] { OnReject(); });
    clicked(kApply, [this] { Apply(); });
    clicked(IDOK, [this] { OnOK(); });
    clicked(IDCANCEL, [this] { OnCancel(); });
    connect(m_channels, &QListWidget::itemSelectionChanged, this, [this] { OnChannelSelected(); });
    ConnectEdits();
}

void CDlg_CanaliFisici::ConnectEdits() {
    // Only what the user does counts: textEdited, activated and clicked are not emitted when
    // the dialog fills its own fields.
    const std::pair<CXEdit*, Item> edits[] = {
        {m_plotMin, Item::PlotMin},   {m_plotMax, Item::PlotMax},  {m_alarmMin, Item::AlarmMin},
        {m_alarmMax, Item::AlarmMax}, {m_gain, Item::Gain},        {m_offset, Item::Offset},
        {m_params[0], Item::Param1},  {m_params[1], Item::Param2}, {m_params[2], Item::Param3},
        {m_params[3], Item::Param4},  {m_params[4], Item::Param5},
    };
    // Each number field reports under its own item, which is what later lets Apply leave untouched
    // values alone.
    for (const auto& [edit, item] : edits) {
        connect(edit, &QLineEdit::textEdited, this, [this, item] { OnEdited(item); });
    }
    connect(m_filterSteps, &QComboBox::activated, this, [this] { OnEdited(Item::FilterSteps); });
    connect(m_param1List, &QComboBox::activated, this, [this] { OnEdited(Item::Param1); });
    connect(m_reverse, &QCheckBox::clicked, this, [this] { OnEdited(Item::Reverse); });
    connect(m_alarmMaxCheck, &QCheckBox::clicked, this,
            [this] { OnAlarmCheckClicked(m_alarmMaxCheck, m_alarmMax); });
    connect(m_alarmMinCheck, &QCheckBox::clicked, this,
            [this] { OnAlarmCheckClicked(m_alarmMinCheck, m_alarmMin); });
}

void CDlg_CanaliFisici::InstallMessageHandlers() {
    // Tabs and graphic-object list both report through this message, so sender and code are tested
    // before a payload is used. A right click on a colour cell leads to the same place as a press
    // of its button.
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        const NMHDR* header = message.Payload<NMHDR>();
        if (header != nullptr && header->hwndFrom == m_tabs && header->code == TCN_SELCHANGE) {
            OnTabChanged();
        } else if (const NMITEMACTIVATE* click = message.Payload<NMITEMACTIVATE>();
                   click != nullptr && click->hdr.hwndFrom == m_objects &&
                   click->hdr.code == NM_RCLICK) {
            OnColourCell(click->iItem, click->iSubItem);
        }
        return LRESULT(0);
    });
    SetMessageHandler(
        this, WM_XLISTCTRL_BTN_LBUTTONDOWN, [this](const CWindowMessageEvent& message) {
            // This message carries the row in wParam and the column in lParam.
            OnColourCell(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
            return LRESULT(0);
        });
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        if (message.wParam == kColourTimer) {
            OnColourTimer();
        }
        return LRESULT(0);
    });
}

// --- Opening ---------------------------------------------------------------------------------

bool CDlg_CanaliFisici::OnInitDialog() {
    // The base fills the texts and, with the Japanese language, gives the name edit and the
    // graphic-object list (with every other control) the Japanese font.
    (void)CDialog::OnInitDialog();
    // The fixed first row has to be there before a channel is loaded, because
    // FillGraphicObjectList keeps row 0 and rebuilds what follows.
    InitGraphicObjectList();
    CXTabCtrlStrip strip(*m_tabs);
    (void)m_document.FillTestTabs(strip, 0);
    // Comes before the loading, so that a function chosen while the first channel loads keeps its
    // modified state.
    SetModified(false);
    ChooseStartChannel();
    // Loading may already ask for an unknown sensor's function, which is an edit.
    FillChannelList();
    // The name cannot be typed here; it changes through OnRename, which hands the names already in
    // the test to the name dialog.
    m_name->setEnabled(false);
    return true;
}

void CDlg_CanaliFisici::InitGraphicObjectList() {
    m_objects->InsertColumn(0, Text("Graphic object", "APP_MESSAGES", "ID_MSGAPP_GRAPHIC_OBJECT"),
                            LVCFMT_LEFT, 147);
    m_objects->InsertColumn(kColourColumn, Text("Color", "APP_MESSAGES", "ID_MSGAPP_COLOR"),
                            LVCFMT_LEFT, 50);
    // Row 0 stands for the laps as a whole and stays for the life of the list. Lap rows start at
    // 1, and loops over laps rely on that.
    const int row = m_objects->InsertItemWithColours(
        0, Text("All shown laps", "MSG_TABLE", "MSG_ALL_SHOWN"), kBlack, kWhite);
    (void)m_objects->SetCellButton(row, kColourColumn, true);
    (void)m_objects->SetCellTextAndColours(row, kColourColumn, QString(), kBlack,
                                           GetSysColor(COLOR_BTNFACE));
}

// Uses the measure and channel given to the constructor when both are there and their test is in
// the document. Otherwise it takes the first tab and the first active measure with a channel of
// the same name in that test; without such a measure both pointers stay null.
void CDlg_CanaliFisici::ChooseStartChannel() {
    const int given = m_measure != nullptr && m_channel != nullptr
                          ? m_document.GetTestIndex(&m_channel->GetTest())
                          : -1;
    // The document's test index also serves as the tab position. m_channel is kept as given, so it
    // may be a segment's copy and not the test's own channel.
    if (given >= 0) {
        (void)m_tabs->SetCurSel(given);
        m_test = &m_channel->GetTest();
        return;
    }
    (void)m_tabs->SetCurSel(0);
    CXTabCtrlStrip strip(*m_tabs);
    m_test = m_document.GetTestOfSelectedTab(strip, 0);
    m_measure = nullptr;
    m_channel = nullptr;
    if (m_test == nullptr || m_profile == nullptr) {
        return;
    }
    for (IMisura* active : m_profile->GetActiveMeasures()) {
        if (CTLXMisura* channel = TestChannelNamed(active->GetName())) {
            m_measure = active;
            m_channel = channel;
            return;
        }
    }
}

// The window given to the constructor wins; without one it is the current window of the current
// layout. The result is null without a profile or layout. The list of measures and the lap colours
// both go by this window.
IFinestra* CDlg_CanaliFisici::ListedWindow() const {
    if (m_window != nullptr || m_profile == nullptr) {
        return m_window;
    }
    const ILayout* layout = m_profile->GetCurrentLayout();
    return layout != nullptr ? layout->GetCurrentWindow() : nullptr;
}

// The name is the link between a measure of the profile and a channel of the test. The result is
// null without a test or channel list, and when the test has no channel of that name.
CTLXMisura* CDlg_CanaliFisici::TestChannelNamed(const std::string& name) const {
    if (m_test == nullptr || m_test->GetChannelList() == nullptr) {
        return nullptr;
    }
    const int n = m_test->FindChannelByName(name);
    return n >= 0 ? m_test->GetChannelList()->GetAt(n) : nullptr;
}

// m_channel may be the test's own channel or a copy held by a segment, so comparing pointers with
// the test's channel alone would miss the second case and the list would not select the channel
// the dialog was opened for.
bool CDlg_CanaliFisici::IsCurrentChannelOf(const CTLXMisura* testChannel) const {
    if (testChannel == nullptr || m_channel == nullptr) {
        return false;
    }
    if (m_channel == testChannel) {
        return true;
    }
    // Or that channel's copy in one of the test's shown segments.
    for (int s = 0; s < m_document.GetSegmentCount(); ++s) {
        const CTLXTratto* segment = m_document.GetSegment(s);
        // The segment has to belong to the selected test, since an index means a channel only
        // within its own test. The count is compared before GetMisura so that it is not asked for
        // a copy past the end.
        if (segment != nullptr && &segment->GetTest() == m_test &&
            testChannel->GetChannelIndex() < segment->GetChannelCopyCount() &&
            segment->GetMisura(testChannel->GetChannelIndex()) == m_channel) {
            return true;
        }
    }
    return false;
}

// Rebuilds the list for the current test and then loads the channel exactly once: directly when
// the current channel was found in the list or the list is empty, otherwise through the selection
// signal of row 0.
void CDlg_CanaliFisici::FillChannelList() {
    m_listed.clear();
    if (m_test != nullptr && m_profile != nullptr) {
        std::vector<IMisura*> measures;
        m_profile->GetWindowMeasures(ListedWindow(), measures, false);
        m_listed = dialogs::ListedTestChannelMeasures(
            measures, m_test->IsLoggerCode41(),
            [this](const std::string& name) { return m_test->FindChannelByName(name) >= 0; });
    }
    int selected = -1;
    {
        // Without the blocker, clearing the list and setting the row would call OnChannelSelected,
        // which replaces m_measure and m_channel, for instance a segment's copy by the test's own
        // channel.
        const QSignalBlocker quiet(m_channels);
        m_channels->clear();
        for (std::size_t i = 0; i < m_listed.size(); ++i) {
            IMisura* measure = m_listed[i];
            m_channels->addItem(Q(measure->GetName()));
            if (selected < 0 && measure == m_measure &&
                IsCurrentChannelOf(TestChannelNamed(measure->GetName()))) {
                selected = static_cast<int>(i);
            }
        }
        if (selected >= 0) {
            m_channels->setCurrentRow(selected);
        }
    }
    // The blocker's scope has ended, so the selection made here does reach OnChannelSelected.
    if (selected < 0 && !m_listed.empty()) {
        // The first item, and with it its channel: the fields never show a channel the list
        // does not select.
        m_channels->setCurrentRow(0);
        return; // the selection loads the channel
    }
    LoadChannel();
}

void CDlg_CanaliFisici::OnChannelSelected() {
    const int row = m_channels->currentRow();
    // A row can be current without being selected, so both are checked. With nothing selected the
    // pointers become null and LoadChannel clears the fields.
    const bool chosen =
        row >= 0 && row < static_cast<int>(m_listed.size()) && m_channels->item(row)->isSelected();
    m_measure = chosen ? m_listed[static_cast<std::size_t>(row)] : nullptr;
    m_channel = m_measure != nullptr ? TestChannelNamed(m_measure->GetName()) : nullptr;
    LoadChannel();
}

void CDlg_CanaliFisici::OnTabChanged() {
    CXTabCtrlStrip strip(*m_tabs);
    m_test = m_document.GetTestOfSelectedTab(strip, 0);
    // Keeps the measure when the new test has a channel of that name, so the user can compare one
    // channel across tests. If it has none, the first active measure the test knows takes over.
    // The tabs are disabled while edits are pending, so none are carried into another test.
    m_channel = m_measure != nullptr ? TestChannelNamed(m_measure->GetName()) : nullptr;
    if (m_channel == nullptr && m_profile != nullptr) {
        for (IMisura* active : m_profile->GetActiveMeasures()) {
            if (CTLXMisura* channel = TestChannelNamed(active->GetName())) {
                m_measure = active;
                m_channel = channel;
                break;
            }
        }
    }
    FillChannelList();
}

// --- Loading ---------------------------------------------------------------------------------

void CDlg_CanaliFisici::LoadChannel() {
    // Measure and channel are needed together; with either one missing the fields are emptied and
    // disabled.
    if (m_measure == nullptr || m_channel == nullptr) {
        ClearFields();
        return;
    }
    EnableValueFields(true);
    // The unit comes before the values because ShowMeasureValues reads the thresholds in
    // m_unitText. ShowCodes in turn has to precede RunSensorCheck, which takes m_function and
    // m_position as the current choice.
    ShowUnit();
    ShowMeasureValues();
    ShowChannelValues();
    ShowSensorUsed();
    ShowParameters();
    ShowSwitchAcc(m_test != nullptr && m_test->HasTwoAccelerationChannels());
    ShowCodes(m_channel->GetSensorFunction(), m_channel->GetSensorPosition());
    m_reverse->setChecked(m_channel->IsSignInverted());
    FillGraphicObjectList();
    // Comes last because it may open a modal dialog, which should find the fields already filled.
    RunSensorCheck(true);
}

void CDlg_CanaliFisici::ClearFields() {
    m_unitText.clear();
    for (QLineEdit* field : {m_name, m_unit}) {
        field->clear();
    }
    for (QLabel* label : {m_rate, m_sensorUsed, m_storedText}) {
        label->clear();
    }
    for (CXEdit* field : {m_plotMax, m_plotMin, m_alarmMax, m_alarmMin, m_gain, m_offset}) {
        ShowNumber(field, 0.0F);
    }
    for (int n = 0; n < 5; ++n) {
        m_params[n]->clear();
        m_paramLabels[n]->setEnabled(false);
        m_params[n]->setEnabled(false);
    }
    m_filterSteps->setCurrentIndex(0);
    m_alarmMaxCheck->setChecked(false);
    m_alarmMinCheck->setChecked(false);
    m_reverse->setChecked(false);
    m_param1List->hide();
    m_params[0]->show();
    ShowSwitchAcc(false);
    // Also resets the stored m_function and m_position, so codes of the previous channel do not
    // linger.
    ShowCodes(0, 0);
    // Nothing to edit and nothing to apply.
    EnableValueFields(false);
    // The laps stay listed without a channel; their colour cells are then white.
    FillGraphicObjectList();
}

void CDlg_CanaliFisici::EnableValueFields(bool enabled) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_plotMax, m_plotMin, m_gain, m_offset, m_filterSteps,
                                         m_reverse, m_alarmMaxCheck, m_alarmMinCheck}) {
        field->setEnabled(enabled);
    }
    EnableDlgItem(kRename, enabled);
    EnableDlgItem(kModify, enabled);
    m_unit->setEnabled(enabled);
    // ClearFields calls this with false while m_measure may be null; testing enabled first keeps
    // the pointer from being read. The two alarm numbers follow their own switches, so with the
    // maximum alarm off its field stays disabled while the plotting scale can be edited.
    const bool maxOn = enabled && m_measure->GetMaxAlarmEnabled();
    const bool minOn = enabled && m_measure->GetMinAlarmEnabled();
    m_alarmMaxCheck->setChecked(maxOn);
    m_alarmMax->setEnabled(maxOn);
    m_alarmMinCheck->setChecked(minOn);
    m_alarmMin->setEnabled(minOn);
}

// Chooses m_unitText, which is more than a caption: thresholds are read and written in this unit,
// here and in Apply. A ramp-filtered channel whose unit code has a speed text uses that text,
// other channels their own unit.
void CDlg_CanaliFisici::ShowUnit() {
    const std::string_view code = m_channel->GetRawUnitText();
    std::string speedUnit;
    if (m_test != nullptr && m_test->IsRampFilteredChannel(m_channel->GetChannelIndex()) &&
        GetSpeedUnitText(code, speedUnit)) {
        m_unitText = speedUnit;
    } else {
        m_unitText = m_channel->GetUnitText();
    }
    m_unit->setText(Q(m_unitText));
    // A raw unit text that starts with a tab disables the field. The test for empty comes first
    // because front() on an empty view is undefined.
    m_unit->setEnabled(code.empty() || code.front() != '\t');
}

void CDlg_CanaliFisici::ShowMeasureValues() {
    m_name->setText(Q(m_measure->GetName()));
    const SMisuraThresholds values = m_measure->PeekThresholds(m_unitText);
    ShowNumber(m_plotMax, values.maxValue);
    ShowNumber(m_plotMin, values.minValue);
    ShowNumber(m_alarmMax, values.maxAlarm);
    ShowNumber(m_alarmMin, values.minAlarm);
}

void CDlg_CanaliFisici::ShowChannelValues() {
    const int filter = m_channel->GetFilterCode();
    // A code outside 0 to 10 is shown as 0, but the channel keeps it until the user picks a step:
    // with code 12 the list shows 0, and Apply leaves 12 in place as long as the item is not
    // marked.
    m_filterSteps->setCurrentIndex(filter >= 0 && filter < kFilterStepCount ? filter : 0);
    ShowNumber(m_gain, m_channel->GetGain());
    ShowNumber(m_offset, m_channel->GetOffset());
    m_rate->setText(Q(platform::FormatC("%d", static_cast<int>(m_channel->GetFrequency()))));
    m_storedText->setText(Q(m_channel->GetFormulaText()));
}

// Looks the sensor kind up by its number in the language table. A kind without a text shows the
// bare number, so 42 would read "42". RunSensorCheck passes the same text on as the sensor's
// label.
std::string CDlg_CanaliFisici::SensorUsedText() const {
    const int kind = m_channel != nullptr ? m_channel->GetSensorTypeCode() : 0;
    std::string text;
    if (!lang::FindText("ELENCO_SENSORI", std::to_string(kind), text)) {
        text = platform::FormatC("%d", kind);
    }
    return text;
}

void CDlg_CanaliFisici::ShowSensorUsed() {
    m_sensorUsed->setText(Q(SensorUsedText()));
}

void CDlg_CanaliFisici::ShowParameters() {
    // The previous channel may have put the drop list in the edit's place, so the edit is brought
    // back before the parameters are read.
    m_param1List->hide();
    m_params[0]->show();
    for (int n = 0; n < 5; ++n) {
        m_paramLabels[n]->setEnabled(false);
        m_params[n]->setEnabled(false);
        m_param1List->setEnabled(false);
        const CTLXMisura::SParamLabel p = m_channel->GetParamLabel(n);
        // A label with a key is translated, with its own text as the default; one without a key is
        // shown as it is.
        m_paramLabels[n]->setText(p.key.empty() ? Q(p.label)
                                                : Q(lang::Text(p.label, kTable, p.key)));
        QWidget* field = m_params[n];
        if (n == 0 && p.list) {
            const int index = static_cast<int>(p.value);
            // Value 3 selects "/ 4"; a value outside the list, such as 9, selects nothing, and
            // ApplyParameters then reads the hidden edit instead.
            m_param1List->setCurrentIndex(index >= 0 && index < m_param1List->count() ? index : -1);
            m_params[0]->hide();
            m_param1List->show();
            field = m_param1List;
        }
        // The edit is filled even when the drop list covers it, so that it holds the channel's
        // value for that fallback.
        ShowNumber(m_params[n], p.value);
        if (p.editable) {
            m_paramLabels[n]->setEnabled(true);
            // field is whichever of the two controls shows, so an editable list parameter enables
            // the list and leaves the hidden edit disabled.
            field->setEnabled(true);
        }
    }
}

void CDlg_CanaliFisici::ShowSwitchAcc(bool shown) {
    // The sensor text takes the button's room when it is hidden.
    m_switchAcc->setVisible(shown);
}

// Keeps the codes as well as showing their names. m_function and m_position are the pending
// choice; the channel gets them in ApplyFunctionPosition.
void CDlg_CanaliFisici::ShowCodes(int function, int position) {
    m_function = function;
    m_position = position;
    m_functionName->setText(Q(__SNSR_String_FNC_Name(function)));
    m_positionName->setText(Q(__SNSR_String_POS_Name(position)));
}

void CDlg_CanaliFisici::FillGraphicObjectList() {
    // Deletes row 1 until the fixed row 0 is the only one left.
    while (m_objects->GetItemCount() > 1) {
        (void)m_objects->DeleteItem(1);
    }
    for (int s = 0; s < m_document.GetSegmentCount(); ++s) {
        CTLXTratto* segment = m_document.GetSegment(s);
        // Null segments get no row, so row numbers do not follow segment numbers: with segments 0
        // and 2 present and 1 null, the laps sit in rows 1 and 2. This is why a row keeps its
        // segment's pointer, which ApplyLapColours casts back.
        if (segment == nullptr) {
            continue;
        }
        const int row = m_objects->InsertItemWithColours(
            m_objects->GetItemCount(), Q(segment->GetLongLabel()), kBlack, kWhite);
        (void)m_objects->SetCellButton(row, kColourColumn, true);
        (void)m_objects->SetItemUserData(row, reinterpret_cast<DWORD_PTR>(segment));
        PaintLapRow(row, m_measure != nullptr ? m_measure->GetColour(segment->GetId()) : kWhite);
    }
}

// Stores the colour twice: as the cell's background for the eye and as the row's second user data,
// from which OnColourTimer and ApplyLapColours read it. Setting just one would let the display and
// the applied colour drift apart.
void CDlg_CanaliFisici::PaintLapRow(int row, COLORREF colour) {
    (void)m_objects->SetCellTextAndColours(row, kColourColumn, std::nullopt, kBlack, colour);
    (void)m_objects->SetItemUserData2(row, colour);
}

// --- Edits -----------------------------------------------------------------------------------

void CDlg_CanaliFisici::OnEdited(Item item) {
    // Without a channel there is nothing an edit could be applied to, so it leaves no mark.
    if (m_measure == nullptr || m_channel == nullptr) {
        return;
    }
    m_changed.set(Index(item));
    SetModified(true);
}

void CDlg_CanaliFisici::OnAlarmCheckClicked(QCheckBox* check, CXEdit* field) {
    field->setEnabled(check->isChecked());
    // Both alarm switches share one mark, since ApplyAlarms writes the two states together.
    OnEdited(Item::AlarmChecks);
}

// Switches between browsing and editing. While edits are pending, list and tabs are disabled so
// that m_measure and m_channel stay the ones the marks refer to. The marks themselves are not
// touched here; callers clear m_changed where that is wanted.
void CDlg_CanaliFisici::SetModified(bool modified) {
    m_modified = modified;
    m_channels->setEnabled(!modified);
    m_tabs->setEnabled(!modified);
    EnableDlgItem(kApply, modified);
    EnableDlgItem(kReject, modified);
}

void CDlg_CanaliFisici::OnRename() {
    if (m_measure == nullptr || m_channel == nullptr || m_test == nullptr) {
        return;
    }
    const std::string shown = m_name->text().toStdString();
    // Collects the names of the test's channels except the one shown, so that the current name
    // does not count as taken.
    std::vector<std::string> taken;
    if (const CTLXMisuraList* channels = m_test->GetChannelList()) {
        for (int n = 0; n < channels->GetCount(); ++n) {
            if (const CTLXMisura* c = channels->GetAt(n); c != nullptr && c->GetName() != shown) {
                taken.push_back(c->GetName());
            }
        }
    }
    CDlg_ChangeMeasureName dialog(shown, std::move(taken), this);
    // A runner that has been set takes the place of the modal call; its result is treated the same
    // way.
    const int result = m_runNameDialog ? m_runNameDialog(dialog) : dialog.DoModal();
    if (result != IDOK) {
        return;
    }
    // The new name is just text for now. Measure and channels keep the old one until ApplyName
    // runs.
    m_name->setText(Q(dialog.GetName()));
    if (QListWidgetItem* item = m_channels->currentItem()) {
        item->setText(Q(dialog.GetName()));
    }
    OnEdited(Item::Name);
}

// Tries to decode the sensor from the channel's raw unit text and acts on the result. An undecoded
// sensor opens the function dialog, even while loading. A decoded one opens the sensor dialog when
// the user pressed Modify; while loading it just enables or disables that button and returns. A
// choice made in either dialog becomes a pending edit.
void CDlg_CanaliFisici::RunSensorCheck(bool fromLoading) {
    if (m_channel == nullptr) {
        return;
    }
    Sensors_Need_Data sensor;
    // The current codes are the ones on show, which may be a choice not yet applied, and not those
    // held by the channel.
    sensor.function = m_function;
    sensor.position = m_position;
    sensor.conversionKind = static_cast<std::uint16_t>(m_channel->GetSensorTypeCode());
    sensor.label = SensorUsedText().substr(0, kSensorLabelLength);
    platform::sensors::SSelectFunctionRequest request;
    request.conversionKind = sensor.conversionKind;
    request.currentFunction = m_function;
    request.currentPosition = m_position;
    // The decoder asks the document through the callback whether a sensor code is in its database.
    // Any result other than 1 counts as not decoded.
    const bool decoded = _SNSR_SetValuesByNewFirmwareString(
                             m_channel->GetRawUnitText(), sensor, [this](std::int32_t code) {
                                 return m_document.IsSensorCodeInDatabase(code);
                             }) == 1;
    if (decoded) {
        sensor.decodedCopy = sensor.decodedValue;
    }
    // The request has two lists. A sensor goes into the decoded one when decoding worked and its
    // kind is neither the curve conversion nor no conversion at all; the rest go into the plain
    // one.
    if (!decoded || sensor.conversionKind == kCurveConversion ||
        sensor.conversionKind == Sensors_Need_Data::kNoConversion) {
        request.sensors.push_back(sensor);
    } else {
        request.decodedSensors.push_back(sensor);
    }
    const std::string title =
        windowTitle().toStdString() +
        lang::Text("Select Function-Position", "IDD_DIALOG_CANALI_MATH", "HEAD_SELECT_FUNCTPOS");
    int result = 0;
    if (!decoded) {
        result = _DLL_Dlg_SelectFunction(this, request, title);
    } else if (!fromLoading) {
        result = _DLL_Dlg_Sensors(this, request, title, 1, 0);
    } else {
        // Loading opens no dialog for a decoded sensor; Modify is enabled when the sensor offers
        // something to choose.
        EnableDlgItem(kModify, __SNSR_HasDialogChoices(1, request) != 0);
        return;
    }
    // Any result other than 1 leaves the codes and the marks as they were.
    if (result == 1) {
        ShowCodes(request.chosenFunction, request.chosenPosition);
        OnEdited(Item::FunctionPosition);
    }
}

void CDlg_CanaliFisici::OnSwitchAccelerometers() {
    // The condition is tested again although LoadChannel hides the button for tests without two
    // acceleration channels.
    if (m_test == nullptr || !m_test->HasTwoAccelerationChannels()) {
        (void)platform::UiServices().ShowMessage(
            this, lang::Text("The test doesn't feature two accelerometers", kTable, "MSG_NO2ACC"),
            "", platform::MessageIcon::Information, platform::MessageButtons::Ok);
        return;
    }
    if (platform::UiServices().ShowMessage(
            this,
            lang::Text("Do you want to switch accelerometers one each other?", kTable,
                       "MSG_SWITCH"),
            "", platform::MessageIcon::Question,
            platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return;
    }
    m_test->SwapAccelerationChannelTypes();
    // The sensor types have changed in the test, so the texts and parameters that depend on them
    // are read again.
    LoadChannel();
}

// Notes the row and starts a timer, so the colour chooser opens after the click's own message has
// been handled, not inside it. Row 0 is accepted and stands for the laps as a whole; clicks in
// other columns are ignored.
void CDlg_CanaliFisici::OnColourCell(int row, int column) {
    if (column != kColourColumn || row < 0 || row >= m_objects->GetItemCount() ||
        m_measure == nullptr) {
        return;
    }
    m_colourRow = row;
    (void)SetTimer(this, kColourTimer, kColourTimerMs);
}

void CDlg_CanaliFisici::OnColourTimer() {
    (void)KillTimer(this, kColourTimer);
    // The row is taken over and reset, then checked against the count again because the list may
    // have been refilled since the click.
    const int row = m_colourRow;
    m_colourRow = -1;
    if (row < 0 || row >= m_objects->GetItemCount()) {
        return;
    }
    SetModified(true);
    // Row 0 has no colour of its own and starts from white; a lap row starts from the colour
    // stored with it.
    const COLORREF start =
        row == 0 ? kWhite : static_cast<COLORREF>(m_objects->GetItemUserData2(row));
    QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    const std::optional<std::uint32_t> chosen = platform::UiServices().ChooseColour(owner, start);
    if (!chosen) {
        return;
    }
    // With three laps, a choice made on row 0 paints rows 1 to 3 and leaves row 0 as it is; a
    // choice made on row 2 paints row 2.
    if (row == 0) {
        for (int r = 1; r < m_objects->GetItemCount(); ++r) {
            PaintLapRow(r, *chosen);
        }
    } else {
        PaintLapRow(row, *chosen);
    }
    // The chosen colours live in the rows until ApplyLapColours hands them to the document.
    m_changed.set(Index(Item::LapColours));
}

void CDlg_CanaliFisici::OnReject() {
    // Measure and channel still hold the old values, as pending edits are not written before
    // Apply, so loading them again undoes the fields. A swap of the accelerometers is not taken
    // back, because it went straight to the test.
    LoadChannel();
    m_changed.reset();
    SetModified(false);
}

// --- Apply -----------------------------------------------------------------------------------

void CDlg_CanaliFisici::Apply() {
    if (m_measure == nullptr || m_channel == nullptr) {
        // Nothing shown, nothing to apply.
        m_changed.reset();
        SetModified(false);
        return;
    }
    const bool anyChange = m_changed.any();
    // The name goes first because it can replace m_measure; the scales, alarms, key and lap
    // colours that follow then land in the measure of the new name.
    ApplyName();
    ApplyFunctionPosition();
    if (IsChanged(Item::Reverse)) {
        (void)m_channel->SetSignInverted(m_reverse->isChecked() ? 1 : 0);
    }
    ApplyScales();
    ApplyAlarms();
    ApplyCorrection();
    if (IsChanged(Item::FilterSteps)) {
        (void)m_channel->SetSignedCode5(m_filterSteps->currentIndex());
    }
    ApplyParameters();
    ApplyLapColours();
    // The colour hint goes out when something was marked, while the settings hint below is sent on
    // each Apply with a channel, even one without edits.
    if (anyChange) {
        m_document.SendViewHint(nullptr, ViewHint::SegmentColoursChanged, {});
    }
    m_changed.reset();
    // Rebuilds the lap rows from the measure's colours. It has to follow ApplyLapColours, which
    // reads the chosen colours from the very rows deleted here.
    FillGraphicObjectList();
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied, {});
    SetModified(false);
}

void CDlg_CanaliFisici::ApplyName() {
    if (!IsChanged(Item::Name) || m_profile == nullptr) {
        return;
    }
    const std::string newName = m_name->text().toStdString();
    IMisura* oldMeasure = m_measure;
    const std::string oldName = oldMeasure->GetName();
    // Asks the profile for the measure that goes with the new name. On null the rename is dropped,
    // and the remaining items are applied to the old measure.
    IMisura* newMeasure = m_profile->RedirectMeasure(oldName, newName, m_unitText);
    if (newMeasure == nullptr) {
        return;
    }
    // The test's channel and its copies in the shown segments carry the name the views read.
    const int n = m_channel->GetChannelIndex();
    // Looked up by the old name, so this has to happen before the channels are renamed. m_channel
    // may be a segment's copy, which is why it is renamed separately.
    if (CTLXMisura* own = TestChannelNamed(oldName)) {
        (void)own->SetName(newName);
    }
    (void)m_channel->SetName(newName);
    for (int s = 0; s < m_document.GetSegmentCount(); ++s) {
        CTLXTratto* segment = m_document.GetSegment(s);
        // Only copies from the same test are renamed, and the index is checked against the
        // segment's count before it is used.
        if (segment != nullptr && &segment->GetTest() == m_test &&
            n < segment->GetChannelCopyCount()) {
            if (CTLXMisura* copy = segment->GetMisura(n)) {
                (void)copy->SetName(newName);
            }
        }
    }
    // Tells the views which measure gives way to which. The structure is a local variable, so its
    // address is valid only during the call.
    const SChannelIdChange change{oldMeasure, newMeasure};
    m_document.SendViewHint(nullptr, ViewHint::ChannelIdReplaced, &change);
    // The entry is replaced in place, so m_listed still matches the widget row by row and the
    // selection stays.
    const auto listed = std::find(m_listed.begin(), m_listed.end(), oldMeasure);
    if (listed != m_listed.end()) {
        *listed = newMeasure;
        if (QListWidgetItem* item = m_channels->item(static_cast<int>(listed - m_listed.begin()))) {
            item->setText(Q(newMeasure->GetName()));
        }
    }
    m_measure = newMeasure;
}

void CDlg_CanaliFisici::ApplyFunctionPosition() {
    // The pair goes to the channel and, as a key, to the measure as well, so both know the
    // function and position chosen.
    if (!IsChanged(Item::FunctionPosition)) {
        return;
    }
    (void)m_channel->SetSensorFunction(m_function);
    (void)m_channel->SetSensorPosition(m_position);
    m_measure->AddKey(SChiaveBase{m_function, m_position});
}

void CDlg_CanaliFisici::ApplyScales() {
    // The held values are the fallback for unreadable input. They are read before either limit is
    // written, so setting the maximum cannot affect the fallback for the minimum. With 200 held,
    // an empty field writes 200 back and shows it again.
    const SMisuraThresholds held = m_measure->PeekThresholds(m_unitText);
    const float limit = dialogs::kChannelValueLimit;
    if (IsChanged(Item::PlotMax)) {
        (void)m_measure->SetMaxValue(m_unitText, ReadLimited(m_plotMax, held.maxValue, limit));
    }
    if (IsChanged(Item::PlotMin)) {
        (void)m_measure->SetMinValue(m_unitText, ReadLimited(m_plotMin, held.minValue, limit));
    }
}

void CDlg_CanaliFisici::ApplyAlarms() {
    // The switches and the alarm values carry separate marks, so turning an alarm on does not
    // rewrite its value.
    if (IsChanged(Item::AlarmChecks)) {
        m_measure->SetMaxAlarmEnabled(m_alarmMaxCheck->isChecked());
        m_measure->SetMinAlarmEnabled(m_alarmMinCheck->isChecked());
    }
    const SMisuraThresholds held = m_measure->PeekThresholds(m_unitText);
    const float limit = dialogs::kChannelValueLimit;
    if (IsChanged(Item::AlarmMin)) {
        (void)m_measure->SetMinAlarm(m_unitText, ReadLimited(m_alarmMin, held.minAlarm, limit));
    }
    if (IsChanged(Item::AlarmMax)) {
        (void)m_measure->SetMaxAlarm(m_unitText, ReadLimited(m_alarmMax, held.maxAlarm, limit));
    }
}

void CDlg_CanaliFisici::ApplyCorrection() {
    // Gain and offset belong to the channel, so no unit is involved; each has its own limit and
    // falls back to the value the channel holds.
    if (IsChanged(Item::Gain)) {
        (void)m_channel->SetGain(ReadLimited(m_gain, m_channel->GetGain(), dialogs::kGainLimit));
    }
    if (IsChanged(Item::Offset)) {
        (void)m_channel->SetOffset(
            ReadLimited(m_offset, m_channel->GetOffset(), dialogs::kOffsetLimit));
    }
}

void CDlg_CanaliFisici::ApplyParameters() {
    // The parameters are the channel's own numbers: no limit of the dialog's.
    const float unlimited = std::numeric_limits<float>::max();
    if (IsChanged(Item::Param1)) {
        const float held = m_channel->GetParamLabel1().value;
        // isVisibleTo tells whether the list takes the edit's place even while the dialog itself
        // is not on screen. Choosing "x 2" stores its index 5. With no entry selected the number
        // comes from the edit.
        const float value = m_param1List->isVisibleTo(this) && m_param1List->currentIndex() >= 0
                                ? static_cast<float>(m_param1List->currentIndex())
                                : ReadLimited(m_params[0], held, unlimited);
        m_channel->SetParam1(value);
    }
    // Items and setters run in parallel, so their order has to match. Labels count from 0 with
    // parameter 1 first, hence i + 1: i = 0 pairs Param2 with label 1, field 1 and SetParam2.
    const Item items[] = {Item::Param2, Item::Param3, Item::Param4, Item::Param5};
    bool (CTLXMisura::*const setters[])(float) = {&CTLXMisura::SetParam2, &CTLXMisura::SetParam3,
                                                  &CTLXMisura::SetParam4, &CTLXMisura::SetParam5};
    for (int i = 0; i < 4; ++i) {
        if (IsChanged(items[i])) {
            const float held = m_channel->GetParamLabel(i + 1).value;
            (void)(m_channel->*setters[i])(ReadLimited(m_params[i + 1], held, unlimited));
        }
    }
}

void CDlg_CanaliFisici::ApplyLapColours() {
    if (!IsChanged(Item::LapColours)) {
        return;
    }
    // One mark covers the laps together, so each lap row is written, including those not
    // repainted, which pass on the colour they were loaded with. Row 0 has no segment and is
    // skipped.
    for (int row = 1; row < m_objects->GetItemCount(); ++row) {
        auto* segment = reinterpret_cast<CTLXTratto*>(m_objects->GetItemUserData(row));
        m_document.SetChannelColorForSegment(
            m_measure, segment, static_cast<COLORREF>(m_objects->GetItemUserData2(row)),
            ListedWindow());
    }
}

// Returns the field's number held within plus or minus limit, or previous when the text is no
// finite number. With a limit of 1000 and 20 as previous, "2500" gives 1000, "-2500" gives -1000
// and an empty field gives 20.
float CDlg_CanaliFisici::ReadLimited(CXEdit* field, float previous, float limit) {
    double value = 0.0;
    float result = previous;
    if (platform::ParseDouble(field->text().toStdString(), value) && std::isfinite(value)) {
        // Clamped as a double before the cast, because a number beyond the range of float could
        // not be converted properly.
        result = static_cast<float>(
            std::clamp(value, -static_cast<double>(limit), static_cast<double>(limit)));
    }
    // The field is rewritten so that it shows the value actually used, not the text typed.
    ShowNumber(field, result);
    return result;
}

void CDlg_CanaliFisici::ShowNumber(CXEdit* field, float value) {
    field->SetTextFiltered(Q(NumberText(value)), false);
}

void CDlg_CanaliFisici::OnOK() {
    // Applies before the base class closes the dialog, while the fields and lap rows can still be
    // read.
    Apply();
    CDialog::OnOK();
}
