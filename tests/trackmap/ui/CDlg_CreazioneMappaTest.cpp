// The map creation dialog driven as a user drives it: new mode on a stadium test (its channels,
// sliders, auto-repeat arrows, rotation, lap choice), the cursor keys and the distance box, the
// parts on a map of 2000 points opened in modify mode, OK with its refusals and writes, and the
// map area's pixels.

#include "trackmap/ui/CDlg_CreazioneMappa.h"

#include "channels/CUnitPreferences.h"
#include "controls/CXButton.h"
#include "data/CTLX.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/WindowTimers.h"
#include "support/FakeUiServices.h"
#include "support/TempProgramFolder.h"
#include "support/TrackShape.h"
#include "trackmap/MapShapeSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Parts compare by their three numbers (found by argument lookup from the standard algorithms).
[[maybe_unused]] static bool operator==(const CVEKGestioneMappa::SMapSegment& a,
                                        const CVEKGestioneMappa::SMapSegment& b) {
    // Works on the three numbers one by one. It stands at global scope because argument lookup
    // searches the namespace of CVEKGestioneMappa, which is the global one; inside the unnamed
    // namespace below, the == of std::vector would not find it.
    return a.start == b.start && a.end == b.end && a.kind == b.kind;
}

namespace {

using Dlg = CDlg_CreazioneMappa;
using testsupport::LeftArc;
using testsupport::StraightPiece;
using testsupport::TrackShapeOptions;
using Seg = CVEKGestioneMappa::SMapSegment;

// Handed to every dialog the fixture opens. The pixel test at the end of the file looks for the
// second and third entries as straight and corner, so those two must keep these values and stay
// different from the rest.
constexpr std::array<COLORREF, 5> kColours = {RGB(255, 255, 255), RGB(0, 170, 0), RGB(210, 0, 0),
                                              RGB(0, 0, 210), RGB(0, 0, 0)};

// Holds what a dialog needs around it: a program folder on disk, recorded messages with prepared
// answers, and unit settings. A test opens the dialog with OpenNew or OpenModify, works its
// controls by number, and then reads the dialog's own state or the files it wrote.
class CreationDialog : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder.Path() + "/TRACKS"); }

    // Two straights of 200 joined by two arcs of 180 degrees bring the track back to its start. A
    // rate of 0 leaves a channel out, which is how the tests get recordings without speed, lateral
    // or yaw data. The two laps give the lap list its two rows.
    std::unique_ptr<CTLX> Stadium(bool lateral, bool yaw, bool speed = true) {
        TrackShapeOptions o;
        o.pieces = {StraightPiece(200), LeftArc(50, 180), StraightPiece(200), LeftArc(50, 180)};
        o.laps = 2;
        o.lateralHz = lateral ? 100 : 0;
        o.yawHz = yaw ? 100 : 0;
        o.speedHz = speed ? 100 : 0;
        return files.Open(testsupport::MakeTrackShapeTest(o));
    }
    // New mode is the true flag with an empty map name. Assigning to dialog destroys the one from
    // an earlier call, once the new one is built, so a reference kept from before must not be
    // used. The events are run here so that the first checks see the dialog after it has been
    // shown.
    Dlg& OpenNew(CTLX* test, int lap = 0) {
        dialog = std::make_unique<Dlg>(test, lap, true, "", kColours, nullptr, nullptr, &units);
        dialog->resize(900, 600);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // A closed circle of n points one metre apart in four parts, written to TRACKS/name.
    void WriteCircle(const std::string& name, int n) {
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        std::vector<CVEKGestioneMappa::SMapPoint> points;
        // A circumference of n metres needs r = n / (2 pi), so that n equal steps are one metre
        // each along the circle. For 2000 points r is about 318.3.
        const double r = n / (2 * std::numbers::pi);
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            points.push_back(
                {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
        }
        // The points go in before they are normalised, and names and parts before WriteMapFile,
        // which is what puts them on disk.
        map.SetPoints(points);
        map.NormalizeMapPoints();
        auto& record = map.EditRecord();
        record.SetName("Circle.mp");
        record.SetTestName("Ring test");
        record.SetLapLabel("Lap 3");
        // Neighbouring parts share their border point, and the last ends on the last valid index.
        // With n = 2000, q is 500 and the parts are 0-500, 500-1000, 1000-1500 and 1500-1999, of
        // kinds 0, 1, 0, 1. If n does not divide by four, the last part takes the remaining
        // points. Indices are stored in 16 bits, which limits n.
        const int q = n / 4;
        record.SetSegmentCount(4);
        for (int i = 0; i < 4; ++i) {
            record.SetSegment(static_cast<std::size_t>(i),
                              {static_cast<std::uint16_t>(i * q),
                               static_cast<std::uint16_t>(i == 3 ? n - 1 : (i + 1) * q),
                               static_cast<std::uint16_t>(i % 2)});
        }
        // A failed ASSERT leaves this helper but not the test that called it, so most callers
        // check IsMapPresent after opening the file.
        ASSERT_EQ(map.WriteMapFile(folder.Path() + "/TRACKS/" + name), 1);
    }
    // Modify mode has no test and no lap, hence the null pointer and -1. The name is relative to
    // TRACKS, and the file has to be there already, so WriteCircle comes first.
    Dlg& OpenModify(const std::string& name) {
        dialog =
            std::make_unique<Dlg>(nullptr, -1, false, name, kColours, nullptr, nullptr, &units);
        dialog->resize(900, 600);
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // Each control carries its number, written in decimal, as its Qt object name. findChild gives
    // null when no child has both that name and the type W, so an id must be paired with its right
    // widget class: kShapeUp is a CXButton, kShapeSlider a QSlider.
    template <typename W> W* Item(int id) const {
        return dialog->findChild<W*>(QString::number(id));
    }
    // A disabled button ignores the click, so a test that clicks OK depends on the dialog having
    // enabled it first.
    void Click(int id) { QTest::mouseClick(Item<QPushButton>(id), Qt::LeftButton); }
    // The keys go to a child button and not to the dialog itself, so the cursor tests also show
    // that the dialog gets them from there.
    void Key(Qt::Key key) { QTest::keyClick(Item<QPushButton>(Dlg::kDefaults), key); }
    [[nodiscard]] std::vector<Seg> Parts() const { return dialog->GetSegments(); }
    // Puts a layout straight into the dialog's record, past the buttons, for starting points that
    // clicks would not easily give, such as two straights in a row or 90 parts. Clearing first
    // keeps nothing of a longer earlier layout, and the count is set to match the new list.
    void SetParts(const std::vector<Seg>& parts) {
        auto& record = dialog->EditRecord();
        record.ClearSegments();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            record.SetSegment(i, parts[i]);
        }
        record.SetSegmentCount(static_cast<std::uint16_t>(parts.size()));
    }

    testsupport::TempProgramFolder folder;
    testsupport::FakeUiServices ui;
    maptest::ShapeFiles files;
    // The dialog gets a pointer to this object, so a test can switch between metres and feet while
    // the dialog is open.
    CUnitPreferences units;
    // Declared last and therefore destroyed first, while the unit settings it points to, the
    // folder and the fake services still exist.
    std::unique_ptr<Dlg> dialog;
};

} // namespace

