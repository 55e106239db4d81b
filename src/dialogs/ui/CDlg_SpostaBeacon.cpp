/*
 * Previews how the laps change when the beacon is moved by a typed distance. m_laps starts as the
 * test's own lap times; OnCheck turns distance, direction and unit into a signed shift in metres
 * and replaces m_laps only if the preview succeeds. Success enables OK and locks the inputs, so
 * that OnOK reads back the very values that were previewed. OnReset restores the test's laps and
 * undoes both. After OK, GetShiftValue gives the shift from the stored distance and direction.
 */
#include "dialogs/ui/CDlg_SpostaBeacon.h"

#include "channels/CUnitPreferences.h"
#include "controls/CXEdit.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/LapTimeText.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/listview/CHeaderCtrl.h"
#include "platform/ui/UiServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBeaconWidthUnits = 340;
constexpr int kBeaconHeightUnits = 230;
constexpr int kDistanceLength = 10;

QString BeaconText(const char* defaultText, const char* key) {
    return QString::fromStdString(lang::Text(defaultText, CDlg_SpostaBeacon::kTable, key));
}

} // namespace

CDlg_SpostaBeacon::CDlg_SpostaBeacon(const CTLX& test, const CUnitPreferences& preferences,
                                     QWidget* parent)
    : CDialog(kDialogId, parent), m_test(test), m_preferences(preferences),
      m_laps(dialogs::LapTimesOf(test)) {
    SetLanguageTable(kTable);
    SetResourceSize(kBeaconWidthUnits, kBeaconHeightUnits);
    setWindowTitle(QStringLiteral("Beacon shift"));
    BuildControls();
}

CDlg_SpostaBeacon::~CDlg_SpostaBeacon() = default;

