#include "gps/manager/ui/CDlgGPSManagerSplitLapsTrack.h"

#include "app/core/HandOverFiles.h"
#include "app/core/ITestsBrowserDocument.h"
#include "base/CGestioneLingue.h"
#include "controls/CXEditCoord.h"
#include "data/CTLX.h"
#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/Geodesy.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/LapRebuildParams.h"
#include "gps/manager/LapSplitBackup.h"
#include "gps/manager/ui/CDlg_ConfirmLapSplitTimes.h"
#include "gps/manager/ui/CDlg_SelectGpsDbSourceForBeacon.h"
#include "gps/manager/ui/CDlg_SelectTlxDbSourceForBeacon.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WidgetHandle.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/IRSDb.h"
#include "testdb/XRSCodes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <filesystem>
#include <map>
#include <system_error>

namespace {

constexpr int kSplitLanguageType = 8;
constexpr const char* kSplitTable = "IDD_DLG_GPSMANAGER_SPLIT_LAPS_TRACK";
constexpr const char* kDefaultCaption = "Set Lap Beacon for Test";
// The code under which BelongsToTrack looks up the manager's track.
constexpr std::uint16_t kManagerTrackCode = 1;

// Takes the key first and the default text second; GetString wants the default, the table and then
// the key.
std::string SplitText(const char* key, const char* defaultText, const char* table = kSplitTable) {
    return CGestioneLingue::GetInstance(kSplitLanguageType)->GetString(defaultText, table, key);
}

// The first "%s" of format replaced by each of the values in turn.
std::string Substitute(std::string format, std::initializer_list<std::string> values) {
    // The search goes on behind each inserted value, so a "%s" inside a value (a file name, say)
    // is left as it is. Surplus values are dropped, and surplus "%s" stay in the text.
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = format.find("%s", from);
        if (at == std::string::npos) {
            break;
        }
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

// The raw GPS recording beside a test: its path with the last three characters "rrk".
bool HasRawGpsFile(const std::string& testPath) {
    // A shorter path would make size() - 3 wrap around to a huge length.
    if (testPath.size() < 3) {
        return false;
    }
    // With an error_code the check does not throw for an unreadable path; it just gives false.
    // Example: "C:/t/run.abc" is looked up as "C:/t/run.rrk".
    std::error_code error;
    return std::filesystem::is_regular_file(testPath.substr(0, testPath.size() - 3) + "rrk", error);
}

} // namespace

// Keeps a pointer to the test, not a copy, so the test must stay alive until the document unloads
// it. The host factory is stored because the map and the track chooser both receive it. Controls
// come before their connections, and the map comes last because LayOut places it beside the
// finished left column.
CDlgGPSManagerSplitLapsTrack::CDlgGPSManagerSplitLapsTrack(ITestsBrowserDocument& document,
                                                           CTLX& test, QWidget* parent,
                                                           GpsMapHostFactory hostFactory)
    : CDialog(kTemplateId, parent), m_document(document), m_test(&test),
      m_hostFactory(std::move(hostFactory)) {
    // The third text starts as "0", so a point with only latitude and longitude still has a valid
    // third value.
    m_databaseTexts = {"", "", "0"};
    m_testTexts = {"", "", "0"};
    setWindowTitle(kDefaultCaption);
    BuildControls();
    ConnectControls();
    // The window exists from here on: the map is made as its child, as at window creation.
    CreateMap();
    resize(900, 520);
}

// Covers a dialog destroyed without passing through done(); after done() this does nothing.
CDlgGPSManagerSplitLapsTrack::~CDlgGPSManagerSplitLapsTrack() {
    Unregister();
}

// --- Controls -----------------------------------------------------------------------------------

void CDlgGPSManagerSplitLapsTrack::BuildControls() {
    m_left = new QWidget(this);
    auto* column = new QVBoxLayout(m_left);
    column->setContentsMargins(0, 0, 0, 0);
    m_radios = new QButtonGroup(this);
    // The button's id in the group is the GpsBeaconSource value itself: ConnectControls casts the
    // clicked id back to a source, and ChooseSource finds the button by it. The shared
    // QButtonGroup is also what makes the radios exclude each other, since each one sits in a
    // different group box and Qt's own exclusion works only among siblings.
    auto radio = [this](QGroupBox* group, int id, const char* text, GpsBeaconSource source) {
        auto* button = WithId(new QRadioButton(QString::fromUtf8(text), group), id);
        m_radios->addButton(button, static_cast<int>(source));
        return button;
    };
    // Each call adds its box below the previous one, so the order of the calls is the order on the
    // screen.
    auto group = [this, column](int index, int id) {
        m_groups[index] = WithId(new QGroupBox(m_left), id);
        column->addWidget(m_groups[index]);
        return m_groups[index].data();
    };

    QGroupBox* database = group(0, kGroupTrackDatabase);
    auto* databaseLayout = new QVBoxLayout(database);
    databaseLayout->addWidget(radio(database, kRadioTrackDatabase,
                                    "Set Lap Beacon Position reading it from GPS Track Database:",
                                    GpsBeaconSource::TrackDatabase));
    auto* databaseRow = new QHBoxLayout;
    m_trackSelection = MakeButton(database, "GPS Track Selection", kTrackSelection);
    m_trackName = WithId(new QLineEdit(database), kTrackName);
    m_trackName->setReadOnly(true);
    databaseRow->addWidget(m_trackSelection);
    databaseRow->addWidget(m_trackName, 1);
    databaseLayout->addLayout(databaseRow);

    QGroupBox* cursor = group(1, kGroupCursor);
    auto* cursorLayout = new QVBoxLayout(cursor);
    cursorLayout->addWidget(
        radio(cursor, kRadioCursor, "Use current Cursor position", GpsBeaconSource::Cursor));

    QGroupBox* manual = group(2, kGroupManual);
    auto* manualLayout = new QGridLayout(manual);
    manualLayout->addWidget(radio(manual, kRadioManual, "Set Manually", GpsBeaconSource::Manual), 0,
                            0, 1, 3);
    m_latitudeLabel = WithId(new QLabel(manual), kLatitudeLabel);
    m_longitudeLabel = WithId(new QLabel(manual), kLongitudeLabel);
    m_latitude = WithId(new CXEditCoord(manual), kLatitudeEdit);
    m_longitude = WithId(new CXEditCoord(manual), kLongitudeEdit);
    m_latitudeUnit = WithId(new QLabel(manual), kLatitudeUnit);
    m_longitudeUnit = WithId(new QLabel(manual), kLongitudeUnit);
    manualLayout->addWidget(m_latitudeLabel, 1, 0);
    manualLayout->addWidget(m_latitude, 1, 1);
    manualLayout->addWidget(m_latitudeUnit, 1, 2);
    manualLayout->addWidget(m_longitudeLabel, 2, 0);
    manualLayout->addWidget(m_longitude, 2, 1);
    manualLayout->addWidget(m_longitudeUnit, 2, 2);
    manualLayout->setColumnStretch(1, 1);

    QGroupBox* fromTest = group(3, kGroupTest);
    auto* testLayout = new QVBoxLayout(fromTest);
    testLayout->addWidget(
        radio(fromTest, kRadioTest,
              "Set Lap Beacon Position reading it from the test:", GpsBeaconSource::Test));
    auto* testRow = new QHBoxLayout;
    m_testSelection = MakeButton(fromTest, "Test Selection", kTestSelection);
    m_testName = WithId(new QLineEdit(fromTest), kTestName);
    m_testName->setReadOnly(true);
    testRow->addWidget(m_testSelection);
    testRow->addWidget(m_testName, 1);
    testLayout->addLayout(testRow);

    BuildButtons(column);
    column->addStretch(1);

    // The map is not part of this layout: the stretch only leaves the room at the right free, and
    // LayOut places the map there by hand. The fixed width of the left column means that a resize
    // changes the map alone.
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(kMapMargin, kMapMargin, kMapMargin, kMapMargin);
    main->addWidget(m_left, 0);
    main->addStretch(1);
    m_left->setFixedWidth(m_left->sizeHint().width());
}

void CDlgGPSManagerSplitLapsTrack::BuildButtons(QVBoxLayout* column) {
    // The restore button centred above Continue (at the left) and Exit (at the right edge).
    m_restore = MakeButton(m_left, "Restore Original Beacon Data", kRestore);
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addStretch(1);
    restoreRow->addWidget(m_restore);
    restoreRow->addStretch(1);
    column->addLayout(restoreRow);
    m_continue = MakeButton(m_left, "Continue", kContinue);
    m_continue->setDefault(true);
    m_exit = MakeButton(m_left, "Exit", kExit);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_continue);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_exit);
    column->addLayout(buttonRow);
}

