/*
 * Lets the user build a track map from a recorded lap, or edit a stored one, then divide it into
 * parts and save it. In new mode the lap, the channels and the sliders feed RecomputeMap, which
 * builds the map afresh; otherwise ReloadMap loads the named map and the building controls are
 * hidden. One cursor, an index into the map's points, ties mouse, keys and distance field to the
 * part commands. Those edit a copy of the parts and write it back through StoreSegments. Painting
 * stores the rectangles and fitted points that the mouse handling reads.
 */
#include "trackmap/ui/CDlg_CreazioneMappa.h"

#include "base/CVEKGestioneUtility.h"
#include "base/TypedNumber.h"
#include "channels/CUnitPreferences.h"
#include "controls/CXButton.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/NumberText.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/LineEditControl.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <unistd.h>

namespace {

constexpr int kJapanese = 5;
constexpr int kInset = 3;
constexpr int kDistanceChars = 8;
constexpr int kNameChars = 35;
constexpr float kMarginFraction = 0.1F;
constexpr int kPenWidth = 2;
constexpr int kMarkSize = 2;

// QRect::right() is the last pixel inside, CRect's right the first one outside, so the edges are
// built from width and height.
CRect ToCRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::string Substituted(std::string text, const std::string& argument) {
    // A language file's text: only its first "%s" is filled, never printf'd.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, argument);
    } else if (!argument.empty()) {
        // A translation without the placeholder still shows the argument, after a space.
        text += " " + argument;
    }
    return text;
}

} // namespace

// The map area and the preview strip: each paints and takes the mouse through the dialog.
class CDlg_CreazioneMappa::Area : public QWidget {
public:
    Area(CDlg_CreazioneMappa* dialog, bool strip)
        : QWidget(dialog), m_dialog(dialog), m_isStrip(strip) {
        setMinimumSize(strip ? QSize(360, 60) : QSize(360, 260));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        CPaintDC dc(this, event);
        if (m_isStrip) {
            m_dialog->PaintStrip(dc);
        } else {
            m_dialog->PaintMapArea(dc);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            // The position is in the area's own coordinates, as are the rectangles that painting
            // stores in the dialog.
            m_dialog->OnAreaMouse(m_isStrip, event->position().toPoint());
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event carries no button() of its own, so the held buttons are tested. Dragging
        // thus moves the cursor along.
        if ((event->buttons() & Qt::LeftButton) != 0) {
            m_dialog->OnAreaMouse(m_isStrip, event->position().toPoint());
        }
    }

private:
    // The dialog is also the parent widget, which deletes this area; the pointer is not owned.
    CDlg_CreazioneMappa* m_dialog;
    bool m_isStrip;
};

// The map base takes the given profile, or the test's own when none is given. Without a test there
// is no lap to build from, so new mode is dropped whatever the caller asks. The map name is set
// here because OnInitDialog loads the map by it when not in new mode.
CDlg_CreazioneMappa::CDlg_CreazioneMappa(CTLX* test, int lapIndex, bool newMode,
                                         const std::string& mapName,
                                         const std::array<COLORREF, 5>& colours, QWidget* parent,
                                         IProfile* profile, CUnitPreferences* units)
    : CDialog(kDialogId, parent),
      CVEKGestioneMappa(profile != nullptr || test == nullptr ? profile : test->GetProfile(), test),
      m_testPtr(test), m_lap(static_cast<std::int16_t>(lapIndex)),
      m_newMode(newMode && test != nullptr), m_colours(colours), m_units(units),
      m_charSet(__LANGUAGE_ID_Get() == kJapanese ? 128 : 0) {
    SetMapName(mapName);
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Modify track map", kTable, "CAPTION")));
    m_fitted.Init();
    BuildControls();
}

CDlg_CreazioneMappa::~CDlg_CreazioneMappa() {
    (void)KillTimer(this, kTimer);
}

void CDlg_CreazioneMappa::BuildControls() {
    QGridLayout* sliders = BuildMapAndSliders();
    QVBoxLayout* right = BuildSideControls();
    QDialogButtonBox* buttons = MakeOkCancelButtons();
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    right->addWidget(buttons);

    auto* left = new QVBoxLayout;
    left->addWidget(m_mapArea, 1);
    left->addWidget(m_strip);
    left->addLayout(sliders);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // Last, because it looks up the controls by id and pointer and they must all exist.
    ConnectControls();
}

// The map, its preview strip and the four sliders with their arrow buttons.
QGridLayout* CDlg_CreazioneMappa::BuildMapAndSliders() {
    m_mapArea = WithId(new Area(this, false), kMapArea);
    m_strip = WithId(new Area(this, true), kPreviewStrip);
    const auto slider = [this](int id, Qt::Orientation orientation) {
        auto* s = WithId(new QSlider(orientation, this), id);
        return s;
    };
    m_shape = slider(kShapeSlider, Qt::Horizontal);
    m_threshold = slider(kThresholdSlider, Qt::Horizontal);
    m_corner = slider(kCornerSlider, Qt::Horizontal);
    m_rotation = slider(kRotationSlider, Qt::Horizontal);
    const auto arrow = [this](int id, const char* text) {
        auto* b = WithId(new CXButton(this), id);
        b->setText(QString::fromUtf8(text));
        // An auto-default button takes the Enter key while it has the focus; the arrows should
        // leave it to OK.
        b->setAutoDefault(false);
        return b;
    };
    auto* grid = new QGridLayout;
    // Label, arrow, slider, arrow in one row. The arrows' ids are those OnArrow switches on, and
    // label and arrows need ids so that OnInitDialog can hide them with their slider.
    const auto sliderRow = [&](int row, int labelId, const char* label, int down, QSlider* s,
                               int up) {
        grid->addWidget(WithId(new QLabel(QString::fromUtf8(label), this), labelId), row, 0);
        grid->addWidget(arrow(down, "<"), row, 1);
        grid->addWidget(s, row, 2);
        grid->addWidget(arrow(up, ">"), row, 3);
    };
    sliderRow(0, kShapeLabel, "Track shape", kShapeDown, m_shape, kShapeUp);
    sliderRow(1, kThresholdLabel, "Channels threshold", kThresholdDown, m_threshold, kThresholdUp);
    sliderRow(2, kCornerLabel, "Corners identify", kCornerDown, m_corner, kCornerUp);
    sliderRow(3, kRotationGroup, "Rotation", kRotationDown, m_rotation, kRotationUp);

    return grid;
}

// The shape and wheel choices, the lap list, the distance, corner, kind and name rows.
QVBoxLayout* CDlg_CreazioneMappa::BuildSideControls() {
    m_closed = WithId(new QRadioButton(QStringLiteral("Closed"), this), kClosed);
    m_figureEight = WithId(new QRadioButton(QStringLiteral("Figure-8"), this), kFigureEight);
    m_openShaped = WithId(new QRadioButton(QStringLiteral("Open shaped"), this), kOpenShaped);
    // Radio buttons of one parent exclude each other by default, so without the two groups a
    // choice of wheels would clear the choice of shape.
    auto* shapes = new QButtonGroup(this);
    shapes->addButton(m_closed);
    shapes->addButton(m_figureEight);
    shapes->addButton(m_openShaped);
    m_twoWheels = WithId(new QRadioButton(QStringLiteral("Two wheels"), this), kTwoWheels);
    m_fourWheels = WithId(new QRadioButton(QStringLiteral("Four wheels"), this), kFourWheels);
    auto* wheels = new QButtonGroup(this);
    wheels->addButton(m_twoWheels);
    wheels->addButton(m_fourWheels);
    m_laps = WithId(new QListWidget(this), kLapList);
    m_laps->setMaximumHeight(90);

    m_unit = WithId(new QLineEdit(this), kUnitEdit);
    m_unit->setReadOnly(true);
    m_distance = WithId(new QLineEdit(this), kDistanceEdit);
    m_distance->setMaxLength(kDistanceChars);
    m_name = WithId(new QLineEdit(this), kNameEdit);
    // A plain ASCII name of 35 characters and ".mp" make 38, within the 40 that OnNameChanged
    // hands to the record.
    m_name->setMaxLength(kNameChars);
    m_kind = WithId(MakeButton(this, "", kKindButton), kKindButton);

    auto* right = new QVBoxLayout;
    right->addWidget(m_closed);
    right->addWidget(m_figureEight);
    right->addWidget(m_openShaped);
    right->addWidget(m_twoWheels);
    right->addWidget(m_fourWheels);
    right->addWidget(m_laps);
    auto* distanceRow = new QHBoxLayout;
    distanceRow->addWidget(WithId(new QLabel(QStringLiteral("Distance"), this), kDistanceGroup));
    distanceRow->addWidget(m_distance);
    distanceRow->addWidget(m_unit);
    distanceRow->addWidget(MakeButton(this, "Move to", kMoveTo));
    right->addLayout(distanceRow);
    m_cornersGroup = WithId(new QLabel(QStringLiteral("Corners"), this), kCornersGroup);
    right->addWidget(m_cornersGroup);
    auto* partRow = new QHBoxLayout;
    partRow->addWidget(MakeButton(this, "Di&vide", kDivide));
    partRow->addWidget(MakeButton(this, "&Remove", kRemove));
    partRow->addWidget(MakeButton(this, "Remove All", kRemoveAll));
    right->addLayout(partRow);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kind);
    kindRow->addWidget(MakeButton(this, "&Mirror", kMirror));
    right->addLayout(kindRow);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(WithId(new QLabel(QStringLiteral("File name"), this), kNameGroup));
    nameRow->addWidget(m_name);
    right->addLayout(nameRow);
    right->addWidget(MakeButton(this, "Default values", kDefaults));

