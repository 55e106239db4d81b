// The per-test page: its values come from the test's settings file, else from the view's
// settings object; they are read as soon as the page has its test, without a window, kept when
// the dialog goes, and written back to the file as the page writes it.

#include "settings/ui/CDialogBasePreferencesTLX.h"

#include "base/IMarkup.h"
#include "base/TypedNumber.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "platform/ui/CDialog.h"
#include "profile/CProfile.h"
#include "profile/IMisura.h"
#include "settings/ChannelTestFixture.h"
#include "settings/SettingsPath.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks a settings page base class through a small page derived from it, over a real profile and
// an opened test with five channels. The derived page moves three values between its members, its
// controls, the view's settings object and a file beside the test. Giving the page its test
// triggers a load, so a test that wants a file read must write it before it makes the page.
// Storing goes the other way: controls if there is a window, then the settings object, then the
// file.
constexpr int kFirstCombo = 3101;
constexpr int kSecondCombo = 3102;
constexpr int kGainEdit = 3103;

// Turns each request into a line of text in calls, so order and arguments could be compared as
// strings. There is no document behind it, so a page using this owner has to manage without one.
class RecordingOwner : public ISettingsPageOwner {
public:
    void SetReopenAfterSettings(bool reopen) override {
        calls.push_back(reopen ? "Reopen 1" : "Reopen 0");
    }
    void ApplySettingsToAllTests(int code) override {
        calls.push_back("ApplyToAll " + std::to_string(code));
    }
    ISettingsDocument* GetDocument() const override { return nullptr; }
    std::vector<std::string> calls;
};

// What the view's settings object holds for the page.
struct SViewSettings {
    IMisura* first = nullptr;
    IMisura* second = nullptr;
    double gain = 1.0;
};

// A page with two channel choices and one number, as the analysis pages keep them.
class CChannelPage : public CDialogBasePreferencesTLX {
public:
    // The settings object is held by reference, so it must outlive the page, and pages made over
    // the same one see each other's stored values.
    CChannelPage(IProfile& profile, ISettingsPageOwner& owner, SViewSettings& settings)
        : CDialogBasePreferencesTLX(profile, 901, "Channels", owner), m_settings(settings) {}

    // Runs when SetTest hands over the test, and again whenever a test calls it. The file wins
    // over the settings object as soon as it exists, even if it turns out unreadable.
    void LoadValues() override {
        // The result of the read is dropped on purpose of the fallback order: a file that fails to
        // read leaves the members as they were and does not bring in the settings object. The
        // other branch is for a page with no file at all.
        if (HasStatusFile()) {
            (void)ReadStatusFile();
        } else {
            first.measure = m_settings.first;
            // The settings object knows a measure but no channel position, so -1, which is no row
            // of the list, leaves the measure to settle the channel. Measure "Water" ends as
            // channel "Water".
            ResolveChannel(-1, first.measure, first.channel);
            second.measure = m_settings.second;
            ResolveChannel(-1, second.measure, second.channel);
            gain = m_settings.gain;
        }
        // Reached after both branches and harmless without a window, so one LoadValues serves a
        // page before and after its controls exist.
        ShowValues(first, second, gain);
    }
    // The result speaks for the file only. The members and the settings object have taken the new
    // values by then, even if the write fails.
    bool StoreValues() override {
        // Without a window there are no controls to ask, and the members already are the values to
        // store.
        if (HasWindow()) {
            first = ChoiceOf(kFirstCombo);
            second = ChoiceOf(kSecondCombo);
            (void)base::ReadTypedDouble(Item<QLineEdit>(kGainEdit)->text().toStdString(), gain);
        }
        // Done before the file is written, so the view's object is up to date also for a page that
        // has no file.
        m_settings.first = first.measure;
        m_settings.second = second.measure;
        m_settings.gain = gain;
        return WriteStatusFile();
    }
    // Two empty choices and 1.0 go to the controls and not to the members, so the kept values
    // change only if StoreValues follows. An empty choice matches no channel and therefore shows
    // row 0.
    void ResetDefaults() override {
        ++resets;
        ShowValues({}, {}, 1.0);
    }
    // The elements are searched forward from the last one found, so these reads must keep the
    // order in which WriteSettings writes. A pair read too late finds nothing and falls back.
    bool ReadSettings(IMarkup& markup) override {
        ReadChannelChoice(markup, "FirstMeasure", "FirstIndex", first);
        ReadChannelChoice(markup, "SecondMeasure", "SecondIndex", second);
        // 1.0 stands in when the element is missing, lies behind the reading position or holds no
        // finite number such as "nan".
        gain = ReadNumber(markup, "Gain", 1.0);
        return true;
    }
    // Any element added here needs its read at the same place in ReadSettings, because the reader
    // does not go back.
    bool WriteSettings(IMarkup& markup) override {
        WriteChannelChoice(markup, "FirstMeasure", "FirstIndex", first);
        WriteChannelChoice(markup, "SecondMeasure", "SecondIndex", second);
        return markup.SetChildValue("Gain", gain);
    }