// One dialog per row of the table. With both turn channels the user may choose and two wheels is
// preset; with lateral data alone four wheels is set and the choice is locked. Without speed, or
// without either turn channel, a message appears and the dialog closes as cancelled.
TEST_F(CreationDialog, TheChannelsChooseTheWheelsOrCloseTheDialog) {
    const struct {
        const char* name;
        bool lateral, yaw, speed;
        bool opens;
        bool twoWheels;
        bool boxesEnabled;
        const char* message;
    } cases[] = {
        {"lateral and yaw rate", true, true, true, true, true, true, nullptr},
        {"lateral only", true, false, true, true, false, false, nullptr},
        {"no speed", true, true, false, false, false, false, "The test has no speed channel."},
        {"no turn channel", false, false, true, false, false, false,
         "The test has neither lateral accelerometer nor gyro channel."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's message list lives through all the rows, so the count checked below has to
        // start from zero each time.
        ui.messages.clear();
        auto test = Stadium(c.lateral, c.yaw, c.speed);
        OpenNew(test.get());
        // A second run of the queue, after the one in OpenNew, handles what the first run may have
        // posted before visibility is checked.
        QApplication::processEvents();
        EXPECT_EQ(dialog->isVisible(), c.opens);
        if (c.message != nullptr) {
            ASSERT_EQ(ui.messages.size(), 1U);
            EXPECT_EQ(ui.messages[0].text, c.message);
            EXPECT_EQ(dialog->result(), IDCANCEL);
            // A refused dialog is finished; the checks below are for one that stayed open.
            continue;
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(dialog->IsMapPresent());
        EXPECT_EQ(Item<QRadioButton>(Dlg::kTwoWheels)->isChecked(), c.twoWheels);
        EXPECT_EQ(Item<QRadioButton>(Dlg::kFourWheels)->isChecked(), !c.twoWheels);
        EXPECT_EQ(Item<QRadioButton>(Dlg::kTwoWheels)->isEnabled(), c.boxesEnabled);
        EXPECT_EQ(Item<QRadioButton>(Dlg::kFourWheels)->isEnabled(), c.boxesEnabled);
        EXPECT_TRUE(Item<QRadioButton>(Dlg::kClosed)->isChecked());
        EXPECT_EQ(Item<QListWidget>(Dlg::kLapList)->count(), 2);
        // No name has been typed, so OK is off although the map is already there.
        EXPECT_FALSE(Item<QPushButton>(IDOK)->isEnabled());
        EXPECT_TRUE(platform::IsTimerSet(dialog.get(), Dlg::kTimer));
    }
}

TEST_F(CreationDialog, SlidersAndArrowsRecomputeAndHoldingRepeats) {
    auto test = Stadium(true, false);
    OpenNew(test.get());
    ASSERT_TRUE(dialog->IsMapPresent());
    // Read after opening, so that whatever opening computes is not counted against the slider.
    const int before = dialog->GetRecomputeCount();
    const std::vector<Seg> parts = Parts();
    Item<QSlider>(Dlg::kCornerSlider)->setValue(150);
    // One change of the slider must cost one recomputation. Sliders count in hundredths: 150
    // becomes a factor of 1.5, and the neutral value is 100.
    EXPECT_EQ(dialog->GetRecomputeCount(), before + 1);
    EXPECT_FLOAT_EQ(dialog->CornerFactor, 1.5F);
    // A higher corner threshold cuts fewer corners out of the half circles' steps.
    EXPECT_FALSE(Parts() == parts);

    auto* up = Item<CXButton>(Dlg::kShapeUp);
    QSlider* shape = Item<QSlider>(Dlg::kShapeSlider);
    // A short click, pressed and released with no tick between, moves the slider one step from 100
    // to 101.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(shape->value(), 101);
    // Held for 450 ms: a tick at 200 ms, then at 300 and 400; the release adds nothing.
    QTest::mousePress(up, Qt::LeftButton);
    // The ticks are fired by hand, so the test does not wait on the clock. From 101 to 104 makes
    // three steps for press, three ticks and release together; a fourth would mean that holding
    // also counted as a click.
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(platform::FireTimerForTests(up, CXButton::kRepeatTimer));
    }
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_EQ(shape->value(), 104);
    EXPECT_FLOAT_EQ(dialog->ShapeFactor, 1.04F);
}

TEST_F(CreationDialog, RotationGoesByDifferenceAndDefaultsBringItBack) {
    auto test = Stadium(true, true);
    OpenNew(test.get());
    ASSERT_TRUE(dialog->IsMapPresent());
    const auto computed = dialog->GetPoints();
    QSlider* rotation = Item<QSlider>(Dlg::kRotationSlider);
    // Two values in a row show that a new one replaces the old. From 90 to 30 the map has to turn
    // by -60 degrees; adding each value to the last would end at 120.
    rotation->setValue(90);
    rotation->setValue(30);
    EXPECT_NEAR(dialog->GetCurrentAngle(), 30 * std::numbers::pi / 180, 1e-6);
    // The same map rotated by 30 degrees at once.
    CVEKGestioneMappa expected(nullptr, nullptr, 0);
    // Starts from the points as they were before any turning, which is why computed was copied
    // first.
    expected.SetPoints(computed);
    expected.ComputeMapBounds();
    expected.RotateMapPoints(static_cast<float>(30 * std::numbers::pi / 180));
    expected.NormalizeMapPoints();
    // Asserted because the loop below indexes both point lists.
    ASSERT_EQ(dialog->GetPointCount(), expected.GetPointCount());
    for (std::size_t i = 0; i < computed.size(); i += 50) {
        SCOPED_TRACE(i);
        // The dialog got here in two turns and the expected map in one, so every fiftieth point is
        // compared within 2 units instead of exactly.
        EXPECT_NEAR(dialog->GetPoints()[i].x, expected.GetPoints()[i].x, 2.0F);
        EXPECT_NEAR(dialog->GetPoints()[i].y, expected.GetPoints()[i].y, 2.0F);
    }
    Item<QSlider>(Dlg::kShapeSlider)->setValue(120);
    // Both moved sliders go back, and the points match the computed ones to float precision, so no
    // remainder of the earlier turns is left in the map.
    Click(Dlg::kDefaults);
    EXPECT_EQ(rotation->value(), 0);
    EXPECT_EQ(Item<QSlider>(Dlg::kShapeSlider)->value(), 100);
    EXPECT_EQ(dialog->GetCurrentAngle(), 0.0F);
    for (std::size_t i = 0; i < computed.size(); i += 50) {
        EXPECT_FLOAT_EQ(dialog->GetPoints()[i].x, computed[i].x);
    }
    // Choosing the other lap resets the sliders too.
    Item<QSlider>(Dlg::kThresholdSlider)->setValue(40);
    // Threshold and rotation are moved off their defaults first; otherwise the reset by the lap
    // list would not show.
    rotation->setValue(45);
    Item<QListWidget>(Dlg::kLapList)->setCurrentRow(1);
    EXPECT_EQ(Item<QSlider>(Dlg::kThresholdSlider)->value(), 10);
    EXPECT_EQ(rotation->value(), 0);
    EXPECT_EQ(dialog->GetLapIndex(), 1);
}

TEST_F(CreationDialog, CursorKeysWrapAndTheDistanceBoxMovesTheCursor) {
    auto test = Stadium(true, true);
    OpenNew(test.get());
    const int n = static_cast<int>(dialog->GetPointCount());
    ASSERT_GT(n, 100);

    QLineEdit* distance = Item<QLineEdit>(Dlg::kDistanceEdit);
    // On this closed map the last point and point 0 count as the same place. Right from n - 1
    // therefore goes to 1, and two steps left from 1 go to 0 and then to n - 2.
    Key(Qt::Key_End);
    EXPECT_EQ(dialog->GetCursor(), n - 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(dialog->GetCursor(), 1);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(dialog->GetCursor(), n - 2);
    Key(Qt::Key_Home);
    EXPECT_EQ(dialog->GetCursor(), 0);
    // A page is ten points, and in metres the box shows 10 for it.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(distance->text().toStdString(), "10");

    // Empty text, text without a number and a distance beyond the lap all lead to 0. Leading
    // blanks and trailing letters are dropped, so " 25abc" gives 25. In feet, 100 x 0.3048 = 30.48
    // gives point 30, and the box then shows 30 / 0.3048 = 98.4 as 98.
    const struct {
        const char* typed;
        bool imperial;
        int index;
        const char* shown;
    } cases[] = {{"", false, 0, "0"},
                 {"100000", false, 0, "0"},
                 {" 25abc", false, 25, "25"},
                 {"100", true, 30, "98"},
                 {"abc", false, 0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The two factors are reciprocals and have to change together, since text is converted in
        // one direction and shown in the other.
        units.m_metresPerLengthUnit = c.imperial ? 0.3048F : 1.0F;
        units.m_lengthUnitsPerMetre = 1.0F / units.m_metresPerLengthUnit;
        // Takes the cursor off point 0, so that the rows expecting 0 prove a move and not a cursor
        // left where it was.
        Key(Qt::Key_PageDown);
        distance->setText(QString::fromUtf8(c.typed));
        Click(Dlg::kMoveTo);
        EXPECT_EQ(dialog->GetCursor(), c.index);
        EXPECT_EQ(distance->text().toStdString(), c.shown);
    }
    // Enter in the box moves the cursor, not OK; the same under a comma locale.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    units.m_metresPerLengthUnit = 1.0F;
    units.m_lengthUnitsPerMetre = 1.0F;
    distance->setFocus();
    distance->setText(QStringLiteral("42"));
    QTest::keyClick(distance, Qt::Key_Return);
    EXPECT_EQ(dialog->GetCursor(), 42);
    EXPECT_TRUE(dialog->isVisible());
    // setlocale gives null when the system lacks the German locale; the checks then ran under the
    // current one and nothing needs setting back. The checks above are EXPECTs, which do not leave
    // the test, so this reset is reached even after a failure.
    if (old != nullptr) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(CreationDialog, ModifyModeHidesTheTuningAndEditsTheParts) {
    WriteCircle("Circle.mp", 2000);
    OpenModify("Circle.mp");
    ASSERT_TRUE(dialog->IsMapPresent());
    for (const int id :
         {Dlg::kShapeSlider, Dlg::kLapList, Dlg::kTwoWheels, Dlg::kShapeUp, Dlg::kPreviewStrip}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(dialog->GetDlgItem(id)->isVisible());
    }
    // isVisible is also false for every child of a hidden window, so this shows that the controls
    // above are hidden one by one and the dialog itself is up.
    EXPECT_TRUE(dialog->GetDlgItem(Dlg::kRotationSlider)->isVisible());
    EXPECT_EQ(Item<QLineEdit>(Dlg::kNameEdit)->text().toStdString(), "Circle");
    // The name appears without its extension and is locked, because modify mode writes back to the
    // same file.
    EXPECT_FALSE(Item<QLineEdit>(Dlg::kNameEdit)->isEnabled());
    ASSERT_EQ(Parts().size(), 4U);

    // 2000 / 200 = 10: nine points before the end of part 0 (0..500) is too close.
    dialog->MoveCursorTo(491);
    Click(Dlg::kDivide);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "Can't add new part in this position: it's too close to the next part");
    EXPECT_EQ(Parts().size(), 4U);
    // 500 - 490 = 10 is just enough. The piece before the cursor becomes a corner, kind 1, the
    // piece after it keeps the old kind 0, and the later parts do not change.
    dialog->MoveCursorTo(490);
    Click(Dlg::kDivide);
    EXPECT_EQ(Parts(),
              (std::vector<Seg>{
                  {0, 490, 1}, {490, 500, 0}, {500, 1000, 1}, {1000, 1500, 0}, {1500, 1999, 1}}));

    // The kind button's captions name the kind a click gives the part under the cursor.
    dialog->MoveCursorTo(100);
    // Part 0 is of kind 1 after the split, so kind 2 is offered first. The ampersand marks the
    // shortcut letter.
    const char* captions[] = {"&Corner 2", "St&raight", "&Corner 1", "&Corner 2"};
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(Item<QPushButton>(Dlg::kKindButton)->text().toStdString(), caption);
        Click(Dlg::kKindButton);
    }
    EXPECT_EQ(Parts()[0].kind, 2); // 1 -> 2 -> 0 -> 1 -> 2

    // Removing the first part takes the second's end and kind.
    dialog->MoveCursorTo(0);
    Click(Dlg::kRemove);
    EXPECT_EQ(Parts(),
              (std::vector<Seg>{{0, 500, 0}, {500, 1000, 1}, {1000, 1500, 0}, {1500, 1999, 1}}));
    // Removing a corner between two straights joins them.
    SetParts({{0, 500, 0}, {500, 1000, 1}, {1000, 1500, 0}, {1500, 1999, 2}});
    // Point 700 lies in the corner 500-1000 with straights on both sides. The three become one
    // straight 0-1500, so the count drops from four to two.
    dialog->MoveCursorTo(700);
    Click(Dlg::kRemove);
    EXPECT_EQ(Parts(), (std::vector<Seg>{{0, 1500, 0}, {1500, 1999, 2}}));
    SetParts({{0, 500, 2}, {500, 1000, 0}, {1000, 1500, 0}, {1500, 1999, 1}});
    // One part over the whole map remains, with the kind the first part had.
    Click(Dlg::kRemoveAll);
    EXPECT_EQ(Parts(), (std::vector<Seg>{{0, 1999, 2}}));

    // 90 parts: no more.
    std::vector<Seg> many;
    for (int i = 0; i < 90; ++i) {
        many.push_back(
            {static_cast<std::uint16_t>(i * 20), static_cast<std::uint16_t>(i * 20 + 20), 1});
    }
    SetParts(many);
    ui.messages.clear();
    // The first part is 0-20, so point 5 leaves 15 points before the next one, more than the ten
    // required. The refusal must then come from the count and not from the distance.
    dialog->MoveCursorTo(5);
    Click(Dlg::kDivide);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "You reached the max number of parts of the track");
    EXPECT_EQ(Parts().size(), 90U);

    // Mirror: x becomes max x - x + min x.
    const auto before = dialog->GetPoints();
    // Mirroring swaps the two ends of the x range, so the bounds read afterwards serve the formula
    // as well as the earlier ones. With a range of 0 to 100, x = 30 becomes 70.
    Click(Dlg::kMirror);
    const float minX = dialog->GetRecord().GetMinX();
    const float maxX = dialog->GetRecord().GetMaxX();
    for (std::size_t i = 0; i < before.size(); i += 97) {
        EXPECT_FLOAT_EQ(dialog->GetPoints()[i].x, maxX - before[i].x + minX);
        EXPECT_FLOAT_EQ(dialog->GetPoints()[i].y, before[i].y);
    }
}

TEST_F(CreationDialog, OkRefusesAsksAndWrites) {
    auto test = Stadium(true, true);
    OpenNew(test.get());
    QLineEdit* name = Item<QLineEdit>(Dlg::kNameEdit);
    QPushButton* ok = Item<QPushButton>(IDOK);
    // A tick must not enable OK while the name is empty.
    ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), Dlg::kTimer));
    EXPECT_FALSE(ok->isEnabled());
    // The name filter keeps none of the forbidden characters.
    name->setText(QStringLiteral("a\\b/c:d*e?f'g\"h<i>j.k..l"));
    EXPECT_EQ(name->text().toStdString(), "abcdefghijkl");
    name->setText(QStringLiteral("Stadium"));
    EXPECT_TRUE(ok->isEnabled());
    // The filter removes dots as well, so a typed extension cannot survive; the dialog adds .mp
    // itself.
    EXPECT_EQ(dialog->GetRecord().GetName(), "Stadium.mp");
    EXPECT_EQ(dialog->GetMapName(), "Stadium.mp");

    const std::string path = folder.Path() + "/TRACKS/Stadium.mp";
    // The temporary stream closes at the end of the statement, so three bytes are on disk before
    // OK is clicked. Answering No must leave exactly these.
    std::ofstream(path) << "old";
    ui.answers = {platform::MessageAnswer::No};
    Click(IDOK);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "File " + path + " already exist, do you want to overwrite it ?");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(std::filesystem::file_size(path), 3U);

    ui.answers = {platform::MessageAnswer::Yes};
    Click(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    // The file is a record of fixed size followed by two 4-byte floats for each point.
    EXPECT_EQ(std::filesystem::file_size(path),
              CVEKGestioneMappa::kRecordSize + dialog->GetPointCount() * 8U);
    CVEKGestioneMappa back(nullptr, nullptr, 0);
    // LoadMap takes the bare name and finds it in TRACKS, whereas WriteMapFile takes a full path.
    ASSERT_EQ(back.LoadMap("Stadium.mp"), 1);
    EXPECT_EQ(back.GetRecord().GetName(), "Stadium.mp");
    EXPECT_EQ(back.GetSegments().size(), dialog->GetSegments().size());
}