void CDlgGPSManagerSplitLapsTrack::ConnectControls() {
    // idClicked comes from user clicks and not from setChecked, so ChooseSource can check a button
    // itself without being called again.
    connect(m_radios, &QButtonGroup::idClicked, this,
            [this](int id) { ChooseSource(static_cast<GpsBeaconSource>(id)); });
    connect(m_trackSelection, &QPushButton::clicked, this, [this] { OnTrackSelection(); });
    connect(m_testSelection, &QPushButton::clicked, this, [this] { OnTestSelection(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { OnRestore(); });
    connect(m_continue, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    // 0 and 1 are the positions of latitude and longitude in the texts of a line.
    connect(m_latitude, &CXEdit::EditChanged, this, [this] { OnCoordinateEdited(0); });
    connect(m_longitude, &CXEdit::EditChanged, this, [this] { OnCoordinateEdited(1); });
    // The filter catches the focus leaving either edit, which is when typed coordinates reach the
    // map.
    m_latitude->installEventFilter(this);
    m_longitude->installEventFilter(this);
}

// The map gets its geometry before it is shown and created, so it never appears at a default size
// first.
void CDlgGPSManagerSplitLapsTrack::CreateMap() {
    m_map = new CView_GPS_AsDialog(ManagerDoc(), m_test, this, m_hostFactory);
    m_map->setObjectName(QString::number(kMapTemplateId));
    LayOut();
    m_map->show();
    (void)m_map->Create();
}

void CDlgGPSManagerSplitLapsTrack::LayOut() {
    // Resize events can arrive before the controls or the map exist.
    if (m_continue == nullptr || m_map == nullptr) {
        return;
    }
    // QRect::right() is the last pixel inside the column, hence the + 1: a column at x 10 and 300
    // wide has right() 309, and the free space starts at 310, to which the margin is added. The
    // max() calls below keep the size from going negative in a very small window.
    const int left = m_left->geometry().right() + 1 + kMapMargin;
    m_map->setGeometry(left, kMapMargin, std::max(0, width() - left - kMapMargin),
                       std::max(0, height() - 2 * kMapMargin));
}

// The order matters: FillDialog puts the language's texts into the controls first, and the caption
// is read back from the window afterwards to get the test's name appended. The two coordinate
// labels are set last, from the general message table instead of the dialog's own.
void CDlgGPSManagerSplitLapsTrack::ApplyTexts() {
    CGestioneLingue::GetInstance(kSplitLanguageType)
        ->FillDialog(kSplitTable, kSplitTable, kTemplateId, platform::HandleOf(this), 0);
    // The caption (the language's, else the default) with the test's name.
    const std::string caption =
        windowTitle().isEmpty() ? std::string(kDefaultCaption) : windowTitle().toStdString();
    const std::string testName = m_test != nullptr ? m_test->GetTestNameMax39() : std::string();
    setWindowTitle(QString::fromStdString(caption + " :  '" + testName + "'"));
    m_latitudeLabel->setText(
        QString::fromStdString(SplitText("IDS_LABEL_LATITUD", "Latit", "MSG_TABLE") + ":"));
    m_longitudeLabel->setText(
        QString::fromStdString(SplitText("IDS_LABEL_LONGITUD", "Longit", "MSG_TABLE") + ":"));
    m_latitudeUnit->setText(QStringLiteral("\u00B0"));
    m_longitudeUnit->setText(QStringLiteral("\u00B0"));
}

bool CDlgGPSManagerSplitLapsTrack::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    ApplyTexts();
    if (const HICON icon = platform::LoadIconResource(kProgramIcon)) {
        setWindowIcon(icon->icon);
    }
    ShowRestoreIfBackedUp();
    // The dialog opens with no source chosen: both selection buttons are off and the coordinates
    // read-only until ChooseSource opens up what belongs to the chosen source.
    m_trackSelection->setEnabled(false);
    m_testSelection->setEnabled(false);
    m_latitude->setReadOnly(true);
    m_longitude->setReadOnly(true);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all radios are cleared and then set again.
    m_radios->setExclusive(false);
    for (QAbstractButton* button : m_radios->buttons()) {
        button->setChecked(false);
    }
    m_radios->setExclusive(true);
    m_source = GpsBeaconSource::None;
    UpdateOk();
    // From here on the manager can reach this dialog through the global object. m_registered
    // remembers that the entry must be taken back.
    GetGPSManagerGlobal()->SetSplitDialog(this);
    m_registered = true;
    return true;
}

// Runs from both done() and the destructor; the flag makes the second call do nothing. The entry
// is cleared only while it still points to this dialog, so that another dialog registered since
// then is not removed.
void CDlgGPSManagerSplitLapsTrack::Unregister() {
    if (m_registered) {
        m_registered = false;
        CGPSManagerGlobal* global = GetGPSManagerGlobal();
        if (global->GetSplitDialog() == this) {
            global->SetSplitDialog(nullptr);
        }
    }
}

// The global pointer is taken back before the dialog closes, so the manager cannot refresh a
// dialog that is ending.
void CDlgGPSManagerSplitLapsTrack::done(int result) {
    Unregister();
    CDialog::done(result);
}

// Reacts only to the map bit of flags, and not at all once the test is unloaded, because the map
// draws that test. Moving the focus to the map can take it from a coordinate edit, which leads
// through eventFilter to Redisplay.
void CDlgGPSManagerSplitLapsTrack::RefreshFromGpsManager(int flags) {
    if ((flags & kGpsRefreshMap) == 0 || m_map == nullptr || m_test == nullptr) {
        return;
    }
    m_map->OnRefresh(CView_GPS_AsDialog::kRefreshReload);
    m_map->setFocus();
}

// --- Sources ------------------------------------------------------------------------------------

void CDlgGPSManagerSplitLapsTrack::ChooseSource(GpsBeaconSource source) {
    m_source = source;
    if (QAbstractButton* button = m_radios->button(static_cast<int>(source));
        button != nullptr && !button->isChecked()) {
        button->setChecked(true);
    }
    m_trackSelection->setEnabled(false);
    m_testSelection->setEnabled(false);
    m_latitude->setReadOnly(true);
    m_longitude->setReadOnly(true);
    m_modified = false;
    GpsPointTexts texts = {"", "", "0"};
    switch (source) {
    case GpsBeaconSource::TrackDatabase:
        m_trackSelection->setEnabled(true);
        if (!m_trackName->text().isEmpty()) {
            RetakePoint(m_trackName, m_databaseTexts);
        } else {
            OnTrackSelection();
        }
        break;
    case GpsBeaconSource::Cursor:
        m_modified = true;
        break;
    case GpsBeaconSource::Manual: {
        CGPSManagerGlobal* global = GetGPSManagerGlobal();
        // Coordinates typed earlier win over the cursor, so going to another source and back does
        // not lose them. One filled field is enough.
        if (!m_typedLatitude.empty() || !m_typedLongitude.empty()) {
            texts[0] = m_typedLatitude;
            texts[1] = m_typedLongitude;
            // An ECEF point needs its third value: the one line 0 holds.
            if (global->GetMeasureSystem() == GpsCoordinateMode::Ecef && Splitter() != nullptr) {
                texts[2] = Splitter()->GetLineSlot(0).texts[2];
            }
        } else {
            // The manager's cursor point lies on the track after every reload of the map.
            global->GetCursorPointText(texts, false);
            // SetEditText keeps OnCoordinateEdited from reacting, so the typed texts have to be
            // stored by hand below.
            SetEditText(m_latitude, texts[0]);
            SetEditText(m_longitude, texts[1]);
            m_typedLatitude = texts[0];
            m_typedLongitude = texts[1];
        }
        // The edits are unlocked even if the splitter refuses these texts, so that the user can
        // correct them.
        TakeTextsAsLine0(texts);
        m_latitude->setReadOnly(false);
        m_longitude->setReadOnly(false);
        break;
    }
    case GpsBeaconSource::Test:
        m_testSelection->setEnabled(true);
        if (!m_testName->text().isEmpty()) {
            RetakePoint(m_testName, m_testTexts);
        } else {
            OnTestSelection();
        }
        break;
    case GpsBeaconSource::None:
        break;
    }
    UpdateOk();
}

void CDlgGPSManagerSplitLapsTrack::TakeTextsAsLine0(const GpsPointTexts& texts) {
    CGPSLapSplitter* splitter = Splitter();
    if (splitter == nullptr || !splitter->SetLineTexts(texts[0], texts[1], texts[2], 0)) {
        return;
    }
    m_modified = true;
    m_pendingRedisplay = true;
    Redisplay();
}

// Refreshes the split map once for any number of changes since the last refresh. Callers may call
// it freely: with nothing pending it returns at once.
void CDlgGPSManagerSplitLapsTrack::Redisplay() {
    if (!m_pendingRedisplay) {
        return;
    }
    // Cleared before the refresh, because a refresh that moves the focus out of an edit comes back
    // here through eventFilter and would otherwise start a second one.
    m_pendingRedisplay = false;
    GetGPSManagerGlobal()->RefreshSplitMap();
}

void CDlgGPSManagerSplitLapsTrack::RetakePoint(const QLineEdit* nameEdit,
                                               const GpsPointTexts& texts) {
    if (!nameEdit->text().isEmpty()) {
        TakeTextsAsLine0(texts);
    }
}

void CDlgGPSManagerSplitLapsTrack::SetEditText(CXEditCoord* edit, const std::string& text) {
    m_settingText = true;
    edit->SetTextWithFilter(QString::fromStdString(text), false);
    m_settingText = false;
}

void CDlgGPSManagerSplitLapsTrack::OnCoordinateEdited(int which) {
    CGPSLapSplitter* splitter = Splitter();
    if (m_settingText || splitter == nullptr) {
        return;
    }
    CXEditCoord* edit = which == 0 ? m_latitude.data() : m_longitude.data();
    std::string& typed = which == 0 ? m_typedLatitude : m_typedLongitude;
    // typed refers to the member, so the text is kept for a later return to the manual source even
    // if the line rejects it.
    typed = edit->text().toStdString();
    // The line already holds this very text, so there is nothing to recalculate.
    if (typed == splitter->GetLineSlot(0).texts[static_cast<std::size_t>(which)]) {
        return;
    }
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    if (!splitter->SetLineText(which, 0, typed, global->GetUnitSystem(), true)) {
        // The line holds "0" for the unreadable text; the edit keeps what the user is typing.
        if (which == 0) {
            (void)Tell("MSG_WRONG_FORMAT_LATITUDE", "Wrong format for latitude");
        } else {
            (void)Tell("MSG_WRONG_FORMAT_LONGITUDE", "Wrong format for longitude");
        }
    }
    m_modified = true;
    m_pendingRedisplay = true;
    UpdateOk();
}

// Only watches: the event is still passed on, so the edits handle their loss of focus as usual.
bool CDlgGPSManagerSplitLapsTrack::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == m_latitude || watched == m_longitude)) {
        Redisplay();
    }
    return CDialog::eventFilter(watched, event);
}

