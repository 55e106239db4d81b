// The test-channels dialog driven as a user drives it: controls by id, the colour, sensor and
// function dialogs and the questions answered by the fakes, timer 2 fired through the timer
// hook, the hints recorded by a view of the document harness, tests written from their byte
// layout and loaded by the document.

#include "dialogs/ui/CDlg_CanaliFisici.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "controls/CXEdit.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXTratto.h"
#include "dialogs/ui/CDlg_ChangeMeasureName.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/sensors/SensorNames.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "support/FakeUiServices.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Dlg = CDlg_CanaliFisici;
using testsupport::FakeUiServices;
using testsupport::FixtureChannel;

// A COLORREF keeps red in the low byte, so this is 0xFF0000. Pure blue reveals a swap of red and
// blue when the drawn pixel is compared with a QColor.
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Gives a channel without samples; Load fills them in. Parameters, gain and offset keep the
// fixture's defaults unless the caller sets them afterwards.
FixtureChannel Channel(const std::string& name, std::int16_t sensorCode, const std::string& unit,
                       std::uint16_t category = 1) {
    FixtureChannel c;
    c.name = name;
    c.sensorCode = sensorCode;
    c.unit = unit;
    c.category = category;
    c.rateCode = 2; // 10 Hz
    return c;
}

class TestChannelsDialog : public ::testing::Test {
protected:
    // The document belongs to the harness. The view is registered before a test is loaded, so
    // hints also holds what loading sends; tests clear it just before the step they check.
    void SetUp() override {
        doc = &h.MakeDocument();
        view = std::make_unique<testsupport::RecordingView>("view", hints);
        doc->AddView(view.get());
    }
    // The order counts: the dialog refers to the document and goes first, then the view is taken
    // off, then the document is destroyed. Left to the member destructors, the dialog and the view
    // would outlive the document.
    void TearDown() override {
        dialog.reset();
        doc->RemoveView(view.get());
        h.DestroyDocument();
    }

    // A test of two laps with the channels after a moving 10 Hz speed, saved in DATA and
    // loaded; the profile's current window then lists every channel's measure.
    CTLX* Load(const std::string& file, std::vector<FixtureChannel> channels,
               std::uint8_t loggerIdFirst = 0x12) {
        testsupport::TlxFixture f;
        f.header.version = 600;
        f.header.fileName = file;
        f.header.loggerIdFirst = loggerIdFirst;
        f.info.testName = file;
        for (std::int16_t n : {1, 2}) {
            testsupport::FixtureLap lap;
            lap.run = 1;
            lap.number = n;
            lap.duration = 60000;
            f.laps.push_back(lap);
        }
        FixtureChannel speed = Channel("Speed", 1, "\t02011", 3);
        // Speed goes in front before the samples are filled, so it gets its values in the same
        // loop as the others.
        channels.insert(channels.begin(), speed);
        for (FixtureChannel& c : channels) {
            // Two laps of 60000 ms at 10 Hz are 1200 steps, and 1201 values cover both ends. Each
            // raw value is 36, which for the speed keeps the car moving throughout.
            c.raw.assign(1201, 36);
        }
        f.channels = std::move(channels);
        testsupport::FixtureRun run;
        run.number = 1;
        f.runs.push_back(run);
        // Runs last on the fixture, once laps, channels and runs are in place, and before the
        // bytes are written.
        testsupport::FillDerivedFields(f);
        const std::string folder = h.folder.Path() + "/DATA";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + file;
        testsupport::SaveTlx(testsupport::WriteTlx(f), path);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(doc->LoadTest(path, Notify::No), 1);
        // The test just loaded is the last one, which matters in tests that load two.
        CTLX* test = doc->GetTest(doc->GetTestCount() - 1);
        IProfile* profile = doc->GetProfile();
        window = profile->OpenWindow(1);
        profile->GetCurrentLayout()->SetCurrentWindow(window);
        std::vector<IMisura*> measures;
        // The vector is thrown away; the call is made for its effect on the window, which has to
        // list the measures before a dialog opens on it.
        profile->GetWindowMeasures(window, measures, true);
        return test;
    }
    // The usual test: engine speed (kind 0, the parameter-1 list), a potentiometer (kind 17,
    // four functions allowed), one accelerometer (kind 10, one function).
    CTLX* LoadUsual(const std::string& file = "usual.tlx") {
        FixtureChannel rpm = Channel("RPM", 0, "rpm");
        // The first parameter is an index into the multiply-factor list: 2 selects "/ 3".
        rpm.params = {2.0F, 12000.0F, 0.0F, 0.0F, 0.0F};
        FixtureChannel pot = Channel("Pot", 17, "mm");
        // The third value, 4000, is the one looked for in field 1037. The fifth belongs to a
        // parameter this kind doesn't use.
        pot.params = {0.0F, 0.0F, 4000.0F, 150.0F, 0.0F};
        pot.gain = 1.5F;
        pot.offset = 2.0F;
        return Load(file, {rpm, pot, Channel("AccLat", 10, "g")});
    }