    // The channels' names, then the number, as the members hold them.
    [[nodiscard]] std::string Values() const {
        // A gain of 2.5 comes out as "2.500", so one string comparison covers both choices and the
        // number.
        return Name(first) + "|" + Name(second) + "|" + base::FormatTypedDouble(gain, 3);
    }
    // The same as the controls show them.
    [[nodiscard]] std::string Shown() const {
        // Needs the page window, since the text is taken from the controls themselves. Comparing
        // it with Values tells what was only shown from what was kept.
        return Item<QComboBox>(kFirstCombo)->currentText().toStdString() + "|" +
               Item<QComboBox>(kSecondCombo)->currentText().toStdString() + "|" +
               Item<QLineEdit>(kGainEdit)->text().toStdString();
    }

    // A choice points to a measure found in the profile and a channel of the test, so both must
    // live as long as the page uses it.
    SChannelChoice first;
    SChannelChoice second;
    double gain = 1.0;
    // Tells a press of the reset button from none, which the values alone could not show while the
    // controls already hold the defaults.
    int resets = 0;

protected:
    // The test must be set before the window is built, because the combo rows come from its
    // channel list.
    void BuildControls(QWidget* window) override {
        auto* layout = new QVBoxLayout(window);
        for (int id : {kFirstCombo, kSecondCombo}) {
            auto* combo = CDialog::WithId(new QComboBox(window), id);
            const CTLXMisuraList* channels = GetTest()->GetChannelList();
            // Rows are added in list order, so row c is channel c. ShowValues and ChoiceOf both
            // count on that.
            for (int c = 0; c < channels->GetCount(); ++c) {
                combo->addItem(QString::fromStdString(channels->GetAt(c)->GetName()));
            }
            layout->addWidget(combo);
        }
        layout->addWidget(CDialog::WithId(new QLineEdit(window), kGainEdit));
        // No connection is made here: the base page recognises the button by this id and answers
        // its click with ResetDefaults.
        layout->addWidget(
            CDialog::WithId(new QPushButton("Reset Default", window), kResetDefaultButton));
    }

private:
    static std::string Name(const SChannelChoice& choice) {
        return choice.channel == nullptr ? "none" : choice.channel->GetName();
    }
    // Takes the values as arguments, so that ResetDefaults can show something other than what the
    // members hold.
    void ShowValues(const SChannelChoice& a, const SChannelChoice& b, double number) {
        if (!HasWindow()) {
            return;
        }
        const int count = GetTest()->GetChannelList()->GetCount();
        // Compares the channel pointers, not names. A null or foreign channel matches nothing and
        // gives row 0, which is how the defaults come to read "RPM|RPM|1.000".
        const auto index = [&](const SChannelChoice& c) {
            for (int i = 0; i < count; ++i) {
                if (GetTest()->GetChannelList()->GetAt(i) == c.channel) {
                    return i;
                }
            }
            return 0;
        };
        Item<QComboBox>(kFirstCombo)->setCurrentIndex(index(a));
        Item<QComboBox>(kSecondCombo)->setCurrentIndex(index(b));
        Item<QLineEdit>(kGainEdit)->setText(
            QString::fromStdString(base::FormatTypedDouble(number, 3)));
    }
    // Goes from row to channel to measure, the last by the channel's name. The combo must have a
    // current row, since the channel is used straight away.
    SChannelChoice ChoiceOf(int combo) const {
        SChannelChoice choice;
        choice.channel = GetTest()->GetChannelList()->GetAt(Item<QComboBox>(combo)->currentIndex());
        choice.measure = GetProfile().FindMeasure(choice.channel->GetName());
        return choice;
    }

    SViewSettings& m_settings;
};