// --- Track and test selection ---------------------------------------------------------------

void CDlgGPSManagerSplitLapsTrack::OnTrackSelection() {
    // Opens the chooser again as long as the picked point lies off the track; cancelling, a read
    // error or a good point ends the loop.
    for (bool again = true; again;) {
        again = false;
        // Continue must not apply an old point if this round brings none; TakeTextsAsLine0 sets
        // the flag again.
        m_modified = false;
        CDlg_SelectGpsDbSourceForBeacon chooser(this, m_hostFactory);
        if (chooser.DoModal() != IDOK) {
            RetakePoint(m_trackName, m_databaseTexts);
            break;
        }
        std::string name;
        SXYZ pointCm;
        if (!chooser.GetFinishLinePoint(name, pointCm)) {
            (void)Tell("MSG_ERROR_IN_BEACON_GPS_DATA_FROM_DB",
                       "Error in getting Beacon GPS data from database. Please try again or "
                       "contact VEK assistance");
            break;
        }
        // The chooser gives centimetres, while the track check and the texts work in metres:
        // 123456 cm becomes 1234.56 m.
        const SXYZ pointM{pointCm.x / 100.0, pointCm.y / 100.0, pointCm.z / 100.0};
        GpsPointTexts texts;
        if (TextsOfPointOnTrack(pointM, texts)) {
            m_databaseTexts = texts;
            m_trackName->setText(QString::fromStdString(name));
            TakeTextsAsLine0(m_databaseTexts);
        } else {
            // With the name gone, cancelling the next chooser finds no earlier point to take back,
            // and Continue stays disabled.
            m_trackName->clear();
            again = true;
        }
    }
    UpdateOk();
}