    return right;
}

void CDlg_CreazioneMappa::ConnectControls() {
    // Every button reaches the dialog as a command, the auto-repeat ones once per tick.
    for (const int id : {kMirror, kMoveTo, kDivide, kRemove, kRemoveAll, kKindButton, kDefaults}) {
        auto* b = qobject_cast<QPushButton*>(GetDlgItem(id));
        // id is captured by value, as the loop variable is gone when the button is pressed.
        connect(b, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case kMirror:
                OnMirror();
                break;
            case kMoveTo:
                OnMoveTo();
                break;
            case kDivide:
                OnDivide();
                break;
            case kRemove:
                OnRemove();
                break;
            case kRemoveAll:
                OnRemoveAll();
                break;
            case kKindButton:
                OnChangeKind();
                break;
            default:
                OnDefaultValues();
                break;
            }
        });
    }
    SetMessageHandler(this, WM_COMMAND, [this](const CWindowMessageEvent& message) -> LRESULT {
        // The low word is the id of the control. OnArrow ignores ids that are not one of the eight
        // arrows, so other commands pass without effect.
        OnArrow(static_cast<int>(LOWORD(message.wParam)));
        return 0;
    });
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) -> LRESULT {
        if (message.wParam == kTimer) {
            OnTimer();
        }
        return 0;
    });
    for (QSlider* s : {m_shape, m_threshold, m_corner}) {
        const int id = s->objectName().toInt();
        connect(s, &QSlider::valueChanged, this, [this, id] { OnSliderMoved(id); });
    }
    connect(m_rotation, &QSlider::valueChanged, this, [this] {
        // Without a map there are no points to turn.
        if (m_mapPresent != 0) {
            OnRotationChanged();
        }
    });
    for (QRadioButton* r : {m_closed, m_figureEight, m_openShaped}) {
        // clicked comes from the user and not from setChecked, so the choices made in OnInitDialog
        // and ChooseChannels start no rebuild.
        connect(r, &QRadioButton::clicked, this, [this] {
            // Before the rebuild, because filling the list may move m_lap to another lap.
            FillLapList();
            RecomputeMap();
        });
    }
    for (QRadioButton* r : {m_twoWheels, m_fourWheels}) {
        connect(r, &QRadioButton::clicked, this, [this] { RecomputeMap(); });
    }
    // Two signals for one action: itemClicked also reports a click on the row that is already
    // current, currentRowChanged a change by keyboard.
    connect(m_laps, &QListWidget::itemClicked, this, [this] { OnLapChosen(); });
    connect(m_laps, &QListWidget::currentRowChanged, this, [this] { OnLapChosen(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });
    connect(m_distance, &QLineEdit::returnPressed, this, [this] { OnMoveTo(); });
}