// A dialog with a default OK button holding one page window.
class CPageDialog : public CDialog {
public:
    // The page window becomes a child of the dialog and is destroyed with it, while the page
    // object belongs to the caller and stays.
    explicit CPageDialog(CSettingsPage& page) : CDialog(800, nullptr) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(page.CreatePageWindow(this));
        page.GetPageWindow()->show();
        auto* ok = WithId(new QPushButton("OK", this), IDOK);
        // Enter that an edit lets through would press this button, which is what the key test has
        // to rule out.
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] {
            // Counted before OnOK, so the press is on record whatever closing the dialog does.
            ++okPresses;
            OnOK();
        });
    }
    int okPresses = 0;
};

// Runs action once the dialog is the active window (focus moves only there); a dialog that
// never becomes active is ended with -1.
void WhenActive(CDialog* dialog, std::function<void()> action) {
    // The dialog owns the timer, so it cannot fire after the dialog is gone. It ticks only while
    // events are processed, hence the call has to come before DoModal.
    auto* timer = new QTimer(dialog);
    timer->setInterval(5);
    // The counter must survive this function and be common to all copies of the lambda, which a
    // captured int would not be.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, dialog, [timer, dialog, action, waited] {
        if (dialog->isVisible() && dialog->isActiveWindow()) {
            // Stopped before the action runs, so that events handled inside the action cannot
            // start it a second time.
            timer->stop();
            action();
        } else if (++*waited > 400) {
            timer->stop();
            dialog->EndDialog(-1);
        }
    });
    timer->start();
}

// Each test gets its own folder, profile and opened test, so files written by one are not seen by
// another.
class PerTestPage : public testing::Test {
protected:
    PerTestPage() : m_profile(nullptr, nullptr) {
        m_opened =
            settingstest::OpenChannelTest(settingstest::FiveChannels(), m_dir.File("Run 3.tlx"));
        // The names are those of the test's five channels in the same order, so a channel finds
        // its measure by name and index 2 is "Oil" in both.
        for (const char* name : {"RPM", "Water", "Oil", "Free", "Lambda"}) {
            m_profile.AddMeasure(name, {1, 1}, 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F, "u", false);
        }
        // What a page shows as long as it has no file: "Water|Oil|2.500".
        m_settings.first = m_profile.FindMeasure("Water");
        m_settings.second = m_profile.FindMeasure("Oil");
        m_settings.gain = 2.5;
    }

    // SetTest loads at once, so a settings file meant to be read has to exist before this call.
    std::unique_ptr<CChannelPage> MakePage(const std::string& key = "GG") {
        auto page = std::make_unique<CChannelPage>(m_profile, m_owner, m_settings);
        page->SetTest(&m_opened->test, SettingsPath(key));
        return page;
    }
    // The file lies next to "Run 3.tlx" with the key as its extension. Each key thus names a file
    // of its own for the same test.
    [[nodiscard]] std::string SettingsPath(const std::string& key) const {
        return m_dir.File("Run 3." + key);
    }

    // Declared first and so destroyed last, after the opened test whose file lies in this folder.
    testsupport::TempDir m_dir;
    CProfile m_profile;
    RecordingOwner m_owner;
    SViewSettings m_settings;
    std::unique_ptr<settingstest::SChannelTest> m_opened;
};

// The file as the page writes it: by hand from the format (declaration, "Status", one tab per
// level, CR LF).
std::string ExpectedFile(const char* first, int firstIndex, const char* second, int secondIndex,
                         const char* gain, const char* lineEnd = "\r\n") {
    // The gain is passed as text, so a case can also put in something like "nan", and the file's
    // six decimals are checked as written.
    const std::string n = lineEnd;
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + n + "<Status>" + n +
           "\t<FirstMeasure>" + n + "\t\t<MeasureName>" + first + "</MeasureName>" + n +
           "\t</FirstMeasure>" + n + "\t<FirstIndex>" + std::to_string(firstIndex) +
           "</FirstIndex>" + n + "\t<SecondMeasure>" + n + "\t\t<MeasureName>" + second +
           "</MeasureName>" + n + "\t</SecondMeasure>" + n + "\t<SecondIndex>" +
           std::to_string(secondIndex) + "</SecondIndex>" + n + "\t<Gain>" + gain + "</Gain>" + n +
           "</Status>" + n;
}

TEST_F(PerTestPage, ReadsItsValuesWhenItGetsItsTestWithoutAWindow) {
    const auto page = MakePage();
    EXPECT_FALSE(page->HasWindow());
    EXPECT_EQ(page->GetTest(), &m_opened->test);
    EXPECT_EQ(page->GetSettingsPath(), SettingsPath("GG"));
    // No file yet: the view's settings object.
    EXPECT_EQ(page->Values(), "Water|Oil|2.500");
    EXPECT_EQ(page->first.measure, m_profile.FindMeasure("Water"));
    // Loading from the settings object must not leave a file behind; only storing creates one.
    EXPECT_FALSE(std::filesystem::exists(SettingsPath("GG")));
}