// Offers the tests that can supply a beacon and takes the point of the chosen one. The loop works
// as in OnTrackSelection, except that it also repeats when the chosen test yields no beacon, and
// that the point already comes in metres.
void CDlgGPSManagerSplitLapsTrack::OnTestSelection() {
    IDBFileTLX* database = m_document.GetTestsDatabase();
    IRSDbProve* tests = database != nullptr ? database->GetRSDbProve() : nullptr;
    std::string filter;
    (void)m_document.GetBrowserSelectionFilter(filter);
    const std::string ownPath = m_test != nullptr ? m_test->GetFullPath() : std::string();
    for (bool again = true; again;) {
        again = false;
        m_modified = false;
        // Collected afresh in each round. The map is keyed by the test's code, so the rows are in
        // code order and a code occurs once.
        std::map<std::int32_t, STestRow> rows;
        STestRow row;
        // The candidates follow the browser's selection: with a filter the query starts as a
        // restriction with that text, without one at the first row. Both go on with Next below. A
        // missing database is treated as one that failed to open.
        int result =
            tests == nullptr ? ToInt(XRSResult::OpenFailed)
            : filter.empty()
                ? tests->Query(&row, static_cast<int>(XRSRequest::First), nullptr)
                : tests->Query(&row, static_cast<int>(XRSRequest::Restriction), filter.c_str());
        if (result < 0) {
            (void)Tell("MSG_ERROR_IN_LOADING_TLXS_DB",
                       "Error when loading TLXs database. Please try again or contact VEK "
                       "assistance");
            break;
        }
        // Stops at the first result other than Done, be it the end of the rows or an error.
        for (; result == ToInt(XRSResult::Done);
             result = tests->Query(&row, static_cast<int>(XRSRequest::Next), nullptr)) {
            const std::string path = row.folder + row.fileName;
            // The test being split cannot be its own source, and a test without a raw GPS
            // recording beside it is left out.
            if (path != ownPath && HasRawGpsFile(path)) {
                rows[row.code] = row;
            }
        }
        CDlg_SelectTlxDbSourceForBeacon chooser(this, database, rows, this);
        if (chooser.DoModal() != IDOK) {
            RetakePoint(m_testName, m_testTexts);
            break;
        }
        std::string name;
        SXYZ pointM;
        GpsPointTexts texts;
        if (!chooser.GetBeaconFromTest(name, pointM)) {
            again = true;
        } else if (TextsOfPointOnTrack(pointM, texts)) {
            m_testTexts = texts;
            m_testName->setText(QString::fromStdString(name));
            TakeTextsAsLine0(m_testTexts);
        } else {
            m_testName->clear();
            again = true;
        }
    }
    UpdateOk();
}