    IMisura* Measure(const std::string& name) const { return doc->GetProfile()->FindMeasure(name); }
    // An unknown name gives -1 and so a null pointer. Tests that use the result directly rely on
    // the channel being there.
    static CTLXMisura* ChannelOf(CTLX& test, const std::string& name) {
        const int n = test.FindChannelByName(name);
        return n >= 0 ? test.GetChannelList()->GetAt(n) : nullptr;
    }

    // With neither measure nor channel given, the dialog picks its starting point itself, on the
    // first tab.
    Dlg& Open(IMisura* measure = nullptr, CTLXMisura* channel = nullptr) {
        dialog = std::make_unique<Dlg>(*doc, measure, nullptr, channel, nullptr);
        // Takes the place of the modal run of the name dialog: it shows the dialog, types and
        // clicks OK without an event loop that would wait for a user. newName is read when the
        // runner is called, so a test may set it after Open; while it is empty the rename is
        // cancelled.
        dialog->SetNameDialogRunner([this](CDlg_ChangeMeasureName& d) {
            if (newName.empty()) {
                return static_cast<int>(IDCANCEL);
            }
            d.show();
            auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(CDlg_ChangeMeasureName::kNameEdit));
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(newName));
            QTest::mouseClick(d.GetDlgItem(IDOK), Qt::LeftButton);
            return d.result();
        });
        dialog->show();
        // The clicks are aimed by geometry, which is reliable once the window has been laid out
        // and exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // A missing id and a wrong widget type both give null. The failure is noted with its id, but
    // the pointer is still returned.
    template <typename W> W* Item(int id) const {
        auto* w = qobject_cast<W*>(dialog->GetDlgItem(id));
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    // Handles line edits and labels; the control must be one of the two.
    QString TextOf(int id) const {
        QWidget* w = dialog->GetDlgItem(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text();
        }
        return qobject_cast<QLabel*>(w)->text();
    }
    // Sends keys and doesn't call setText, because Qt emits textEdited for the user's typing but
    // not for setText. The selection makes the new text replace the old, and a disabled field
    // ignores the keys.
    void Type(int id, const QString& text) {
        auto* edit = Item<QLineEdit>(id);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Press(int id) {
        auto* button = Item<QAbstractButton>(id);
        if (button->isVisible()) {
            // A QCheckBox reacts on its indicator and text, not on the empty space to the right,
            // so the click goes near the left edge. Push buttons accept it there too.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        } else {
            // A hidden button can't get a mouse event; click() still fires it as long as it is
            // enabled.
            button->click();
        }
    }
    void Select(const std::string& name) {
        auto* list = Item<QListWidget>(Dlg::kChannelList);
        const auto found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
        // The match respects case, so "Speed" and "speed" are different rows. A failed ASSERT
        // leaves this helper but not the calling test.
        ASSERT_EQ(found.size(), 1) << name;
        const QRect r = list->visualItemRect(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        auto* list = Item<QListWidget>(Dlg::kChannelList);
        for (int r = 0; r < list->count(); ++r) {
            texts.push_back(list->item(r)->text().toStdString());
        }
        return texts;
    }
    // Column 1 holds the colours. The cell's rectangle is in the list's coordinates, while the
    // click goes to the viewport, hence the mapping.
    void ClickColourCell(int row, Qt::MouseButton button = Qt::LeftButton) {
        CXListCtrl* list = dialog->GetGraphicObjectList();
        CRect r;
        ASSERT_TRUE(list->GetSubItemRect(row, 1, LVIR_BOUNDS, r));
        const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(list->viewport(), button, {}, list->viewport()->mapFrom(list, centre));
    }
    // Takes the hints without their payloads, which may point to records that last no longer than
    // the broadcast.
    std::vector<ViewHint> HintsReceived() const {
        std::vector<ViewHint> out;
        for (const testsupport::SReceivedHint& r : hints) {
            out.push_back(r.hint);
        }
        return out;
    }

    // Declared first and so destroyed last: the harness holds the document that the dialog and the
    // view use.
    testsupport::DocumentHarness h;
    FakeUiServices ui;
    CAnalyzerDoc* doc = nullptr;
    std::vector<testsupport::SReceivedHint> hints;
    std::unique_ptr<testsupport::RecordingView> view;
    // Set by each Load to the profile's current window.
    IFinestra* window = nullptr;
    std::unique_ptr<Dlg> dialog;
    // While empty, the rename dialog answers Cancel.
    std::string newName;
};

TEST_F(TestChannelsDialog, ListsTheWindowsChannelsLeavingOutTheSpeedsOfLogger41) {
    struct Case {
        const char* name;
        std::uint8_t loggerIdFirst;
        std::vector<std::string> listed;
    };
    // For logger 41, "Speed" and the measures with keys 95 and 97 are left out, while lower-case
    // "speed" stays: the name is compared with its case. Another logger keeps all five.
    const Case cases[] = {
        {"logger 41", 0x41, {"speed", "RPM"}},
        {"logger 12", 0x12, {"Speed", "speed", "GPS", "Pace", "RPM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureChannel gps = Channel("GPS", 3001, "km/h");
        FixtureChannel pace = Channel("Pace", 1, "km/h");
        CTLX* test = Load(std::string(c.name) + ".tlx",
                          {Channel("speed", 1, "km/h"), gps, pace, Channel("RPM", 0, "rpm")},
                          c.loggerIdFirst);
        // The keys are added after loading, since the measures come into being with the load, and
        // before Open, which builds the list.
        Measure("GPS")->AddKey(SChiaveBase{95, 0});
        Measure("Pace")->AddKey(SChiaveBase{97, 0});
        // A measure of the window whose name no channel of the test has.
        doc->GetProfile()->AddMeasure("Elsewhere", SChiaveBase{0, 0}, 0.0F, 10.0F, 2, false, 0.0F,
                                      false, 0.0F, "V", false);
        // Asked again after the extra measure was added, as Load did for the channels' own.
        std::vector<IMisura*> measures;
        doc->GetProfile()->GetWindowMeasures(window, measures, true);
        Open(Measure("RPM"), ChannelOf(*test, "RPM"));
        std::vector<std::string> listed = ListTexts();
        // Only the channels of this test, whatever else the profile holds.
        std::vector<std::string> expected = c.listed;
        // Both sides are sorted, so this test says nothing about the order of the rows.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(Item<QListWidget>(Dlg::kChannelList)->currentItem()->text(), "RPM");
        // The dialog works on the test's channels, so it must be gone before the test is unloaded.
        dialog.reset();
        ASSERT_TRUE(doc->UnloadTest(test));
    }
}

TEST_F(TestChannelsDialog, GetSpeedUnitTextKnowsTheFiveSpeedCodes) {
    struct Case {
        const char* code;
        bool speed;
        const char* text;
    };
    // The sixth code has the same form but isn't a speed unit, and the plain text "km/h" isn't a
    // code, so both answer false.
    const Case cases[] = {
        {"\t02011", true, "km/h"},   {"\t02021", true, "mph"},   {"\t02041", true, "m/s"},
        {"\t02071", true, "min/km"}, {"\t02081", true, "m/min"}, {"\t02031", false, ""},
        {"km/h", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts non-empty to show that a false answer also clears the text.
        std::string text = "x";
        EXPECT_EQ(Dlg::GetSpeedUnitText(c.code, text), c.speed);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(TestChannelsDialog, LoadingShowsTheChannelsParametersSensorAndLaps) {
    CTLX* test = LoadUsual();
    Open(Measure("Pot"), ChannelOf(*test, "Pot"));
    // Filling the fields from the channel must not count as an edit, or the dialog would open with
    // its list locked.
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_EQ(TextOf(Dlg::kName), "Pot");
    EXPECT_EQ(TextOf(Dlg::kUnit), "mm");
    EXPECT_EQ(TextOf(Dlg::kRate), "10");
    EXPECT_EQ(TextOf(Dlg::kSensorUsed), "17") << "no language text: the kind as a number";
    EXPECT_EQ(TextOf(Dlg::kGain), "1.5");
    EXPECT_EQ(TextOf(Dlg::kOffset), "2");
    // Kind 17: four used parameters, the third "X (1)".
    EXPECT_EQ(Item<QLabel>(1080)->text(), "X (1)");
    EXPECT_TRUE(Item<QLabel>(1080)->isEnabled());
    EXPECT_TRUE(Item<CXEdit>(1037)->isEnabled());
    EXPECT_EQ(Item<CXEdit>(1037)->text(), "4000");
    EXPECT_FALSE(Item<CXEdit>(1039)->isEnabled()) << "parameter 5 is not used";
    // The first parameter has two controls, an edit and a list, of which one is visible. The
    // potentiometer uses the edit and the engine speed below uses the list.
    EXPECT_TRUE(Item<CXEdit>(Dlg::kParam1)->isVisible());
    EXPECT_FALSE(Item<QComboBox>(Dlg::kParam1List)->isVisible());
    EXPECT_FALSE(Item<QWidget>(Dlg::kDecimalsGroup)->isVisible());
    EXPECT_FALSE(Item<QPushButton>(Dlg::kSwitchAcc)->isVisible()) << "one accelerometer";
    // One row per shown lap after "All shown laps", in the measure's colour for it.
    CXListCtrl* objects = dialog->GetGraphicObjectList();
    // Row 0 stands for all laps, so segment s is in row s + 1 in the loop below.
    ASSERT_EQ(objects->GetItemCount(), doc->GetSegmentCount() + 1);
    EXPECT_EQ(objects->GetItemText(0, 0).toStdString(), "All shown laps");
    for (int s = 0; s < doc->GetSegmentCount(); ++s) {
        CTLXTratto* segment = doc->GetSegment(s);
        EXPECT_EQ(objects->GetItemText(s + 1, 0).toStdString(), segment->GetLongLabel());
        EXPECT_EQ(objects->GetCellBackColour(s + 1, 1),
                  Measure("Pot")->GetColour(segment->GetId()));
    }
    // Kind 0: the multiply-factor list on the stored index, in the edit's place.
    Select("RPM");
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_EQ(dialog->GetCurrentChannel(), ChannelOf(*test, "RPM"));
    auto* factors = Item<QComboBox>(Dlg::kParam1List);
    EXPECT_TRUE(factors->isVisible());
    EXPECT_FALSE(Item<CXEdit>(Dlg::kParam1)->isVisible());
    EXPECT_EQ(factors->currentText(), "/ 3");
    EXPECT_EQ(factors->count(), 7);
    EXPECT_EQ(Item<QLabel>(Dlg::kParam1Label)->text(), "Number of pulses per engine revolution");
    // A speed channel's coded unit: its speed unit, and the field disabled.
    EXPECT_TRUE(Item<QLineEdit>(Dlg::kUnit)->isEnabled()) << "rpm is a plain unit";
    Select("Speed");
    // The channel stores the coded unit "\t02011"; the dialog shows the readable text and locks
    // the field, so the code can't be overwritten with typed text.
    EXPECT_EQ(dialog->GetUnitText(), "km/h");
    EXPECT_EQ(TextOf(Dlg::kUnit), "km/h");
    EXPECT_FALSE(Item<QLineEdit>(Dlg::kUnit)->isEnabled());
    EXPECT_TRUE(Item<QLineEdit>(Dlg::kUnit)->isReadOnly());
}

TEST_F(TestChannelsDialog, SwitchAccOnlyWithTwoAccelerometers) {
    // Kinds 10 and 79 both count as accelerometers, and the button needs two of them in the test.
    CTLX* test = Load("two.tlx", {Channel("AccLat", 10, "g"), Channel("AccLon", 79, "g")});
    Open(Measure("AccLat"), ChannelOf(*test, "AccLat"));
    EXPECT_TRUE(Item<QPushButton>(Dlg::kSwitchAcc)->isVisible());
    // The answers are used in order: the first press is refused, the second accepted.
    ui.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    Press(Dlg::kSwitchAcc);
    EXPECT_EQ(ChannelOf(*test, "AccLat")->GetSensorTypeCode(), 10) << "No swaps nothing";
    Press(Dlg::kSwitchAcc);
    // The swap is written to both channels at once, without Apply. The dialog then loads the
    // channel again, so it shows 79 and isn't modified.
    EXPECT_EQ(ChannelOf(*test, "AccLat")->GetSensorTypeCode(), 79);
    EXPECT_EQ(ChannelOf(*test, "AccLon")->GetSensorTypeCode(), 10);
    ASSERT_EQ(ui.messages.size(), 2U);
    EXPECT_EQ(ui.messages[0].text, "Do you want to switch accelerometers one each other?");
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(TextOf(Dlg::kSensorUsed), "79") << "loaded again";
    EXPECT_FALSE(dialog->IsModified());

    // The dialog is closed before its test is unloaded; the next part opens on a test with one
    // accelerometer.
    dialog.reset();
    ASSERT_TRUE(doc->UnloadTest(test));
    CTLX* one = LoadUsual("one.tlx");
    Open(Measure("AccLat"), ChannelOf(*one, "AccLat"));
    EXPECT_FALSE(Item<QPushButton>(Dlg::kSwitchAcc)->isVisible());
    ui.messages.clear();
    // Press falls back to click() for the hidden button. The handler checks the count itself and
    // gives a message with just OK, not the question.
    Press(Dlg::kSwitchAcc); // hidden, yet reached
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "The test doesn't feature two accelerometers");
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
}

TEST_F(TestChannelsDialog, SensorCheckAsksForAnUnknownSensorsFunctionAtLoad) {
    // 335 is known to the sensors database only.
    CTLX* test = Load("mystery.tlx", {Channel("Mystery", 555, "V"), Channel("Pot", 17, "mm"),
                                      Channel("AccLat", 10, "g"), Channel("Volts", 335, "V")});
    // Set before Open, because the question is asked while the dialog loads its first channel. The
    // answer is function 19 at position 0.
    ui.functionAnswers = {FakeUiServices::SFunctionAnswer{19, 0}};
    Open(Measure("Mystery"), ChannelOf(*test, "Mystery"));
    ASSERT_EQ(ui.functionRequests.size(), 1U);
    EXPECT_EQ(ui.functionRequests[0].title, "Test channelsSelect Function-Position");
    const platform::sensors::SSelectFunctionRequest& asked = ui.functionRequests[0].request;
    ASSERT_EQ(asked.sensors.size(), 1U) << "an undecoded sensor goes into the second vector";
    EXPECT_TRUE(asked.decodedSensors.empty());
    EXPECT_EQ(asked.sensors[0].conversionKind, 555);
    EXPECT_EQ(asked.sensors[0].label, "555");
    EXPECT_TRUE(dialog->IsModified());
    // The answer is treated like an edit made by the user: the item is marked as changed, the list
    // is locked and the channel keeps function 0.
    EXPECT_TRUE(dialog->IsChanged(Dlg::Item::FunctionPosition));
    EXPECT_EQ(TextOf(Dlg::kFunctionName).toStdString(), __SNSR_String_FNC_Name(19));
    EXPECT_EQ(TextOf(Dlg::kPositionName).toStdString(), __SNSR_String_POS_Name(0));
    EXPECT_FALSE(Item<QListWidget>(Dlg::kChannelList)->isEnabled());
    EXPECT_EQ(ChannelOf(*test, "Mystery")->GetSensorFunction(), 0) << "nothing before Apply";

    // Known sensors ask nothing at load; "Modify" follows their choices.
    Press(Dlg::kReject);
    struct Case {
        const char* name;
        bool choices;
    };
    // The button depends on there being a choice: the potentiometer has four functions, the
    // accelerometer one, and the sensor known just to the database isn't opened for a choice here.
    for (const Case c : {Case{"Pot", true}, Case{"AccLat", false}, Case{"Volts", false}}) {
        SCOPED_TRACE(c.name);
        ui.functionRequests.clear();
        Select(c.name);
        EXPECT_TRUE(ui.functionRequests.empty());
        EXPECT_FALSE(dialog->IsModified());
        EXPECT_EQ(Item<QPushButton>(Dlg::kModify)->isEnabled(), c.choices);
    }
    // "Modify" on a known sensor opens the sensor dialog with its allowed functions.
    Select("Pot");
    // The first answer cancels, the second chooses function 6. Both presses must reach the sensor
    // dialog, so two requests are expected.
    ui.sensorDialogAnswers = {std::nullopt, FakeUiServices::SFunctionAnswer{6, 0}};
    Press(Dlg::kModify);
    EXPECT_FALSE(dialog->IsModified()) << "cancelled";
    Press(Dlg::kModify);
    ASSERT_EQ(ui.sensorDialogRequests.size(), 2U);
    // The four functions allowed for kind 17 are passed along, and the sensor goes in as a decoded
    // one, unlike the unknown sensor above.
    EXPECT_EQ(ui.sensorDialogRequests[0].functions, (std::vector<int32_t>{100, 17, 6, 14}));
    EXPECT_EQ(ui.sensorDialogRequests[0].request.request.decodedSensors.size(), 1U);
    EXPECT_TRUE(ui.functionRequests.empty());
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(TextOf(Dlg::kFunctionName).toStdString(), __SNSR_String_FNC_Name(6));
    Press(Dlg::kApply);
    // Apply writes the function to the channel and gives the measure a key with the same function
    // and position. The search allows for other keys beside it.
    EXPECT_EQ(ChannelOf(*test, "Pot")->GetSensorFunction(), 6);
    std::vector<SChiaveBase> keys;
    Measure("Pot")->GetKeys(keys);
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const SChiaveBase& k) {
        return k.m_function == 6 && k.m_position == 0;
    }));
}

TEST_F(TestChannelsDialog, AnEditLocksTheListAndTabsUntilRejected) {
    CTLX* test = LoadUsual();
    Open(Measure("Pot"), ChannelOf(*test, "Pot"));
    // The list pointer stays valid through the test, as the same dialog is used to the end.
    auto* list = Item<QListWidget>(Dlg::kChannelList);
    EXPECT_FALSE(Item<QPushButton>(Dlg::kApply)->isEnabled());
    EXPECT_FALSE(Item<QPushButton>(Dlg::kReject)->isEnabled());
    // Selecting another channel is no edit.
    Select("RPM");
    Select("Pot");
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_TRUE(list->isEnabled());
    // Changes are tracked item by item: the gain is marked, the offset isn't.
    Type(Dlg::kGain, "3.25");
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_TRUE(dialog->IsChanged(Dlg::Item::Gain));
    EXPECT_FALSE(dialog->IsChanged(Dlg::Item::Offset));
    // The list and tabs are locked so that the user can't leave a channel with pending edits;
    // Apply or Reject must come first.
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(dialog->GetTabStrip()->isEnabled());
    EXPECT_TRUE(Item<QPushButton>(Dlg::kApply)->isEnabled());
    EXPECT_TRUE(Item<QPushButton>(Dlg::kReject)->isEnabled());
    // Checking an alarm enables its value.
    EXPECT_FALSE(Item<CXEdit>(Dlg::kAlarmMax)->isEnabled());
    // The current channel can still be edited while the list is locked, and a second item is
    // marked.
    Press(Dlg::kAlarmMaxCheck);
    EXPECT_TRUE(Item<CXEdit>(Dlg::kAlarmMax)->isEnabled());
    EXPECT_TRUE(dialog->IsChanged(Dlg::Item::AlarmChecks));

    // Reject fills the fields from the channel again, so the gain goes from 3.25 back to 1.5 and
    // the alarm box is cleared. The last check shows that the channel was never written.
    Press(Dlg::kReject);
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_EQ(TextOf(Dlg::kGain), "1.5");
    EXPECT_FALSE(Item<QCheckBox>(Dlg::kAlarmMaxCheck)->isChecked());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(dialog->GetTabStrip()->isEnabled());
    EXPECT_FALSE(Item<QPushButton>(Dlg::kApply)->isEnabled());
    EXPECT_FLOAT_EQ(ChannelOf(*test, "Pot")->GetGain(), 1.5F);
}

TEST_F(TestChannelsDialog, ApplyWritesTheChannelAndTheMeasureWithTheirHints) {
    CTLX* test = LoadUsual();
    // Read before the dialog opens, to compare with the file after Apply.
    const std::string bytesBefore = testsupport::ReadFileBytes(test->GetFullPath());
    Open(Measure("RPM"), ChannelOf(*test, "RPM"));
    // Thresholds are kept for each unit, so the same unit text is needed later to read the applied
    // limits.
    const std::string unit = dialog->GetUnitText();
    newName = "Engine";
    Press(Dlg::kRename);
    EXPECT_EQ(TextOf(Dlg::kName), "Engine");
    EXPECT_TRUE(dialog->IsChanged(Dlg::Item::Name));
    // Three of the four values lie outside their limits: 1500 becomes 1000, -600000 becomes
    // -500000 and 2000000 becomes 1000000, while -5 is kept.
    Type(Dlg::kGain, "1500");
    Type(Dlg::kOffset, "-600000");
    Type(Dlg::kPlotMax, "2000000");
    Type(Dlg::kPlotMin, "-5");
    // "All shown laps" takes blue for every lap row.
    ClickColourCell(0);
    // The click just sets a timer; the colour dialog opens when the timer fires. The test fires it
    // itself and so doesn't depend on waiting.
    ASSERT_TRUE(platform::IsTimerSet(dialog.get(), Dlg::kColourTimer));
    ui.colourAnswer = kBlue;
    ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), Dlg::kColourTimer));
    // The row for all laps has no single lap's colour to offer, so the colour dialog starts with
    // white.
    EXPECT_EQ(ui.colourInitials, (std::vector<std::uint32_t>{RGB(255, 255, 255)}));
    CXListCtrl* objects = dialog->GetGraphicObjectList();
    ASSERT_GE(objects->GetItemCount(), 2);
    for (int row = 1; row < objects->GetItemCount(); ++row) {
        EXPECT_EQ(objects->GetCellBackColour(row, 1), kBlue) << row;
    }
    // And so the list draws it.
    CRect cell;
    ASSERT_TRUE(objects->GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
    // Reads the drawn pixel, not the stored colour, so it would notice a cell that keeps the
    // colour but doesn't paint it.
    const QImage drawn = objects->viewport()->grab().toImage();
    const QPoint centre = objects->viewport()->mapFrom(
        objects, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(drawn.pixelColor(centre), QColor(0, 0, 255));
    IMisura* rpm = Measure("RPM");
    // The rename's record is read while the broadcast runs, as the receivers read it.
    SChannelIdChange renamed;
    view->onUpdate = [&](ViewHint hint) {
        if (hint == ViewHint::ChannelIdReplaced) {
            // The payload is a pointer to a record, so the record is copied here while it still
            // exists. The newest hint is the one being delivered. A failed ASSERT leaves just this
            // lambda.
            const auto* change = std::get_if<const SChannelIdChange*>(&hints.back().payload);
            ASSERT_NE(change, nullptr);
            renamed = **change;
        }
    };
    // Drops the hints from loading and opening, so that what remains comes from Apply.
    hints.clear();
    Press(Dlg::kApply);
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    view->onUpdate = nullptr;

    IMisura* engine = Measure("Engine");
    ASSERT_NE(engine, nullptr);
    const auto& active = doc->GetProfile()->GetActiveMeasures();
    // The renamed measure takes the old one's place among the active measures; the old pointer is
    // used from here on just for comparison.
    EXPECT_NE(std::find(active.begin(), active.end(), engine), active.end());
    EXPECT_EQ(std::find(active.begin(), active.end(), rpm), active.end());
    EXPECT_EQ(test->FindChannelByName("RPM"), -1);
    CTLXMisura* channel = ChannelOf(*test, "Engine");
    ASSERT_NE(channel, nullptr);
    // The dialog follows the rename: current measure and selected row are the new one, not the one
    // it was opened with.
    EXPECT_EQ(dialog->GetCurrentMeasure(), engine);
    EXPECT_EQ(Item<QListWidget>(Dlg::kChannelList)->currentItem()->text(), "Engine");
    // Limited, stored and shown limited.
    EXPECT_FLOAT_EQ(channel->GetGain(), 1000.0F);
    EXPECT_FLOAT_EQ(channel->GetOffset(), -500000.0F);
    EXPECT_EQ(TextOf(Dlg::kGain), "1000");
    EXPECT_EQ(TextOf(Dlg::kOffset), "-500000");
    EXPECT_FLOAT_EQ(engine->GetMaxValue(unit), 1000000.0F);
    EXPECT_FLOAT_EQ(engine->GetMinValue(unit), -5.0F);
    EXPECT_EQ(TextOf(Dlg::kPlotMax), "1000000");
    for (int s = 0; s < doc->GetSegmentCount(); ++s) {
        // Colours belong to a lap's id, so the blue chosen once has to be found under each
        // segment.
        EXPECT_EQ(engine->GetColour(doc->GetSegment(s)->GetId()), kBlue) << s;
    }
    // The rename first, carrying both measures; then 20 and 19 (each with the document's own
    // followers).
    std::vector<ViewHint> order;
    for (const testsupport::SReceivedHint& r : hints) {
        // Other hints sent by the document are skipped; what counts is the order of these three.
        // Receivers must learn of the new measure before they handle the hints that follow.
        if (r.hint == ViewHint::ChannelIdReplaced || r.hint == ViewHint::SegmentColoursChanged ||
            r.hint == ViewHint::SettingsApplied) {
            order.push_back(r.hint);
        }
    }
    EXPECT_EQ(renamed.oldMeasure, rpm);
    EXPECT_EQ(renamed.newMeasure, engine);
    EXPECT_EQ(order,
              (std::vector<ViewHint>{ViewHint::ChannelIdReplaced, ViewHint::SegmentColoursChanged,
                                     ViewHint::SettingsApplied}));
    EXPECT_FALSE(dialog->IsModified());
    EXPECT_TRUE(Item<QListWidget>(Dlg::kChannelList)->isEnabled());
    // The test is marked modified; its file waits for the save.
    EXPECT_NE(test->GetModified(), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(test->GetFullPath()), bytesBefore);
}

TEST_F(TestChannelsDialog, ExitAfterEditsChangesNothing) {
    CTLX* test = LoadUsual();
    IMisura* pot = Measure("Pot");
    Open(pot, ChannelOf(*test, "Pot"));
    const std::string unit = dialog->GetUnitText();
    // Taken before the edits, together with the window's measures and the modified mark, for the
    // comparison after leaving.
    const float maxBefore = pot->PeekThresholds(unit).maxValue;
    std::vector<IMisura*> before;
    doc->GetProfile()->GetWindowMeasures(window, before, false);
    const std::int32_t modifiedBefore = test->GetModified();
    // The edits cover both sides: gain and sign belong to the channel, the plot maximum to the
    // measure, and the name to both.
    newName = "Travel";
    Press(Dlg::kRename);
    Type(Dlg::kGain, "7");
    Type(Dlg::kPlotMax, "55");
    Press(Dlg::kReverse);
    // Cleared after the edits, so a hint found later could come just from the exit.
    hints.clear();
    // Leaving works with edits pending, unlike changing the channel or the tab.
    Press(IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    CTLXMisura* channel = ChannelOf(*test, "Pot");
    ASSERT_NE(channel, nullptr);
    EXPECT_FLOAT_EQ(channel->GetGain(), 1.5F);
    EXPECT_FALSE(channel->IsSignInverted());
    EXPECT_FLOAT_EQ(pot->PeekThresholds(unit).maxValue, maxBefore);
    // The new name lived just in the dialog: no measure was made for it.
    EXPECT_EQ(Measure("Travel"), nullptr);
    std::vector<IMisura*> after;
    doc->GetProfile()->GetWindowMeasures(window, after, false);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(hints.empty());
    EXPECT_EQ(test->GetModified(), modifiedBefore);
}

TEST_F(TestChannelsDialog, TheColourDialogLeavesTheDialogModifiedEvenWhenCancelled) {
    CTLX* test = LoadUsual();
    Open(Measure("Pot"), ChannelOf(*test, "Pot"));
    CXListCtrl* objects = dialog->GetGraphicObjectList();
    const COLORREF before = objects->GetCellBackColour(1, 1);
    // The right button works like the left one. Row 1 is a single lap, so the colour dialog starts
    // with that lap's colour and not with white.
    ClickColourCell(1, Qt::RightButton);
    ASSERT_TRUE(platform::IsTimerSet(dialog.get(), Dlg::kColourTimer));
    // No value means that the user cancelled the colour dialog.
    ui.colourAnswer = std::nullopt;
    ASSERT_TRUE(platform::FireTimerForTests(dialog.get(), Dlg::kColourTimer));
    // The timer is stopped when it fires, so one click opens the colour dialog once.
    EXPECT_FALSE(platform::IsTimerSet(dialog.get(), Dlg::kColourTimer));
    EXPECT_EQ(ui.colourInitials, (std::vector<std::uint32_t>{before}));
    EXPECT_EQ(objects->GetCellBackColour(1, 1), before);
    // Opening the colour dialog is enough to mark the dialog as modified, while the lap colours
    // count as changed just when one is chosen.
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_FALSE(dialog->IsChanged(Dlg::Item::LapColours));
    // A click on the name column starts nothing.
    CRect r;
    // Column 0 holds the lap's name; the colour timer belongs to column 1.
    ASSERT_TRUE(objects->GetSubItemRect(1, 0, LVIR_BOUNDS, r));
    QTest::mouseClick(objects->viewport(), Qt::LeftButton, {},
                      objects->viewport()->mapFrom(objects, QPoint(r.left + 5, r.top + 3)));
    EXPECT_FALSE(platform::IsTimerSet(dialog.get(), Dlg::kColourTimer));
}

TEST_F(TestChannelsDialog, AnUnreadableNumberKeepsThePreviousValue) {
    CTLX* test = LoadUsual();
    Open(Measure("Pot"), ChannelOf(*test, "Pot"));
    // A lone minus can be typed, being the start of a negative number, but it has no value.
    Type(Dlg::kOffset, "-");
    Press(Dlg::kApply);
    // Apply keeps the stored offset of 2 and writes it back into the field in place of the minus.
    EXPECT_FLOAT_EQ(ChannelOf(*test, "Pot")->GetOffset(), 2.0F);
    EXPECT_EQ(TextOf(Dlg::kOffset), "2");
}

TEST_F(TestChannelsDialog, AMeasureWithoutARecordForTheUnitShowsTheDefaults) {
    CTLX* test = LoadUsual();
    // The channel's unit changes after the load registered its measure for "mm".
    CTLXMisura* pot = ChannelOf(*test, "Pot");
    // The channel now asks for "km/h", while its measure has thresholds recorded for "mm".
    ASSERT_EQ(pot->SetUnitByName("km/h"), "km/h");
    Open(Measure("Pot"), pot);
    EXPECT_EQ(dialog->GetUnitText(), "km/h");
    // The threshold getters' defaults for a unit without a record.
    EXPECT_EQ(TextOf(Dlg::kPlotMax), "111");
    EXPECT_EQ(TextOf(Dlg::kPlotMin), "0");
    EXPECT_EQ(TextOf(Dlg::kAlarmMax), "111");
    EXPECT_EQ(TextOf(Dlg::kAlarmMin), "0");
}

// --- Through the document ------------------------------------------------------------------

TEST_F(TestChannelsDialog, TheCommandRunsTheDialogWithTheToggleBlockedAndSends26AfterIt) {
    h.host.testChannelsAnswer = true;
    // The command reports itself as handled even without a test, but the dialog isn't run.
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kModifyTestChannels));
    EXPECT_TRUE(h.host.testChannelsRuns.empty()) << "no test loaded";

    CTLX* test = LoadUsual();
    CTLX* second = LoadUsual("second.tlx");
    // The host's callback runs the real dialog in place of its modal run, so the document meets
    // the same calls as in the program. The answer tells the document whether OK was pressed.
    h.host.onTestChannels = [&](ITestChannelsDocument& d, IMisura* m, IFinestra* w, CTLXMisura* c) {
        dialog = std::make_unique<Dlg>(d, m, w, c, nullptr);
        dialog->show();
        EXPECT_EQ(dialog->GetCurrentTest(), test) << "the first tab";
        Type(Dlg::kGain, "2");
        // Cleared after the typing, so the received hints are those of OK and what the document
        // adds after it.
        hints.clear();
        Press(IDOK);
        return dialog->result() == IDOK;
    };
    EXPECT_TRUE(doc->RunDocumentCommand(cmd::kModifyTestChannels));
    ASSERT_EQ(h.host.testChannelsRuns.size(), 1U);
    // The command names no measure and no channel; the choice of the first test is made in the
    // dialog.
    EXPECT_EQ(h.host.testChannelsRuns[0].measure, nullptr);
    EXPECT_EQ(h.host.testChannelsRuns[0].channel, nullptr);
    // The bar toggle is blocked while the dialog runs and enabled again once the command has
    // returned.
    EXPECT_TRUE(h.host.testChannelsRuns[0].toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);
    const std::vector<ViewHint> received = HintsReceived();
    ASSERT_FALSE(received.empty());
    // The document sends this hint itself after the dialog has closed, so it comes after the hints
    // the dialog sent for its changes.
    EXPECT_EQ(received.back(), ViewHint::ChannelAttributesChanged);
    // After the dialog's own hints, once, and nothing follows it (the plain broadcast adds
    // no delta-curve hint).
    const auto settings = std::find(received.begin(), received.end(), ViewHint::SettingsApplied);
    EXPECT_NE(settings, received.end());
    EXPECT_EQ(std::count(received.begin(), received.end(), ViewHint::ChannelAttributesChanged), 1);

    // The measures list: a measure alone opens on the first loaded test with its channel.
    h.host.onTestChannels = nullptr;
    h.host.testChannelsAnswer = false;
    hints.clear();
    doc->EditTestChannels(Measure("AccLat"), nullptr, nullptr);
    ASSERT_EQ(h.host.testChannelsRuns.size(), 2U);
    EXPECT_EQ(h.host.testChannelsRuns[1].channel, ChannelOf(*test, "AccLat"));
    EXPECT_TRUE(HintsReceived().empty()) << "E&xit sends nothing";
    // A channel that is given is passed on as it is, even from the second test, and isn't replaced
    // with the first test's.
    CTLXMisura* theirs = ChannelOf(*second, "Pot");
    doc->EditTestChannels(Measure("Pot"), nullptr, theirs);
    EXPECT_EQ(h.host.testChannelsRuns[2].channel, theirs);
}

TEST_F(TestChannelsDialog, OpensOnTheGivenChannelsTestAndTabsFollowTheMeasure) {
    LoadUsual();
    // Both tests have a "Pot", while "Lambda" exists just in the second, so the dialog has to take
    // the test from the channel it is given.
    CTLX* second = Load("other.tlx", {Channel("Pot", 17, "mm"), Channel("Lambda", 12, "l")});
    Open(Measure("Lambda"), ChannelOf(*second, "Lambda"));
    EXPECT_EQ(dialog->GetCurrentTest(), second);
    // Tabs are in the order of loading, so the second test is tab 1.
    EXPECT_EQ(dialog->GetTabStrip()->GetCurSel(), 1);
    // Changes to a measure that the first test has too, without which the tab change could not
    // keep it.
    Select("Pot");
    // Back to the first test: the measure has a channel there.
    CRect r;
    ASSERT_TRUE(dialog->GetTabStrip()->GetItemRect(0, &r));
    QTest::mouseClick(dialog->GetTabStrip(), Qt::LeftButton, {},
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(dialog->GetCurrentTest(), doc->GetTest(0));
    // The measure stays the same across the tabs, while the channel is now the first test's own.
    EXPECT_EQ(dialog->GetCurrentMeasure(), Measure("Pot"));
    EXPECT_EQ(dialog->GetCurrentChannel(), ChannelOf(*doc->GetTest(0), "Pot"));
    EXPECT_EQ(Item<QListWidget>(Dlg::kChannelList)->currentItem()->text(), "Pot");
}

} // namespace