bool CDlg_CreazioneMappa::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    if (__LANGUAGE_ID_Get() == kJapanese) {
        (void)ApplyJapaneseFont(m_name);
    }
    // A stored map is not rebuilt from a lap, so everything that steers the building goes.
    // Rotation, parts, mirror and default values stay.
    if (!m_newMode) {
        for (const int id :
             {kShapeSlider, kThresholdSlider, kCornerSlider, kShapeLabel, kThresholdLabel,
              kCornerLabel, kShapeDown, kShapeUp, kThresholdDown, kThresholdUp, kCornerDown,
              kCornerUp, kClosed, kFigureEight, kOpenShaped, kTwoWheels, kFourWheels, kLapList}) {
            (void)ShowDlgItem(id, false);
        }
    }
    // The blockers last to the end of this method. Without them setRange and setValue would emit
    // valueChanged and reach the handlers while the sliders are half set up.
    const QSignalBlocker b1(m_shape);
    const QSignalBlocker b2(m_threshold);
    const QSignalBlocker b3(m_corner);
    const QSignalBlocker b4(m_rotation);
    // Shape, threshold and corner sliders are in percent: 50 to 150 stands for a factor of 0.5 to
    // 1.5, and 100 leaves it at 1.
    m_shape->setRange(50, 150);
    m_shape->setSingleStep(1);
    m_shape->setPageStep(1);
    m_shape->setValue(100);
    m_threshold->setRange(0, 100);
    m_threshold->setSingleStep(5);
    m_threshold->setPageStep(5);
    m_threshold->setValue(10);
    m_corner->setRange(50, 150);
    m_corner->setSingleStep(5);
    m_corner->setPageStep(5);
    m_corner->setValue(100);
    // Whole degrees, half a turn either way.
    m_rotation->setRange(-180, 180);
    m_rotation->setSingleStep(1);
    m_rotation->setPageStep(1);
    m_rotation->setTickInterval(10);
    m_rotation->setTickPosition(QSlider::TicksBelow);
    m_rotation->setValue(0);
    m_closed->setChecked(true);
    if (m_newMode) {
        // The order counts: the list settles m_lap, ChooseChannels finds the channels and the
        // algorithm, and the build needs both. It takes a speed channel and at least one of
        // lateral and yaw; if they are lacking, no map is made.
        FillLapList();
        ChooseChannels();
        if (m_speed >= 0 && (m_lateral >= 0 || m_yaw >= 0)) {
            RecomputeMap();
        }
    } else {
        ReloadMap(true);
        m_strip->hide();
        m_cornersGroup->hide();
    }
    m_unit->setText(QString::fromStdString(m_units != nullptr ? m_units->m_lengthUnit : "m"));
    ShowDistance();
    UpdateKindCaption();
    // Every key of the cursor reaches the dialog whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    // A new map that could not be built leaves nothing to edit. The close is queued, so that
    // EndDialog runs from the event loop after this method has returned.
    if (m_newMode && m_mapPresent == 0) {
        QMetaObject::invokeMethod(
            this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        return true;
    }
    (void)SetTimer(this, kTimer, kTimerMs);
    // Enabled by OnTimer or OnNameChanged once a name is there. A name that ReloadMap writes
    // bypasses OnNameChanged, so the first timer tick does it.
    m_ok->setEnabled(false);
    return true;
}

void CDlg_CreazioneMappa::ShowMessageKey(const char* text, const char* table, const char* key,
                                         const std::string& argument, int icon) {
    (void)platform::UiServices().ShowMessage(
        this, Substituted(lang::Text(text, table, key), argument), "",
        static_cast<platform::MessageIcon>(icon), platform::MessageButtons::Ok);
}