TEST_F(PerTestPage, WritesTheFileAsThePageWritesItsElements) {
    const auto page = MakePage();
    // Channel and measure are set as a pair, since without a window StoreValues writes the members
    // as they stand.
    page->first.channel = m_opened->test.GetChannelList()->GetAt(2);
    page->first.measure = m_profile.FindMeasure("Oil");
    page->second.channel = m_opened->test.GetChannelList()->GetAt(4);
    page->second.measure = m_profile.FindMeasure("Lambda");
    // An eighth is exact in binary, so "-0.125000" in the file and "-0.125" in Values involve no
    // rounding.
    page->gain = -0.125;
    ASSERT_TRUE(page->StoreValues());
    EXPECT_EQ(testsupport::ReadBytes(SettingsPath("GG")),
              ExpectedFile("Oil", 2, "Lambda", 4, "-0.125000"));

    // Another page of the same test reads the same choices back.
    m_settings = {};
    // The settings object has just been emptied and would give a gain of 1.0, so these values can
    // only have come from the file.
    const auto again = MakePage();
    EXPECT_EQ(again->Values(), "Oil|Lambda|-0.125");
    EXPECT_EQ(again->first.measure, m_profile.FindMeasure("Oil"));
    EXPECT_EQ(again->second.measure, m_profile.FindMeasure("Lambda"));
}