// Converts an ECEF point in metres to the texts of a line in the current coordinate mode, provided
// that it lies on the track. On false, BelongsToTrack has already told the user why, so callers
// show no message of their own.
bool CDlgGPSManagerSplitLapsTrack::TextsOfPointOnTrack(const SXYZ& ecefM, GpsPointTexts& texts) {
    double lat = 0.0;
    double lon = 0.0;
    double height = 0.0;
    // A point without a position (all zero) lies far from any track.
    (void)EcefToGeodetic(ecefM, lat, lon, height);
    if (!BelongsToTrack(lat, lon, height)) {
        return false;
    }
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    const GpsCoordinateMode mode = global->GetMeasureSystem();
    // An ECEF line keeps the point itself; the other modes show latitude and longitude.
    const GpsPointValues values = mode == GpsCoordinateMode::Ecef
                                      ? GpsPointValues{ecefM.x, ecefM.y, ecefM.z}
                                      : GpsPointValues{lat, lon, height};
    // Preset so that any entry the formatting leaves untouched has a usable value.
    texts = {"", "", "0"};
    global->FormatPointText(static_cast<int>(mode), values, texts, false);
    return true;
}

// Accepts a point if at least one recorded sample lies closer than kTrackPointRadiusM in the
// horizontal plane; the height is used for the conversion but not compared. It shows the reason
// itself when it returns false.
bool CDlgGPSManagerSplitLapsTrack::BelongsToTrack(double latDeg, double lonDeg, double heightM) {
    const CGPSManagerDoc* doc = ManagerDoc();
    const CGPSTrackData* track =
        doc != nullptr ? doc->GetTrackManager().FindTrack(kManagerTrackCode) : nullptr;
    if (track == nullptr) {
        (void)Tell("MSG_RAM_ERROR_IN_GPS_SOLUTIONS", "RAM Error in GPS Solutions data");
        return false;
    }
    SXYZ enu;
    if (GeodeticToEnu(latDeg, lonDeg, heightM, track->origin, enu)) {
        // Squared distances are compared to avoid a root per sample. Example: a point at east 103,
        // north 204 and a sample at 100, 200 give 9 + 16 = 25, so the point passes if the radius
        // is more than 5.
        constexpr double kLimit = kTrackPointRadiusM * kTrackPointRadiusM;
        for (const SGpsSample& sample : track->samples) {
            const double east = enu.x - sample.posEast;
            const double north = enu.y - sample.posNorth;
            if (east * east + north * north < kLimit) {
                return true;
            }
        }
    }
    (void)Tell("MSG_COORDINATE_NOT_BELONG_TO_TRACK",
               "The coordinates don't belong to the track. Please, insert valid values");
    return false;
}