void CDlg_CreazioneMappa::ChooseChannels() {
    const CTLX& test = *m_testPtr;
    const int count = test.GetChannelCount();
    // A speed channel that is already valid is kept. Otherwise the test's reference channel is
    // taken if its index is in range, else the first capable one.
    if (m_speed < 0 || m_speed >= count) {
        const int own = test.GetSpeedReferenceChannel();
        m_speed = own >= 0 && own < count ? own : test.FindNextSpeedCapableChannel(-1);
    }
    if (m_speed < 0) {
        ShowMessageKey("The test has no speed channel.", kTable, "MSG_NOVEL", "",
                       static_cast<int>(platform::MessageIcon::Warning));
        return;
    }
    m_yaw = test.FindNextChannelType42or3007(-1);
    m_lateral = test.FindNextChannelType10or405or3003(-1);
    // The second search runs only when the first finds no lateral channel.
    if (m_lateral < 0) {
        m_lateral = test.FindNextChannelType198(-1);
    }
    if (m_lateral < 0 && m_yaw < 0) {
        ShowMessageKey("The test has neither lateral accelerometer nor gyro channel.", kTable,
                       "MSG_NODYN", "", static_cast<int>(platform::MessageIcon::Warning));
        return;
    }
    // With just one of the two channels there is nothing to choose, and the radio buttons merely
    // show the algorithm in use.
    const bool both = m_lateral >= 0 && m_yaw >= 0;
    m_twoWheels->setEnabled(both);
    m_fourWheels->setEnabled(both);
    if (m_lateral >= 0) {
        SetMapAlgorithm(kAlgorithmLateral);
        m_fourWheels->setChecked(true);
    }
    // Comes after the lateral case, so with both channels present the yaw algorithm and "Two
    // wheels" are the starting choice.
    if (m_yaw >= 0) {
        SetMapAlgorithm(0);
        m_twoWheels->setChecked(true);
    }
}

void CDlg_CreazioneMappa::FillLapList() {
    if (m_testPtr == nullptr) {
        return;
    }
    // clear() and setCurrentRow() would emit currentRowChanged, and OnLapChosen would reset the
    // sliders and rebuild in the middle of the filling.
    const QSignalBlocker blocker(m_laps);
    m_laps->clear();
    const auto& laps = m_testPtr->GetLapRecords();
    int selected = -1;
    for (std::size_t i = 0; i < laps.size(); ++i) {
        // Laps without flags are left out, so a row number is not a lap index; each item carries
        // its lap index as user data.
        if (laps[i].GetFlags() == 0) {
            continue;
        }
        auto* item = new QListWidgetItem(
            QString::fromStdString(m_testPtr->GetLapShortLabel(static_cast<int>(i))), m_laps);
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (static_cast<int>(i) == m_lap) {
            // The item added itself to the list when it was made, so it is the last row.
            selected = m_laps->count() - 1;
        }
    }
    // The wanted lap is not listed, so the first listed one takes its place and m_lap follows. If
    // m_lap is 0 and lap 0 has no flags, row 0 shows lap 1 and m_lap becomes 1.
    if (selected < 0 && m_laps->count() > 0) {
        selected = 0;
        m_lap = static_cast<std::int16_t>(m_laps->item(0)->data(Qt::UserRole).toInt());
    }
    if (selected >= 0) {
        m_laps->setCurrentRow(selected);
    }
}

void CDlg_CreazioneMappa::OnLapChosen() {
    QListWidgetItem* item = m_laps->currentItem();
    if (item == nullptr) {
        return;
    }
    // Resetting to the default values also rebuilds the map, so settings tuned for one lap are not
    // carried to the next.
    m_lap = static_cast<std::int16_t>(item->data(Qt::UserRole).toInt());
    OnDefaultValues();
}

void CDlg_CreazioneMappa::RecomputeMap() {
    // Does nothing for a stored map, without a lap or test, or while a build is already running.
    if (!m_newMode || m_recomputing || m_lap < 0 || m_testPtr == nullptr) {
        return;
    }
    m_recomputing = true;
    // The build reads these members, so they are set first: a slider at 120 gives a factor of 1.2.
    CornerFactor = static_cast<float>(m_corner->value()) / 100.0F;
    ShapeFactor = static_cast<float>(m_shape->value()) / 100.0F;
    ThresholdFactor = static_cast<float>(m_threshold->value()) / 100.0F;
    // Closed is the answer when neither of the other two is checked.
    SetMapShape(m_figureEight->isChecked()  ? MapShape::FigureEight
                : m_openShaped->isChecked() ? MapShape::OpenShaped
                                            : MapShape::Closed);
    if (m_twoWheels->isChecked()) {
        SetMapAlgorithm(0);
    } else if (m_fourWheels->isChecked()) {
        SetMapAlgorithm(kAlgorithmLateral);
    }
    {
        const platform::ScopedWaitCursor wait;
        m_mapPresent = BuildMapFromLap(m_testPtr, m_lap, m_speed, m_lateral, m_yaw);
    }
    ++m_recomputes;
    // A fresh map is not turned yet, so it gets the slider's full angle, in radians. m_angle
    // records it, and OnRotationChanged later turns by the difference alone. Normalizing follows
    // the rotation here as it does there.
    m_angle = static_cast<float>(m_rotation->value()) * std::numbers::pi_v<float> / 180.0F;
    RotateMapPoints(m_angle);
    NormalizeMapPoints();
    m_recomputing = false;
    Redraw();
}

void CDlg_CreazioneMappa::OnSliderMoved(int /*id*/) {
    // After a failed build the sliders rest. Another shape, wheel choice or lap, or the default
    // values, call RecomputeMap without this test.
    if (m_mapPresent != 0) {
        RecomputeMap();
    }
}

void CDlg_CreazioneMappa::OnArrow(int id) {
    const auto step = [](QSlider* s, int direction) {
        // One click is one single step, 5 for threshold and corner and 1 for the others: a corner
        // slider at 100 goes to 105, a factor of 1.05. setValue keeps to the range and signals
        // only a real change, so at the end of the range nothing is rebuilt.
        s->setValue(s->value() + direction * s->singleStep());
    };
    switch (id) {
    case kShapeDown:
        step(m_shape, -1);
        break;
    case kShapeUp:
        step(m_shape, 1);
        break;
    case kThresholdDown:
        step(m_threshold, -1);
        break;
    case kThresholdUp:
        step(m_threshold, 1);
        break;
    case kCornerDown:
        step(m_corner, -1);
        break;
    case kCornerUp:
        step(m_corner, 1);
        break;
    case kRotationDown:
        step(m_rotation, -1);
        break;
    case kRotationUp:
        step(m_rotation, 1);
        break;
    default:
        break;
    }
}