TEST_F(PerTestPage, ReadsFilesOfEveryLineEndAndOnlyInTheWrittenOrder) {
    struct SCase {
        const char* what;
        std::string text;
        const char* values;
    };
    const std::string swapped =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Status>\r\n"
        "\t<Gain>7.5</Gain>\r\n"
        "\t<SecondMeasure><MeasureName>Lambda</MeasureName></SecondMeasure>\r\n"
        "\t<SecondIndex>4</SecondIndex>\r\n"
        "\t<FirstMeasure><MeasureName>Free</MeasureName></FirstMeasure>\r\n"
        "\t<FirstIndex>3</FirstIndex>\r\n</Status>\r\n";
    // In the swapped text the search for the first pair runs to the end, so the second pair falls
    // back to channel 0, "RPM", and the gain to 1.000. In the last case neither "Elsewhere" nor
    // index 40 of five fits, which gives "RPM" too, while index 4 alone is enough for "Lambda".
    const SCase cases[] = {
        {"CR LF", ExpectedFile("Free", 3, "Water", 1, "4.250000"), "Free|Water|4.250"},
        {"CR CR LF, as the Windows program wrote",
         ExpectedFile("Free", 3, "Water", 1, "4.250000", "\r\r\n"), "Free|Water|4.250"},
        {"LF", ExpectedFile("Free", 3, "Water", 1, "4.250000", "\n"), "Free|Water|4.250"},
        // Read forward: the second pair and the number come before what precedes them.
        {"out of order", swapped, "Free|RPM|1.000"},
        {"a number that is not finite", ExpectedFile("Free", 3, "Water", 1, "nan"),
         "Free|Water|1.000"},
        {"a measure gone from the test, an index outside it",
         ExpectedFile("Elsewhere", 40, "", 4, "0.5"), "RPM|Lambda|0.500"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteBytes(SettingsPath("Engine"), c.text);
        // A new page for each case, so no value is carried over from the file before.
        EXPECT_EQ(MakePage("Engine")->Values(), c.values);
    }
}

TEST_F(PerTestPage, AFileThatDoesNotReadKeepsThePagesValues) {
    const auto page = MakePage("Carb");
    // A value that neither the file texts (3) nor the settings object (2.5) contain, so 9.000
    // afterwards proves that the members were left alone.
    page->gain = 9.0;
    for (const char* text : {"<Status><Gain>3</Gain>", "", "<?xml version=\"1.0\"?>\r\n"}) {
        SCOPED_TRACE(text);
        testsupport::WriteBytes(SettingsPath("Carb"), text);
        // The load done by SetTest came before the file existed, so it has to be asked for again.
        page->LoadValues();
        EXPECT_EQ(page->Values(), "Water|Oil|9.000");
    }
    // A folder where the file would be: the settings object's values.
    std::filesystem::remove(SettingsPath("Carb"));
    // A folder does not count as a settings file, so the load takes the settings object and 9.0
    // gives way to 2.5.
    std::filesystem::create_directory(SettingsPath("Carb"));
    page->LoadValues();
    EXPECT_EQ(page->Values(), "Water|Oil|2.500");
}

TEST_F(PerTestPage, ATestPathTooShortGivesNoFile) {
    // Starts with text in it, so the test does not pass merely because the string was empty from
    // the beginning.
    std::string path = "left over";
    (void)settings::MakeSettingsPath(path, "GG", "abc");
    auto page = std::make_unique<CChannelPage>(m_profile, m_owner, m_settings);
    page->SetTest(&m_opened->test, path);
    EXPECT_FALSE(page->HasStatusFile());
    EXPECT_EQ(page->Values(), "Water|Oil|2.500");
    page->gain = 3.0;
    EXPECT_TRUE(page->StoreValues()); // nothing to write is no failure
    // The settings object is still filled when there is no file to write.
    EXPECT_EQ(m_settings.gain, 3.0);
    EXPECT_FALSE(std::filesystem::exists(".GG"));
}

TEST_F(PerTestPage, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    const auto page = MakePage();
    ASSERT_TRUE(page->StoreValues());
    const std::string before = testsupport::ReadBytes(SettingsPath("GG"));

    auto blocked = std::make_unique<CChannelPage>(m_profile, m_owner, m_settings);
    // A plain file takes the place of the folder in the next path, so writing below it fails
    // whatever rights the user has.
    testsupport::WriteBytes(m_dir.File("blocker"), "x");
    blocked->SetTest(&m_opened->test, m_dir.File("blocker/Run 3.GG"));
    EXPECT_FALSE(blocked->StoreValues());
    EXPECT_EQ(testsupport::ReadBytes(SettingsPath("GG")), before);
}

TEST_F(PerTestPage, TheWindowShowsTheValuesAndTheyOutliveIt) {
    const auto page = MakePage();
    {
        // The inner scope destroys the dialog, and the page window with it, before the kept values
        // are looked at.
        CPageDialog dialog(*page);
        EXPECT_EQ(page->Shown(), "Water|Oil|2.500");
        // Filling the controls from code must not count as a change by the user.
        EXPECT_EQ(page->GetModified(), 0);
        page->Item<QComboBox>(kFirstCombo)->setCurrentIndex(4);
        // The number is read as far as it goes: "12.5abc" gives 12.5, shown as "12.500" later.
        page->Item<QLineEdit>(kGainEdit)->setText("12.5abc");
        ASSERT_TRUE(page->StoreValues());
    }
    EXPECT_FALSE(page->HasWindow());
    EXPECT_EQ(page->Values(), "Lambda|Oil|12.500");
    EXPECT_EQ(m_settings.gain, 12.5);
    CPageDialog second(*page);
    EXPECT_EQ(page->Shown(), "Lambda|Oil|12.500");

    // The page's reset button puts the defaults into the controls only.
    second.show();
    QTest::mouseClick(page->GetDlgItem(CSettingsPage::kResetDefaultButton), Qt::LeftButton);
    EXPECT_EQ(page->resets, 1);
    EXPECT_EQ(page->Shown(), "RPM|RPM|1.000");
    EXPECT_EQ(page->Values(), "Lambda|Oil|12.500");
}

TEST_F(PerTestPage, EnterAndEscapeInAnEditLeaveTheDialogOpenAndItsDefaultButtonUnpressed) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        const auto page = MakePage();
        CPageDialog dialog(*page);
        bool stillOpen = false;
        // Set up before DoModal, which does not return until the dialog ends; the keys are sent
        // from inside its event loop.
        WhenActive(&dialog, [&] {
            QWidget* edit = page->GetDlgItem(kGainEdit);
            edit->setFocus();
            QTest::keyClick(edit, key);
            QTest::keyClick(edit, key);
            // Has to be taken before EndDialog, since afterwards the dialog is closed in any case.
            stillOpen = dialog.isVisible();
            QTest::keyClick(edit, Qt::Key_A); // no modifier left behind for the next test
            // 5 is neither IDOK, IDCANCEL nor the -1 of WhenActive, so DoModal returning it proves
            // that the action ran to its end.
            dialog.EndDialog(5);
        });
        EXPECT_EQ(dialog.DoModal(), 5);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(dialog.okPresses, 0);
        // The reset button is a push button in the same dialog, so an Enter let through by the
        // edit could press that one instead of OK.
        EXPECT_EQ(page->resets, 0);
    }
}

} // namespace