// Checks what the splitter made of the typed texts, not the texts themselves, so that the test
// uses the position the laps will be split at.
bool CDlgGPSManagerSplitLapsTrack::Line0BelongsToTrack() {
    double lat = 0.0;
    double lon = 0.0;
    double height = 0.0;
    if (const CGPSLapSplitter* splitter = Splitter(); splitter != nullptr) {
        splitter->GetReferencePoint(lat, lon, height);
    }
    return BelongsToTrack(lat, lon, height);
}

// --- Continue, Exit, restore ------------------------------------------------------------------

void CDlgGPSManagerSplitLapsTrack::TakeCursorAsLine0() {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    std::string reason;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (global->GetLinePointEcef(0, reason, x, y, z) && Splitter() != nullptr) {
        Splitter()->SetLine(
            0, SGpsLine(SXYZ{x, y, z}, 0, 1, global->GetMeasureSystem(), global->GetUnitSystem()));
        global->RefreshSplitMap();
    } else {
        TellText(SplitText("MSG_IMPOSSIBLE_TO_SET_CURSOR_FROM_MAP",
                           "Impossible to set cursor from map:\n") +
                     reason,
                 platform::MessageIcon::Warning);
    }
}

void CDlgGPSManagerSplitLapsTrack::OnOK() {
    // m_busy blocks Continue, Exit and Restore while a split is running, because Resplit opens a
    // dialog and handles events in the meantime.
    if (m_busy || m_test == nullptr) {
        return;
    }
    // Enter in a coordinate edit leaves no edit: the typed line is shown (and its laps found)
    // before they are taken.
    Redisplay();
    if (m_source == GpsBeaconSource::Cursor) {
        // The cursor point needs no check against the track, unlike typed coordinates, which could
        // be anywhere.
        TakeCursorAsLine0();
    } else if (m_source == GpsBeaconSource::Manual && !Line0BelongsToTrack()) {
        return;
    }
    m_busy = true;
    SetControlsEnabled(false);
    platform::UiServices().BeginWaitCursor();
    // Collects the message of whichever step of Resplit has one. It is shown only after the wait
    // cursor is gone and the controls are back; with neither text nor key there is nothing to
    // show, as after a plain cancel of the confirmation.
    platform::UserMessage kept;
    const bool resplit = Resplit(kept);
    SetControlsEnabled(true);
    platform::UiServices().EndWaitCursor();
    m_busy = false;
    if (!kept.text.empty() || !kept.key.empty()) {
        kept.icon = platform::MessageIcon::Warning;
        kept.buttons = platform::MessageButtons::Ok;
        (void)platform::ShowUserMessage(this, kept);
    }
    if (resplit) {
        EndDialog(IDOK);
    }
}