void CDlg_CreazioneMappa::OnRotationChanged() {
    const float a = static_cast<float>(m_rotation->value()) * std::numbers::pi_v<float> / 180.0F;
    // The points already carry m_angle, so just the difference is applied: from 30 to 35 degrees
    // they turn by 5, about 0.087 radians. Nothing is built or loaded again, so this works in both
    // modes.
    RotateMapPoints(a - m_angle);
    m_angle = a;
    NormalizeMapPoints();
    Redraw();
}

void CDlg_CreazioneMappa::OnDefaultValues() {
    {
        // Four silent changes followed by one rebuild, instead of a rebuild for each slider. The
        // inner block ends the blocking before that rebuild.
        const QSignalBlocker b1(m_shape);
        const QSignalBlocker b2(m_threshold);
        const QSignalBlocker b3(m_corner);
        const QSignalBlocker b4(m_rotation);
        m_shape->setValue(100);
        m_corner->setValue(100);
        m_threshold->setValue(10);
        m_rotation->setValue(0);
    }
    // A reloaded map comes as it was stored, and a later rotation must start from zero.
    m_angle = 0.0F;
    if (m_newMode) {
        RecomputeMap();
    } else {
        // Loads the map anew, which drops changes to it that were not saved.
        ReloadMap(false);
        Redraw();
    }
}

void CDlg_CreazioneMappa::ReloadMap(bool /*atOpening*/) {
    const std::string name = GetMapName();
    if (LoadMap(name) == 1) {
        std::string stored = GetRecord().GetName();
        // The field shows the name without its extension, which OnOK adds again: "oval.mp" appears
        // as "oval". Only the last dot counts, so "a.b.mp" keeps "a.b".
        const std::size_t dot = stored.rfind('.');
        if (dot != std::string::npos) {
            stored.erase(dot);
        }
        // Keeps OnNameChanged from writing the shortened name back into the record.
        m_writingName = true;
        m_name->setText(QString::fromStdString(stored));
        m_writingName = false;
        // A stored map is saved under its own name, so the field cannot be edited.
        m_name->setEnabled(false);
        m_mapPresent = 1;
    } else {
        // The dialog stays open without a map: painting and the mouse skip their work until a load
        // succeeds.
        m_mapPresent = 0;
        ShowMessageKey("Error opening file %s", "MSG_TABLE", "MSGAPP_ERROR_OPENING", name,
                       static_cast<int>(platform::MessageIcon::Warning));
    }
}

float CDlg_CreazioneMappa::MetresPerUnit() const {
    return m_units != nullptr ? m_units->m_metresPerLengthUnit : 1.0F;
}

void CDlg_CreazioneMappa::ShowDistance() {
    int shown = 0;
    if (m_mapPresent != 0) {
        const float unitsPerMetre = m_units != nullptr ? m_units->m_lengthUnitsPerMetre : 1.0F;
        // The cursor's point index counts as metres along the track. At 3.28084 feet to the metre,
        // point 100 shows 328; the fraction is cut.
        shown = static_cast<int>(static_cast<float>(m_cursor) * unitsPerMetre);
    }
    m_distance->setText(QString::fromStdString(platform::FormatC("%d", shown)));
}

void CDlg_CreazioneMappa::MoveCursorTo(int index) {
    const int n = static_cast<int>(GetPointCount());
    // clamp needs its upper bound at or above the lower one, hence the separate case for a map
    // without points.
    m_cursor = n > 0 ? std::clamp(index, 0, n - 1) : 0;
    // Distance, caption and both drawings read m_cursor, so it is set before them.
    ShowDistance();
    UpdateKindCaption();
    Redraw();
}

void CDlg_CreazioneMappa::OnMoveTo() {
    const int n = static_cast<int>(GetPointCount());
    int typed = 0;
    const bool read = base::ReadTypedInt(m_distance->text().toStdString(), typed);
    // The reverse of ShowDistance: 328 feet at 0.3048 metres each make 99.97, which is point 99.
    // The range is checked as a double, since converting a value too large for an int is
    // undefined.
    const double index = static_cast<double>(typed) * static_cast<double>(MetresPerUnit());
    // Written as a negation so that a NaN is refused too. Input that is unreadable or off the
    // track sends the cursor to the start and not to the nearest end.
    if (!read || !(index >= 0.0) || index >= static_cast<double>(n)) {
        m_cursor = 0;
        m_distance->setText(QStringLiteral("0"));
        UpdateKindCaption();
        Redraw();
        return;
    }
    MoveCursorTo(static_cast<int>(index));
}

void CDlg_CreazioneMappa::keyPressEvent(QKeyEvent* event) {
    const int n = static_cast<int>(GetPointCount());
    int next = m_cursor;
    switch (event->key()) {
    case Qt::Key_PageUp:
        next -= 10;
        break;
    case Qt::Key_PageDown:
        next += 10;
        break;
    case Qt::Key_Left:
        next -= 1;
        break;
    case Qt::Key_Right:
        next += 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = n - 1;
        break;
    default:
        // Keys that do not move the cursor keep their usual meaning in the dialog.
        CDialog::keyPressEvent(event);
        return;
    }
    if (n <= 0) {
        return;
    }
    // Wraps by n - 1, so the first and the last point count as one place: with 1000 points a step
    // left from 0 goes to 998 and a step right from 999 goes to 1. On a very short map the result
    // may still be out of range; MoveCursorTo clamps it.
    if (next < 0) {
        next += n - 1;
    } else if (next >= n) {
        next -= n - 1;
    }
    MoveCursorTo(next);
}