TEST_F(CreationDialog, OkReportsAnEmptyNameAndAFailedWriteAndStaysOpen) {
    auto test = Stadium(true, true);
    OpenNew(test.get());
    // OK is disabled while the name is empty; Enter still reaches the dialog's OK.
    EXPECT_FALSE(Item<QPushButton>(IDOK)->isEnabled());
    dialog->accept();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Insert a name for map file");
    EXPECT_TRUE(dialog->isVisible());

    // A plain file in place of the folder makes every path below it impossible to open, so the
    // write fails on any system.
    std::filesystem::remove_all(folder.Path() + "/TRACKS");
    std::ofstream(folder.Path() + "/TRACKS") << "not a folder";
    Item<QLineEdit>(Dlg::kNameEdit)->setText(QStringLiteral("Stadium"));
    ui.messages.clear();
    Click(IDOK);
    ASSERT_EQ(ui.messages.size(), 1U);
    const std::string path = folder.Path() + "/TRACKS/Stadium.mp";
    // rfind with position 0 tests for a prefix. The system's reason follows it in words that vary,
    // so the next check asks just for some text after the line break.
    EXPECT_EQ(ui.messages[0].text.rfind("Error writing file " + path + "\n", 0), 0U)
        << ui.messages[0].text;
    EXPECT_GT(ui.messages[0].text.size(), ("Error writing file " + path + "\n").size());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CreationDialog, ModifyModeOverwritesWithoutAsking) {
    WriteCircle("Circle.mp", 400);
    OpenModify("Circle.mp");
    ASSERT_TRUE(dialog->IsMapPresent());
    Click(Dlg::kMirror);
    EXPECT_FALSE(Item<QPushButton>(IDOK)->isEnabled());
    // Mirroring alone leaves OK disabled; the timer's tick enables it, so it has to come before
    // the click.
    ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), Dlg::kTimer));
    Click(IDOK);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dialog->result(), IDOK);
    CVEKGestioneMappa back(nullptr, nullptr, 0);
    ASSERT_EQ(back.LoadMap("Circle.mp"), 1);
    // Reading the file again shows that the mirrored points were saved, and the test name below
    // that the source details survive without an open test.
    EXPECT_FLOAT_EQ(back.GetPoints()[7].x, dialog->GetPoints()[7].x);
    EXPECT_EQ(back.GetRecord().GetTestName(), "Ring test");
}

TEST_F(CreationDialog, TheMapAreaShowsTheCallersColoursAndTheCrossIsUndoneByDrawingItTwice) {
    WriteCircle("Circle.mp", 400);
    OpenModify("Circle.mp");
    QWidget* area = dialog->GetDlgItem(Dlg::kMapArea);
    const QImage shown = area->grab().toImage();
    int straight = 0;
    int corner = 0;
    // The circle's parts alternate between kinds 0 and 1, so both colours must appear. Pixels
    // count on an exact match, and blended edges would not, so the limits are kept low.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            straight += p == qRgb(0, 170, 0) ? 1 : 0;
            corner += p == qRgb(210, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(straight, 50);
    EXPECT_GT(corner, 50);

    QImage image(area->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    dialog->PaintMapArea(dc);
    const QImage before = image.copy();
    dialog->DrawCursorCross(dc);
    // Without this check the last one would also pass if the cross drew nothing at all.
    EXPECT_NE(image, before);
    dialog->DrawCursorCross(dc);
    EXPECT_EQ(image, before);
}