void CDlg_SpostaBeacon::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_testName = WithId(new QLabel(this), kTestName);
    layout->addWidget(m_testName);
    // The widgets of this row read as one sentence, so their order in the layout matters: "ACTUAL
    // beacon was", distance, unit, direction, "the RECORDED one."
    auto* sentence = new QHBoxLayout();
    sentence->addWidget(
        WithId(new QLabel(QStringLiteral("ACTUAL beacon was "), this), kSentenceStart));
    m_distanceEdit =
        WithId(new CXEdit(CXEdit::kDecimal, kDistanceLength, false, this), kDistanceEdit);
    sentence->addWidget(m_distanceEdit);
    m_unit = WithId(new QLabel(this), kUnitText);
    sentence->addWidget(m_unit);
    m_directionList = WithId(new QComboBox(this), kDirectionList);
    sentence->addWidget(m_directionList);
    sentence->addWidget(
        WithId(new QLabel(QStringLiteral("the RECORDED one."), this), kSentenceEnd));
    m_checkButton = WithId(new QPushButton(QStringLiteral("Check"), this), kCheck);
    sentence->addWidget(m_checkButton);
    auto* reset = WithId(new QPushButton(QStringLiteral("Reset"), this), kReset);
    sentence->addWidget(reset);
    layout->addLayout(sentence);
    m_lapList = WithId(new CXListCtrl(0, this), kLapList);
    layout->addWidget(m_lapList, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_okButton = WithId(new QPushButton(QStringLiteral("&OK"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("&Cancel"), this), IDCANCEL);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Enter in the distance edit must not close the dialog past a disabled OK.
    m_checkButton->setAutoDefault(false);
    reset->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(m_checkButton, &QPushButton::clicked, this, [this] { OnCheck(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDlg_SpostaBeacon::OnInitDialog() {
    const QString bracketed = QString::fromStdString(m_preferences.m_lengthUnitBracketed);
    m_testName->setText(QString::fromStdString(m_test.GetFolderNameAndTestName()));
    m_unit->setText(bracketed);
    // The two rows must go in this order, because ReadDirection decides by row index: kBefore is 0
    // and kAfter is 1.
    m_directionList->addItem(BeaconText("BEFORE", "MSG_BEFORE"));
    m_directionList->addItem(BeaconText("AFTER", "MSG_AFTER"));
    m_directionList->setCurrentIndex(kAfter);
    // Deleting column 0 moves the others down by one, so the loop ends with no columns left and
    // the inserts below get indices 0 to 3.
    while (m_lapList->GetColumnCount() > 0) {
        (void)m_lapList->DeleteColumn(0);
    }
    const QString unitSuffix = QStringLiteral(" ") + bracketed;
    m_lapList->InsertColumn(0, BeaconText("Lap number", "MSG_LAPNUMBER"), LVCFMT_RIGHT, 140);
    m_lapList->InsertColumn(1, BeaconText("Time at lap start", "MSG_TIMEATSTART"), LVCFMT_RIGHT,
                            140);
    m_lapList->InsertColumn(2, BeaconText("Distance at lap start", "MSG_DISTATSTART") + unitSuffix,
                            LVCFMT_RIGHT, 135);
    m_lapList->InsertColumn(3, BeaconText("Lap distance", "MSG_LAPDIST") + unitSuffix, LVCFMT_RIGHT,
                            110);
    FillLapList();
    // A column is at least as wide as its heading needs, so no heading is cut.
    if (const CHeaderCtrl* header = m_lapList->GetHeaderCtrl()) {
        // Runs after the headings are set, since it measures them: a column 110 wide whose heading
        // needs 150 becomes 150, one whose heading needs 90 stays at 110.
        for (int c = 0; c < m_lapList->GetColumnCount(); ++c) {
            const int needed = header->GetItemContentWidth(c);
            if (needed > m_lapList->GetColumnWidth(c)) {
                (void)m_lapList->SetColumnWidth(c, needed);
            }
        }
    }
    (void)CDialog::OnInitDialog();
    // Nothing has been previewed yet; only a successful OnCheck enables OK.
    m_okButton->setEnabled(false);
    m_distanceEdit->setText(QString::fromStdString(platform::FormatC("%g", m_distance)));
    m_distanceEdit->setFocus();
    m_distanceEdit->selectAll();
    // By the MFC convention, false says that the focus was set here, so the distance edit keeps
    // it.
    return false;
}

// Rows follow m_laps, one per entry. Label, start time and start distance come from the test, so a
// preview changes only the lap distance. GetLapRecords is indexed without a check, so m_laps must
// not hold more laps than the test.
void CDlg_SpostaBeacon::FillLapList() {
    (void)m_lapList->DeleteAllItems();
    const CTLXGiroList* lapObjects = m_test.GetLapList();
    for (std::size_t i = 0; i < m_laps.size(); ++i) {
        const int lap = static_cast<int>(i);
        // Without a lap object the row still appears, with an empty label in the first column.
        const CTLXGiro* object = lapObjects != nullptr ? lapObjects->GetAt(lap) : nullptr;
        const std::uint32_t start = m_test.GetLapRecords()[i].GetStartMs();
        const int row = m_lapList->InsertItem(
            lap, object != nullptr ? QString::fromStdString(object->GetShortLabel()) : QString());
        (void)m_lapList->SetItemText(row, 1, QString::fromStdString(LapTimeToString(start)));
        (void)m_lapList->SetItemText(
            row, 2,
            QString::fromStdString(platform::FormatC("%.0f", m_test.GetLapStartDistance(lap))));
        // The preview's duration measured from the test's own lap start.
        const float length = m_test.GetLapDistanceAtTimeUnscaled(lap, m_laps[i].durationMs);
        (void)m_lapList->SetItemText(row, 3,
                                     QString::fromStdString(platform::FormatC("%.0f", length)));
    }
}

float CDlg_SpostaBeacon::ReadDistance() const {
    double value = 0.0;
    return platform::ParseDouble(m_distanceEdit->text().toStdString(), value)
               ? static_cast<float>(value)
               : 0.0F;
}

int CDlg_SpostaBeacon::ReadDirection() const {
    switch (m_directionList->currentIndex()) {
    case kBefore:
        return -1;
    case kAfter:
        return 1;
    default:
        return 0;
    }
}

void CDlg_SpostaBeacon::OnCheck() {
    m_distance = ReadDistance();
    // A zero or unreadable distance, or fewer than two laps, ends the check silently, with laps,
    // buttons and inputs left as they were.
    if (m_distance == 0.0F || m_laps.size() < 2) {
        return;
    }
    // The sign carries the direction: 100 typed with BEFORE and 0.3048 metres per unit gives -1 x
    // 100 x 0.3048 = -30.48.
    const float shift =
        static_cast<float>(ReadDirection()) * m_distance * m_preferences.m_metresPerLengthUnit;
    // The preview works on a copy, so a check that fails leaves m_laps as it was.
    std::vector<dialogs::SLapTimes> laps = m_laps;
    switch (dialogs::PreviewBeaconShift(m_test, shift, laps)) {
    case dialogs::BeaconCheck::Nothing:
        return;
    case dialogs::BeaconCheck::TooWide:
        (void)platform::UiServices().ShowMessage(
            this, lang::Text("Shift set is too wide", kTable, "MSG_SHIFTTOOWIDE"), {},
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return;
    case dialogs::BeaconCheck::Impossible:
        (void)platform::UiServices().ShowMessage(
            this, lang::Text("Test data make impossible to move beacon.", kTable, "MSG_IMPOSSIBLE"),
            {}, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        FillLapList();
        return;
    case dialogs::BeaconCheck::Previewed:
        break;
    }
    m_laps = std::move(laps);
    m_okButton->setEnabled(true);
    // With Check disabled, a second shift cannot be previewed on top of this one; OnReset is the
    // way back to the inputs.
    SetInputLocked(true);
    FillLapList();
}

void CDlg_SpostaBeacon::OnReset() {
    // m_laps must be restored before FillLapList, which draws from it. The typed distance and
    // direction stay in their controls for another try.
    m_laps = dialogs::LapTimesOf(m_test);
    FillLapList();
    m_okButton->setEnabled(false);
    SetInputLocked(false);
}

void CDlg_SpostaBeacon::SetInputLocked(bool locked) {
    m_distanceEdit->setEnabled(!locked);
    m_checkButton->setEnabled(!locked);
    m_directionList->setEnabled(!locked);
}

void CDlg_SpostaBeacon::OnOK() {
    // A disabled button sends no click, but OnOK can also be called without one; this test keeps
    // the dialog open until a preview has succeeded.
    if (!m_okButton->isEnabled()) {
        return;
    }
    m_distance = ReadDistance();
    m_direction = ReadDirection();
    CDialog::OnOK();
}

// OnCheck already stores m_distance, but m_direction stays 0 until OnOK, and that keeps the
// product at 0 until then.
float CDlg_SpostaBeacon::GetShiftValue() const {
    return static_cast<float>(m_direction) * m_distance * m_preferences.m_metresPerLengthUnit;
}