bool CDlg_CreazioneMappa::eventFilter(QObject* watched, QEvent* event) {
    // The two text fields keep these keys for their own caret. For the other controls the filter
    // takes them before a slider or the list can use them.
    if (event->type() == QEvent::KeyPress && watched != m_distance && watched != m_name) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (m_distance->hasFocus() || m_name->hasFocus()) {
                break;
            }
            keyPressEvent(key);
            // Handled: the control that had the focus does not see the key.
            return true;
        default:
            break;
        }
    }
    return CDialog::eventFilter(watched, event);
}

void CDlg_CreazioneMappa::OnAreaMouse(bool strip, QPoint at) {
    const int n = static_cast<int>(GetPointCount());
    if (m_mapPresent == 0 || n <= 0) {
        return;
    }
    if (strip) {
        // The rectangle comes from the last paint; until then it is empty and no click counts.
        if (!m_stripRect.contains(at) || m_stripRect.width() <= 0) {
            return;
        }
        // Maps a pixel to a point in proportion: 100 pixels into a strip 400 wide with 2000 points
        // is point 500. 64 bits keep the product from overflowing, and as the last pixel is width
        // - 1 the result stays below n.
        MoveCursorTo(static_cast<int>(static_cast<long long>(at.x() - m_stripRect.left()) * n /
                                      m_stripRect.width()));
        return;
    }
    if (!m_mapRect.contains(at) || m_fitted.points.empty()) {
        return;
    }
    // Nearest fitted point by the sum of horizontal and vertical distance, the lower index winning
    // a tie. The index is used directly as the cursor, so the fitted points must match the map's
    // points one for one.
    int best = 0;
    long long bestDistance = -1;
    for (std::size_t i = 0; i < m_fitted.points.size(); ++i) {
        const long long d = std::llabs(static_cast<long long>(m_fitted.points[i].x) - at.x()) +
                            std::llabs(static_cast<long long>(m_fitted.points[i].y) - at.y());
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    MoveCursorTo(best);
}

// --- Parts ---------------------------------------------------------------------------------------

int CDlg_CreazioneMappa::PartAtCursor() const {
    const std::vector<SMapSegment> parts = GetSegments();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The end is exclusive, so a border belongs to the part that starts there. With parts 0 to
        // 500 and 500 to 900, a cursor at 500 is in the second and one at 900 is in none.
        if (parts[i].start <= m_cursor && m_cursor < parts[i].end) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CDlg_CreazioneMappa::StoreSegments(const std::vector<SMapSegment>& segments) {
    SCircuitoFile& record = EditRecord();
    // Cleared first, so that a shorter list leaves no old parts behind it in the record.
    record.ClearSegments();
    for (std::size_t i = 0; i < segments.size() && i < kMaxSegments; ++i) {
        record.SetSegment(i, segments[i]);
    }
    // The count has the same limit as the loop, so it matches what was stored.
    record.SetSegmentCount(static_cast<std::uint16_t>(std::min(segments.size(), kMaxSegments)));
}

void CDlg_CreazioneMappa::OnDivide() {
    const int part = PartAtCursor();
    if (part < 0) {
        return;
    }
    std::vector<SMapSegment> parts = GetSegments();
    if (static_cast<int>(parts.size()) > kMaxParts) {
        ShowMessageKey("You reached the max number of parts of the track", "APP_MESSAGES",
                       "ID_MSGAPP_163", "", static_cast<int>(platform::MessageIcon::Warning));
        return;
    }
    const auto p = static_cast<std::size_t>(part);
    const int n = static_cast<int>(GetPointCount());
    // At least half a percent of the points must remain behind the cut: with 2000 points, 10 of
    // them. Below 200 points the limit is 0.
    if (static_cast<int>(parts[p].end) - m_cursor < n / 200) {
        ShowMessageKey("Can't add new part in this position: it's too close to the next part",
                       "APP_MESSAGES", "ID_MSGAPP_159", "",
                       static_cast<int>(platform::MessageIcon::Warning));
        return;
    }
    // The rear piece keeps the old end and kind and the front piece becomes Corner1: a straight
    // from 200 to 600 cut at 350 gives a corner 200 to 350 and a straight 350 to 600.
    SMapSegment second = parts[p];
    second.start = static_cast<std::uint16_t>(m_cursor);
    parts[p].end = static_cast<std::uint16_t>(m_cursor);
    parts[p].kind = static_cast<std::uint16_t>(SegmentKind::Corner1);
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(p) + 1, second);
    StoreSegments(parts);
    UpdateKindCaption();
    Redraw();
}

namespace {

using Segment = CVEKGestioneMappa::SMapSegment;

// Merges neighbouring parts of kind 0. After a merge j stays where it is, so a run collapses
// completely: kinds 0, 0, 0, 1 become 0, 1.
void JoinStraights(std::vector<Segment>& parts) {
    for (std::size_t j = 0; j + 1 < parts.size();) {
        if (parts[j].kind == 0 && parts[j + 1].kind == 0) {
            parts[j].end = parts[j + 1].end;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        } else {
            ++j;
        }
    }
}

} // namespace

void CDlg_CreazioneMappa::OnRemove() {
    std::vector<SMapSegment> parts = GetSegments();
    // The last remaining part cannot be removed, so the track stays covered.
    if (parts.size() < 2) {
        return;
    }
    std::size_t i = 0;
    // Unlike PartAtCursor this counts the end as inside. A cursor at the very end still finds the
    // last part, and on a border the earlier part is found.
    while (i < parts.size() && !(parts[i].start <= m_cursor && m_cursor <= parts[i].end)) {
        ++i;
    }
    if (i == parts.size()) {
        return;
    }
    // The part before takes over the removed range and keeps its own kind: with 0 to 200, 200 to
    // 350 and 350 to 600, a cursor at 300 leaves 0 to 350 and 350 to 600.
    if (i > 0) {
        parts[i - 1].end = parts[i].end;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        // The first part has nothing before it, so it merges with the second and takes that one's
        // kind.
        parts[0].end = parts[1].end;
        parts[0].kind = parts[1].kind;
        parts.erase(parts.begin() + 1);
    }
    // Removing a corner can bring two straights together.
    JoinStraights(parts);
    StoreSegments(parts);
    UpdateKindCaption();
    Redraw();
}

void CDlg_CreazioneMappa::OnRemoveAll() {
    std::vector<SMapSegment> parts = GetSegments();
    if (parts.empty()) {
        return;
    }
    const std::uint16_t kind = parts.front().kind;
    // Folds the list from the back, at least one part fewer each time. What remains is a single
    // part from the first start to the last end, with the first part's kind.
    while (parts.size() > 1) {
        parts[parts.size() - 2].end = parts.back().end;
        parts.pop_back();
        JoinStraights(parts);
    }
    parts.front().kind = kind;
    StoreSegments(parts);
    UpdateKindCaption();
    Redraw();
}

void CDlg_CreazioneMappa::OnChangeKind() {
    const int part = PartAtCursor();
    if (part < 0) {
        return;
    }
    std::vector<SMapSegment> parts = GetSegments();
    auto& s = parts[static_cast<std::size_t>(part)];
    // Steps through 0, 1, 2 and back to 0.
    s.kind = static_cast<std::uint16_t>((s.kind + 1) % 3);
    StoreSegments(parts);
    UpdateKindCaption();
    Redraw();
}

void CDlg_CreazioneMappa::UpdateKindCaption() {
    std::string caption;
    const int part = PartAtCursor();
    if (m_mapPresent != 0 && part >= 0) {
        // The caption names the kind the next press gives, not the present one: on kind 0 the
        // button offers corner 1, on kind 2 the straight. It must therefore follow the cycle in
        // OnChangeKind. Without a map or a part under the cursor it is blank.
        switch (GetSegments()[static_cast<std::size_t>(part)].kind) {
        case 0:
            caption = lang::Text("&Corner", "APP_MESSAGES", "ID_MSGAPP_99") + " 1";
            break;
        case 1:
            caption = lang::Text("&Corner", "APP_MESSAGES", "ID_MSGAPP_99") + " 2";
            break;
        default:
            caption = lang::Text("St&raight", "APP_MESSAGES", "ID_MSGAPP_100");
            break;
        }
    }
    m_kind->setText(QString::fromStdString(caption));
}

void CDlg_CreazioneMappa::OnMirror() {
    if (GetPointCount() == 0) {
        return;
    }
    // Refreshes the record's limits, since a rotation may have moved the points after they were
    // last computed.
    ComputeMapBounds();
    const float minX = GetRecord().GetMinX();
    const float maxX = GetRecord().GetMaxX();
    std::vector<SMapPoint> points = GetPoints();
    for (SMapPoint& p : points) {
        // Reflects about the middle of the range, so the limits stay as they are: between 10 and
        // 50 a point at 20 goes to 40.
        p.x = maxX - p.x + minX;
    }
    SetPoints(std::move(points));
    Redraw();
}

// --- Name, timer and OK --------------------------------------------------------------------------

void CDlg_CreazioneMappa::OnNameChanged() {
    // ReloadMap is filling the field, which is no input from the user.
    if (m_writingName) {
        return;
    }
    platform::LineEditControl control(m_name);
    CVEKGestioneUtility::RemoveInvalidNameChars(control);
    // Read after the cleaning, so the record never gets the characters just removed.
    const std::string text = m_name->text().toStdString();
    EditRecord().SetName(text.substr(0, 40));
    // In new mode the record and the map name follow the typing, with the extension added: "oval"
    // becomes "oval.mp".
    if (m_newMode) {
        EditRecord().SetName((text + ".mp").substr(0, 40));
        SetMapName(text + ".mp");
    }
    m_ok->setEnabled(!m_name->text().isEmpty());
}

void CDlg_CreazioneMappa::OnTimer() {
    // Polled, so the button states follow the name and the map without each command having to set
    // them.
    m_ok->setEnabled(!m_name->text().isEmpty());
    // In new mode a failed rebuild turns the part commands off and a later good one turns them on
    // again, each within a tick. For a stored map they stay on.
    const bool on = !m_newMode || m_mapPresent != 0;
    for (const int id :
         {kDivide, kRemove, kRemoveAll, kMirror, kKindButton, kMoveTo, kDistanceEdit}) {
        (void)EnableDlgItem(id, on);
    }
}

void CDlg_CreazioneMappa::OnOK() {
    // Enter in the distance field also presses OK; there it means "move to" and must not save and
    // close.
    if (m_distance->hasFocus()) {
        OnMoveTo();
        return;
    }
    if (m_newMode && m_mapPresent == 0) {
        return;
    }
    const std::string name = m_name->text().toStdString();
    if (name.empty()) {
        ShowMessageKey("Insert a name for map file", "APP_MESSAGES", "IDS_10059_INSERTMAPNAME", "",
                       static_cast<int>(platform::MessageIcon::Warning));
        return;
    }
    const std::string path = CVEKGestioneUtility::MakeTracksPath(name + ".mp");
    const bool exists = ::access(path.c_str(), F_OK) == 0;
    // A new map must not replace an existing file unasked. When a stored map is edited, its file
    // is expected to be there and is overwritten without a question.
    if (exists && m_newMode) {
        const platform::MessageAnswer answer = platform::UiServices().ShowMessage(
            this,
            Substituted(lang::Text("File %s already exist, do you want to overwrite it ?",
                                   "APP_MESSAGES", "ID_MSGAPP_247"),
                        path),
            "", platform::MessageIcon::Question, platform::MessageButtons::YesNo);
        if (answer != platform::MessageAnswer::Yes) {
            return;
        }
    } else if (!exists && !m_newMode) {
        ShowMessageKey("Error writing file %s", "MSG_TABLE", "MSGAPP_ERROR_WRITING", path,
                       static_cast<int>(platform::MessageIcon::Warning));
    }
    int written = 0;
    {
        // A program folder without its TRACKS folder yet gets it; anything else in the way
        // fails the write below, which says so.
        std::error_code ignored;
        (void)std::filesystem::create_directories(CVEKGestioneUtility::MakeTracksPath(""), ignored);
        // Lives to the end of this block, so the wait cursor is gone before a failure message
        // appears. The result is declared outside the block for the same reason.
        const platform::ScopedWaitCursor wait;
        written = WriteMapFile(GetRecord(), GetPoints(), path);
    }
    if (written == 0) {
        // The dialog stays open: the user may change the name or cancel.
        (void)platform::UiServices().ShowMessage(
            this,
            platform::WithWriteFailure(
                Substituted(
                    lang::Text("Error writing file %s", "MSG_TABLE", "MSGAPP_ERROR_WRITING"), path),
                GetWriteFailure()),
            "", platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return;
    }
    SetMapName(name + ".mp");
    (void)QuerySource();
    // Reached only after a successful write, so IDOK tells the caller that the file is on disk.
    EndDialog(IDOK);
}

// --- Painting ------------------------------------------------------------------------------------

void CDlg_CreazioneMappa::Redraw() {
    // update() queues the paints and Qt joins several requests into one, so a command may call
    // this freely. Both areas show the cursor, so both are repainted.
    m_mapArea->update();
    m_strip->update();
}

void CDlg_CreazioneMappa::PaintMapArea(CDC& dc) {
    // Kept for OnAreaMouse and the cross, which work on the rectangle last painted.
    m_mapRect = m_mapArea->rect().adjusted(kInset, kInset, -kInset, -kInset);
    if (m_mapPresent == 0) {
        return;
    }
    m_fitted.markSize = kMarkSize;
    DrawTrackMap(dc, ToCRect(m_mapRect), *this, &m_fitted,
                 static_cast<std::int16_t>(GetSegments().size()), m_charSet, false, kMarginFraction,
                 kPenWidth, m_colours[0], m_colours[1], m_colours[2], m_colours[3], m_colours[4]);
    const int n = static_cast<int>(GetPointCount());
    // A rebuilt map may have fewer points than the one before: a cursor at 1999 on a map of now
    // 1500 points moves to 1499.
    if (m_cursor >= n) {
        m_cursor = std::max(0, n - 1);
    }
    // After the map, since the cross takes its place from the fitted points and combines its
    // colour with what is already drawn.
    DrawCursorCross(dc);
}

void CDlg_CreazioneMappa::DrawCursorCross(CDC& dc) {
    // The cursor indexes the fitted points here, so it is checked against their count and not the
    // map's.
    if (m_cursor < 0 || static_cast<std::size_t>(m_cursor) >= m_fitted.points.size()) {
        return;
    }
    CPen pen(PS_SOLID, kPenWidth, kCrossColour);
    CPen* oldPen = dc.SelectObject(&pen);
    // XOR mixes the pen with the pixels below, so the cross changes whatever colour it lies on.
    const int oldRop = dc.SetROP2(R2_XORPEN);
    const CPoint at = m_fitted.points[static_cast<std::size_t>(m_cursor)];
    // Each arm is 3 % of the area's width, 18 pixels at 600, and is cut at the area's edges.
    const int h = m_mapRect.width() * 3 / 100;
    const int top = m_mapRect.top();
    const int bottom = m_mapRect.top() + m_mapRect.height();
    const int left = m_mapRect.left();
    const int right = m_mapRect.left() + m_mapRect.width();
    (void)dc.MoveTo(at.x, std::min(at.y + h, bottom));
    (void)dc.LineTo(at.x, std::max(at.y - h, top));
    (void)dc.MoveTo(std::max(at.x - h, left), at.y);
    (void)dc.LineTo(std::min(at.x + h, right), at.y);
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);
}

void CDlg_CreazioneMappa::PaintStrip(CDC& dc) {
    // Kept for OnAreaMouse, which turns a click in the strip back into a point.
    m_stripRect = m_strip->rect().adjusted(kInset, kInset, -kInset, -kInset);
    if (m_mapPresent == 0) {
        return;
    }
    DrawMapOutline(dc, *this, ToCRect(m_stripRect), kPenWidth, RGB(255, 255, 255), kSpeedColour,
                   kTurnColour);
    const int n = static_cast<int>(GetPointCount());
    if (n <= 0) {
        return;
    }
    CPen pen(PS_SOLID, 1, kCrossColour);
    CPen* oldPen = dc.SelectObject(&pen);
    const int oldRop = dc.SetROP2(R2_XORPEN);
    // The reverse of the mouse mapping: point 500 of 2000 stands 100 pixels into a strip 400 wide,
    // and a click there finds point 500 again. Multiplying in 64 bits before dividing keeps the
    // precision without overflow.
    const int x = m_stripRect.left() +
                  static_cast<int>(static_cast<long long>(m_stripRect.width()) * m_cursor / n);
    (void)dc.MoveTo(x, m_stripRect.top());
    (void)dc.LineTo(x, m_stripRect.top() + m_stripRect.height());
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);
}