// Runs backup, parameters, confirmation, split and unload in that order; the first step that fails
// or is declined returns false and the dialog stays open. Nothing in the test is changed before
// the user confirms.
bool CDlgGPSManagerSplitLapsTrack::Resplit(platform::UserMessage& kept) {
    // Copied now, because the path is still needed after the test is unloaded.
    const std::string path = m_test->GetFullPath();
    // A re-split replaces every lap: without the copy there is no way back.
    const bool backedUp = gps::manager::MakeBackup(path, kept);
    // The copy exists from here on, so the restore button appears even if a later step stops the
    // split.
    ShowRestoreIfBackedUp();
    if (!backedUp) {
        return false;
    }
    CArray_ParamToRebuildAllTlxp items;
    const CGPSLapSplitter* splitter = Splitter();
    if (splitter == nullptr ||
        !BuildLapRebuildParams(splitter->GetRecords(), m_test, items, kept)) {
        return false;
    }
    // The user sees the same items that are then passed to ResplitLaps.
    CDlg_ConfirmLapSplitTimes confirmation(items, this);
    if (confirmation.DoModal() != IDOK) {
        return false;
    }
    std::string error;
    if (!m_document.ResplitLaps(error, m_test, items)) {
        // Starts from an empty message so that no key left by an earlier step goes along with the
        // document's own error text.
        kept = platform::UserMessage{};
        kept.text = error;
        return false;
    }
    // Kept by the user after a failed save: the test stays, with its new laps, and is not
    // reopened.
    if (!m_document.UnloadTest(m_test)) {
        return false;
    }
    // The test is gone from the document, so the pointer must not be used again. Its file is then
    // queued so that the running program opens it with the new laps.
    m_test = nullptr;
    (void)app::QueueFileForRunningInstance(platform::ProgramFolder(), path);
    return true;
}

void CDlgGPSManagerSplitLapsTrack::OnCancel() {
    if (m_busy) {
        return;
    }
    // Asks only if there is something to lose. Any answer but Yes keeps the dialog open.
    if (m_modified && Tell("MSG_EXIT_AND_LOSE_GPS_POINTS", "Are sure to exit and lose GPS setting?",
                           platform::MessageIcon::Question,
                           platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return;
    }
    EndDialog(IDCANCEL);
}

void CDlgGPSManagerSplitLapsTrack::OnRestore() {
    if (m_busy || m_test == nullptr) {
        return;
    }
    if (Tell("MSG_CONFIRM_FOR_RESTORE_ORIGINAL_TLX",
             "Are You sure to delete current beacon selection and restore original data?",
             platform::MessageIcon::Warning,
             platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return;
    }
    // Copied before the unload, like in Resplit. The backup is looked for first as well, so a
    // missing one leaves the test loaded and the dialog open.
    const std::string path = m_test->GetFullPath();
    if (!gps::manager::HasBackup(path)) {
        TellText(Substitute(SplitText("MSG_ORIGINAL_TLX_NOT_EXISTS",
                                      "ATTENTION: Impossible to recover the original data test. "
                                      "The file '%s' does not exist"),
                            {gps::manager::BackupPath(path)}),
                 platform::MessageIcon::Warning);
        return;
    }
    // The test has to be out of the document before its file is replaced. If the unload does not
    // happen, nothing has been touched.
    if (!m_document.UnloadTest(m_test)) {
        return;
    }
    m_test = nullptr;
    platform::UserMessage message;
    const bool restored = gps::manager::RestoreBackup(path, message);
    (void)platform::ShowUserMessage(this, message);
    // The test was unloaded: it comes back, restored or as it was.
    (void)app::QueueFileForRunningInstance(platform::ProgramFolder(), path);
    (void)restored;
    // Closes whether or not the restore worked, since the dialog no longer has a test to work on.
    // IDCANCEL tells the caller that no new split was made.
    EndDialog(IDCANCEL);
}

void CDlgGPSManagerSplitLapsTrack::ShowRestoreIfBackedUp() {
    // Called at the opening and again after a backup attempt, which may have created the first
    // copy.
    m_restore->setVisible(m_test != nullptr && gps::manager::HasBackup(m_test->GetFullPath()));
}

// Locks the whole dialog for the time of a split, except the map and everything inside it.
// findChildren goes down through all levels, hence the isAncestorOf test.
void CDlgGPSManagerSplitLapsTrack::SetControlsEnabled(bool enabled) {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child != m_map && !m_map->isAncestorOf(child)) {
            child->setEnabled(enabled);
        }
    }
    // The loop has enabled every button, so the two selection buttons are set back to what the
    // chosen source allows.
    if (enabled) {
        m_trackSelection->setEnabled(m_source == GpsBeaconSource::TrackDatabase);
        m_testSelection->setEnabled(m_source == GpsBeaconSource::Test);
        UpdateOk();
    }
}

void CDlgGPSManagerSplitLapsTrack::UpdateOk() {
    // While a split is running the button belongs to SetControlsEnabled and is left alone.
    if (m_continue != nullptr && !m_busy) {
        m_continue->setEnabled(m_modified);
    }
}

std::string CDlgGPSManagerSplitLapsTrack::GetBackupPath() const {
    return m_test != nullptr ? gps::manager::BackupPath(m_test->GetFullPath()) : std::string();
}

// --- Window events ------------------------------------------------------------------------------

void CDlgGPSManagerSplitLapsTrack::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    // The map is outside the Qt layout, so it has to follow each change of size here.
    LayOut();
}

void CDlgGPSManagerSplitLapsTrack::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    // Brings Continue in line with m_modified at each repaint. This does not loop, since Qt
    // ignores setEnabled with an unchanged state.
    UpdateOk();
}

void CDlgGPSManagerSplitLapsTrack::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Escape and Enter keep their usual dialog meaning; every other key that reaches the dialog
    // goes to the map, with a note of whether it came from the numeric keypad.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
        m_map == nullptr) {
        CDialog::keyPressEvent(event);
        return;
    }
    m_map->OnKeyDown(key, (event->modifiers() & Qt::KeypadModifier) != 0);
}

// --- Helpers ------------------------------------------------------------------------------------

CGPSLapSplitter* CDlgGPSManagerSplitLapsTrack::Splitter() const {
    // Asked for at each use instead of being stored, and it can be null, so callers test it.
    return GetGPSManagerGlobal()->GetLapSplitter();
}

CGPSManagerDoc* CDlgGPSManagerSplitLapsTrack::ManagerDoc() const {
    // The global object holds the real data holder; the map draws only through it.
    return dynamic_cast<CGPSManagerDoc*>(GetGPSManagerGlobal()->GetManagerDoc());
}

// Shows a message by its language key, with defaultText as the fallback text and the dialog's own
// table unless another is given. Returns the button the user chose.
platform::MessageAnswer CDlgGPSManagerSplitLapsTrack::Tell(const char* key, const char* defaultText,
                                                           platform::MessageIcon icon,
                                                           platform::MessageButtons buttons,
                                                           const char* table) {
    platform::UserMessage message;
    message.key = key;
    message.table = table != nullptr ? table : kSplitTable;
    message.text = defaultText;
    message.icon = icon;
    message.buttons = buttons;
    return platform::ShowUserMessage(this, message);
}

// For texts already put together, such as one with a file name or reason inserted; without a key
// the text is passed on as it stands.
void CDlgGPSManagerSplitLapsTrack::TellText(const std::string& text, platform::MessageIcon icon) {
    platform::UserMessage message;
    message.text = text;
    message.icon = icon;
    (void)platform::ShowUserMessage(this, message);
}
