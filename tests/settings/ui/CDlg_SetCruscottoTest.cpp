// The dashboard settings dialog over a real settings object of a profile made in memory and a
// real document: the lists offer the view's measures and select what the getters answer, each
// group follows its "Enable" check, Apply stores in its order and tells the views once, a
// threshold that is not a number is said so and kept, Exit stores nothing.

#include "settings/ui/CDlg_SetCruscotto.h"

#include "controls/CXEdit.h"
#include "profile/CProfile.h"
#include "profile/CSalvaDatiCruscotto.h"
#include "profile/IMisura.h"
#include "support/FakeUiServices.h"
#include "support/ProfileSettingsMarkup.h"
#include "support/app/DocumentHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using settingstest::AddMeasure;
using settingstest::Inside;
using settingstest::Ref;
using settingstest::Saved;

// Every setter call by its key, then the base's own.
class CRecordingCruscotto : public CSalvaDatiCruscotto {
public:
    explicit CRecordingCruscotto(CProfile* profile) : CSalvaDatiCruscotto(profile) {}
    // clang-format off
    void SetShowRpm(bool v) override { Log("ShowRpm"); CSalvaDatiCruscotto::SetShowRpm(v); }
    // Each override logs its key and then calls the base, so the object still behaves like real
    // settings while the order of the calls can be compared.
    void SetMisuraRPM(IMisura* m) override { Log("MisuraRPM"); CSalvaDatiCruscotto::SetMisuraRPM(m); }
    void SetThresholdLimitatore(float v) override { Log("ThresholdLimitatore"); CSalvaDatiCruscotto::SetThresholdLimitatore(v); }
    void SetShowVel(bool v) override { Log("ShowVel"); CSalvaDatiCruscotto::SetShowVel(v); }
    void SetMisuraSpeed(IMisura* m) override { Log("MisuraSpeed"); CSalvaDatiCruscotto::SetMisuraSpeed(m); }
    void SetShowFreno(bool v) override { Log("ShowFreno"); CSalvaDatiCruscotto::SetShowFreno(v); }
    void SetMisuraBrake(IMisura* m) override { Log("MisuraBrake"); CSalvaDatiCruscotto::SetMisuraBrake(m); }
    void SetShowAcc(bool v) override { Log("ShowAcc"); CSalvaDatiCruscotto::SetShowAcc(v); }
    void SetMisuraThrottle(IMisura* m) override { Log("MisuraThrottle"); CSalvaDatiCruscotto::SetMisuraThrottle(m); }
    void SetShowGear(bool v) override { Log("ShowGear"); CSalvaDatiCruscotto::SetShowGear(v); }
    void SetMisuraGear(IMisura* m) override { Log("MisuraGear"); CSalvaDatiCruscotto::SetMisuraGear(m); }
    void SetShowVolante(bool v) override { Log("ShowVolante"); CSalvaDatiCruscotto::SetShowVolante(v); }
    void SetMisuraSteer(IMisura* m) override { Log("MisuraSteer"); CSalvaDatiCruscotto::SetMisuraSteer(m); }
    void SetTipoVolante(int v) override { Log("TipoVolante"); CSalvaDatiCruscotto::SetTipoVolante(v); }
    // clang-format on

    std::vector<std::string> stores;

private:
    void Log(const char* key) { stores.emplace_back(key); }
};

using D = CDlg_SetCruscotto;

// Each group, in the order the settings file holds their keys: its "Enable" check with its key, its list with its measure's key, and the
// controls that follow the check.
struct SGroupRow {
    // Names the instrument for GetChannelList, which must return the same combo box as the list id
    // below.
    DashboardInstrument instrument;
    int check;
    const char* showKey;
    int list;
    const char* measureKey;
    // Ids of the controls that are enabled only while the check is set. The check itself is not
    // among them, since it has to stay clickable to turn the group on again.
    std::vector<int> followers;
};

const std::vector<SGroupRow>& Groups() {
    // Built once and shared by the tests, which loop over it, even inside another loop over the
    // same rows. The RPM group also governs the threshold's label and edit, and the steer group
    // the sign's label and list.
    static const std::vector<SGroupRow> rows = {
        {DashboardInstrument::Rpm,
         D::kRpmCheck,
         "ShowRpm",
         D::kRpmList,
         "MisuraRPM",
         {D::kThresholdLabel, D::kThresholdEdit, D::kRpmList}},
        {DashboardInstrument::Speed,
         D::kSpeedCheck,
         "ShowVel",
         D::kSpeedList,
         "MisuraSpeed",
         {D::kSpeedList}},
        {DashboardInstrument::Brake,
         D::kBrakeCheck,
         "ShowFreno",
         D::kBrakeList,
         "MisuraBrake",
         {D::kBrakeList}},
        {DashboardInstrument::Throttle,
         D::kThrottleCheck,
         "ShowAcc",
         D::kThrottleList,
         "MisuraThrottle",
         {D::kThrottleList}},
        {DashboardInstrument::Gear,
         D::kGearCheck,
         "ShowGear",
         D::kGearList,
         "MisuraGear",
         {D::kGearList}},
        {DashboardInstrument::Steer,
         D::kSteerCheck,
         "ShowVolante",
         D::kSteerList,
         "MisuraSteer",
         {D::kSteerList, D::kSignLabel, D::kSignList}},
    };
    return rows;
}

class DashboardDialog : public testing::Test {
protected:
    DashboardDialog() : m_document(m_harness.MakeDocument()) {
        // The view is registered so that the hints the document sends are collected in m_hints,
        // where the tests count them.
        m_document.AddView(&m_view);
        // One measure per instrument key, and one of none.
        for (const auto& [name, function] :
             std::vector<std::pair<std::string, int>>{{"Other", 2},
                                                      {"Engine", 5},
                                                      {"Speed", 19},
                                                      {"Brake", 9},
                                                      {"Throttle", 6},
                                                      {"Gear", 22},
                                                      {"Steer", 29}}) {
            // The order of creation is also the order Open() offers, and PickNext relies on it:
            // the entry after Speed is Brake, the one after Gear is Steer.
            m_measures.push_back(AddMeasure(m_profile, name, SChiaveBase{function, 0}));
        }
    }
    // The view is a member declared after the harness and so is destroyed before it. It has to be
    // taken off the document first, or the document would keep a pointer to a dead view.
    ~DashboardDialog() override { m_document.RemoveView(&m_view); }

    IMisura* Measure(const std::string& name) const { return m_profile.FindMeasure(name); }

    // Can be called again within a test: the new dialog is built before the old one is destroyed.
    // The list is taken by value, so a caller's own vector stays intact for comparing.
    D& Open(std::vector<IMisura*> offered) {
        m_dialog = std::make_unique<D>(m_document, m_settings, std::move(offered), nullptr);
        m_dialog->show();
        // Hints and logged calls are cleared only after the dialog is up, because the getters may
        // store values back while it opens. What the tests count afterwards comes from their own
        // actions alone.
        m_hints.clear();
        m_settings.stores.clear();
        return *m_dialog;
    }
    D& Open() { return Open(m_measures); }
    // Returns null when the id is unknown or the control is of another type, so a wrong id doesn't
    // end up as a bad cast.
    template <typename W> [[nodiscard]] W* Item(int id) const {
        return qobject_cast<W*>(m_dialog->GetDlgItem(id));
    }
    // Checks on their indicator: their widgets can be wider than what they hit.
    void Click(int id) const {
        QWidget* item = m_dialog->GetDlgItem(id);
        ASSERT_NE(item, nullptr) << id;
        const bool indicator = qobject_cast<QCheckBox*>(item) != nullptr;
        // A check box is hit 6 pixels from its left edge at half height, where the indicator is,
        // and other controls in their centre. A failed ASSERT above leaves only this helper, not
        // the test that called it.
        QTest::mouseClick(item, Qt::LeftButton, {},
                          indicator ? QPoint(6, item->height() / 2) : item->rect().center());
    }
    // As the user picks the next entry of a list (the one before for the last).
    void PickNext(int list) const {
        QComboBox* combo = Item<QComboBox>(list);
        // With seven entries, index 5 goes down to 6, while index 6 is the last and goes up to 5,
        // so the selection changes in a list of two or more. The list must be enabled, as a
        // disabled widget ignores keys.
        QTest::keyClick(combo,
                        combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    }
    void TypeThreshold(const char* text) const {
        CXEdit* edit = Item<CXEdit>(D::kThresholdEdit);
        // The old text is selected and deleted first, so the new one replaces it. It is then typed
        // key by key, the way a user's input would reach the edit.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    [[nodiscard]] static std::vector<std::string> Texts(const QComboBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.count(); ++i) {
            texts.push_back(list.itemText(i).toStdString());
        }
        return texts;
    }
    [[nodiscard]] std::string Selected(int list) const {
        return Item<QComboBox>(list)->currentText().toStdString();
    }
    [[nodiscard]] bool ApplyEnabled() const {
        const bool apply = m_dialog->GetDlgItem(D::kApplyButton)->isEnabled();
        // Apply and the OK button must be enabled and disabled together, so every question about
        // one checks the other too.
        EXPECT_EQ(m_dialog->GetDlgItem(IDOK)->isEnabled(), apply);
        return apply;
    }
    [[nodiscard]] int SettingsHints() const {
        // A hint counts only if it has no sender and its payload holds the first alternative. A
        // settings hint sent in another form would leave the count too low.
        return static_cast<int>(std::count_if(m_hints.begin(), m_hints.end(), [](const auto& h) {
            return h.hint == ViewHint::SettingsApplied && h.sender == nullptr &&
                   h.payload.index() == 0;
        }));
    }

    testsupport::FakeUiServices m_ui;
    testsupport::DocumentHarness m_harness;
    // Refers to the document made by m_harness, so the harness has to be declared before it.
    CAnalyzerDoc& m_document;
    std::vector<testsupport::SReceivedHint> m_hints;
    // Writes into m_hints and therefore has to be declared after it.
    testsupport::RecordingView m_view{"view", m_hints};
    CProfile m_profile{nullptr, nullptr};
    std::vector<IMisura*> m_measures;
    // Keeps the address of m_profile, which is declared earlier and so outlives it.
    CRecordingCruscotto m_settings{&m_profile};
    // Declared last so that it is destroyed first, while the settings and the document it works on
    // still exist.
    std::unique_ptr<D> m_dialog;
};

TEST_F(DashboardDialog, ListsOfferTheViewsMeasuresAndSelectWhatTheSettingsHold) {
    // The brake is given the Gear measure on purpose: a stored measure must win over the one that
    // fits the instrument's key. Speed and steer have nothing stored and have to fall back on
    // their keys.
    m_settings.Load(*Inside("<TipoVolante>1</TipoVolante>" + Ref("MisuraRPM", "Engine") +
                            Ref("MisuraBrake", "Gear")));
    // The view's own order, not the profile's.
    std::vector<IMisura*> offered(m_measures.rbegin(), m_measures.rend());
    D& dialog = Open(offered);
    EXPECT_EQ(dialog.windowTitle(), "Dashboard setup");
    const std::vector<std::string> names{"Steer", "Gear",   "Throttle", "Brake",
                                         "Speed", "Engine", "Other"};
    for (const SGroupRow& g : Groups()) {
        SCOPED_TRACE(g.measureKey);
        const QComboBox* list = Item<QComboBox>(g.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(dialog.GetChannelList(g.instrument), list);
        EXPECT_EQ(Texts(*list), names);
        for (int i = 0; i < list->count(); ++i) {
            // Each entry carries its measure's pointer as item data, in the same order as the
            // names, so a selection leads to a measure without a search by name.
            EXPECT_EQ(list->itemData(i).value<IMisura*>(), offered[static_cast<std::size_t>(i)]);
        }
    }
    // Stored, or else the measure of the instrument's key.
    EXPECT_EQ(Selected(D::kRpmList), "Engine");
    EXPECT_EQ(Selected(D::kBrakeList), "Gear");
    EXPECT_EQ(Selected(D::kSpeedList), "Speed");
    EXPECT_EQ(Selected(D::kSteerList), "Steer");
    EXPECT_EQ(Texts(*Item<QComboBox>(D::kSignList)),
              (std::vector<std::string>{"GREATER than ZERO", "LOWER than ZERO"}));
    // The stored value is the position in the list: 1 selects the second entry.
    EXPECT_EQ(Selected(D::kSignList), "LOWER than ZERO");
    EXPECT_EQ(Item<CXEdit>(D::kThresholdEdit)->text(), "20000");
    EXPECT_EQ(Item<CXEdit>(D::kThresholdEdit)->GetKind(), CXEdit::kDecimal);
    EXPECT_EQ(Item<CXEdit>(D::kThresholdEdit)->GetMaximumLength(), 10);
    EXPECT_EQ(dialog.GetDlgItem(1252), nullptr);
    // Filling the lists and selecting entries must not count as a change by the user.
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(DashboardDialog, EachGroupFollowsItsEnableCheckAtStartAndOnEveryClick) {
    const struct {
        const char* stored;
        bool shown;
    } cases[] = {{"0", false}, {"1", true}};
    // The case with every group on has to run last, because the clicks further down start from the
    // settings it leaves behind.
    for (const auto& c : cases) {
        std::string elements;
        for (const SGroupRow& g : Groups()) {
            elements += settingstest::Element(g.showKey, c.stored);
        }
        m_settings.Load(*Inside(elements));
        Open();
        for (const SGroupRow& g : Groups()) {
            SCOPED_TRACE(std::string(g.showKey) + " " + c.stored);
            EXPECT_EQ(Item<QCheckBox>(g.check)->isChecked(), c.shown);
            EXPECT_TRUE(Item<QCheckBox>(g.check)->isEnabled());
            for (const int id : g.followers) {
                EXPECT_EQ(m_dialog->GetDlgItem(id)->isEnabled(), c.shown) << id;
            }
        }
    }
    // Each click turns only its own group.
    for (const SGroupRow& g : Groups()) {
        SCOPED_TRACE(g.showKey);
        // Nothing is applied in this loop, so each new dialog starts with all groups on again.
        Open();
        Click(g.check);
        EXPECT_TRUE(ApplyEnabled());
        for (const SGroupRow& other : Groups()) {
            for (const int id : other.followers) {
                // Only the followers of the clicked group may be disabled. For the RPM check that
                // means the threshold's label and edit and the RPM list, while the other five
                // groups stay enabled.
                EXPECT_EQ(m_dialog->GetDlgItem(id)->isEnabled(), other.check != g.check) << id;
            }
        }
        Click(g.check);
        for (const int id : g.followers) {
            EXPECT_TRUE(m_dialog->GetDlgItem(id)->isEnabled()) << id;
        }
    }
}

TEST_F(DashboardDialog, ListChangesAndThresholdTextsEnableApply) {
    for (const int list : {D::kRpmList, D::kSpeedList, D::kBrakeList, D::kThrottleList,
                           D::kGearList, D::kSteerList, D::kSignList}) {
        SCOPED_TRACE(list);
        // These four groups are switched on so that their lists accept the key press, the sign
        // list included, as it follows the steer check.
        m_settings.Load(*Inside("<ShowFreno>1</ShowFreno><ShowAcc>1</ShowAcc>"
                                "<ShowGear>1</ShowGear><ShowVolante>1</ShowVolante>"));
        Open();
        // Without this check, the one after the pick could pass on a button that had been enabled
        // from the start.
        ASSERT_FALSE(ApplyEnabled());
        PickNext(list);
        EXPECT_TRUE(ApplyEnabled());
    }
    Open();
    QTest::keyClick(Item<CXEdit>(D::kThresholdEdit), Qt::Key_5);
    EXPECT_TRUE(ApplyEnabled());
    // Editing alone tells the views nothing. The count covers the time since the last Open, which
    // clears the hints.
    EXPECT_EQ(SettingsHints(), 0);
}

TEST_F(DashboardDialog, AStaleEngineMeasureSelectsTheEngineSpeedOneOrTheFirstEntry) {
    (void)AddMeasure(m_profile, "Gone", SChiaveBase{5, 1});
    m_settings.SetMisuraRPM(Measure("Gone"));
    m_profile.ReleaseMeasure("Gone");
    // Makes sure the measure is really out of the active ones, since otherwise the selection below
    // would prove nothing about a stale one.
    ASSERT_EQ(std::find(m_profile.GetActiveMeasures().begin(), m_profile.GetActiveMeasures().end(),
                        Measure("Gone")),
              m_profile.GetActiveMeasures().end());
    Open();
    EXPECT_EQ(Selected(D::kRpmList), "Engine");

    // The view offers none of the measures the getter could answer.
    m_settings.SetMisuraRPM(Measure("Gone"));
    // Neither the stored measure nor Engine is offered now, so no entry matches and the first one,
    // Speed, is selected.
    Open({Measure("Speed"), Measure("Brake")});
    EXPECT_EQ(Selected(D::kRpmList), "Speed");
}

TEST_F(DashboardDialog, ApplyStoresInItsOrderAndTellsTheViewsOnce) {
    Open();
    PickNext(D::kSpeedList); // Speed -> Brake
    // The check has to be clicked before its list is used, because the list is disabled until
    // then. The same goes for the steer check and the sign list.
    Click(D::kGearCheck);    // on
    PickNext(D::kGearList);  // Gear -> Steer
    Click(D::kSteerCheck);   // on
    PickNext(D::kSignList);  // LOWER than ZERO
    // The value 12500.5 has an exact float form, so the stored threshold can be compared for
    // equality.
    TypeThreshold("12500.5");
    Click(D::kApplyButton);
    // In each group the measure is stored before its show flag; the threshold follows the RPM pair
    // and the sign comes last. All fourteen setters run, including those of groups the user never
    // touched.
    EXPECT_EQ(m_settings.stores,
              (std::vector<std::string>{"MisuraRPM", "ShowRpm", "ThresholdLimitatore",
                                        "MisuraSpeed", "ShowVel", "MisuraBrake", "ShowFreno",
                                        "MisuraThrottle", "ShowAcc", "MisuraGear", "ShowGear",
                                        "MisuraSteer", "ShowVolante", "TipoVolante"}));
    EXPECT_EQ(m_settings.GetMisuraSpeed(), Measure("Brake"));
    EXPECT_EQ(m_settings.GetMisuraGear(), Measure("Steer"));
    EXPECT_EQ(m_settings.GetMisuraRPM(), Measure("Engine"));
    EXPECT_TRUE(m_settings.GetShowGear());
    EXPECT_TRUE(m_settings.GetShowVolante());
    EXPECT_FALSE(m_settings.GetShowFreno());
    EXPECT_EQ(m_settings.GetTipoVolante(), 1);
    EXPECT_EQ(m_settings.GetThresholdLimitatore(), 12500.5F);
    // One hint for fourteen stored values: the views are told after the whole set, not once per
    // setter.
    EXPECT_EQ(SettingsHints(), 1);
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_TRUE(m_dialog->isVisible());

    Click(D::kSteerCheck);
    // OK stores like Apply and then closes. The hints were not cleared in between, so the total
    // becomes 2.
    Click(IDOK);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), IDOK);
    EXPECT_FALSE(m_settings.GetShowVolante());
    EXPECT_EQ(SettingsHints(), 2);
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(DashboardDialog, AThresholdThatIsNoNumberIsSaidSoAndKeptWhileTheRestIsStored) {
    for (const char* text : {"abc", "", ".", "-"}) {
        SCOPED_TRACE(std::string("'") + text + "'");
        m_ui.messages.clear();
        // Gives each round a known threshold that the unusable text must leave in place.
        m_settings.Load(*Inside("<ThresholdLimitatore>15000</ThresholdLimitatore>"));
        Open();
        CXEdit* edit = Item<CXEdit>(D::kThresholdEdit);
        // What the decimal filter would let through is typed; the rest arrives unfiltered.
        edit->SetTextFiltered(QString::fromLatin1(text), false);
        // Another value is changed as well, to show that the rest is stored even though the
        // threshold is refused.
        Click(D::kGearCheck);
        Click(D::kApplyButton);
        // Has to be an ASSERT, since the lines below read the first message and there would be
        // none to read.
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].text, "Please enter a number.");
        EXPECT_EQ(m_ui.messages[0].parent, m_dialog.get());
        // The focus goes back to the edit with its whole text selected, so the user can type over
        // it at once. For the empty text the selection is empty too.
        EXPECT_EQ(m_dialog->focusWidget(), edit);
        EXPECT_EQ(edit->selectedText().toStdString(), text);
        EXPECT_EQ(m_settings.GetThresholdLimitatore(), 15000.0F);
        EXPECT_TRUE(m_settings.GetShowGear());
        EXPECT_EQ(SettingsHints(), 1);

        // Apply and Exit stays open while the text is not a number.
        Click(D::kGearCheck);
        // The gear flag, now off again, is stored here as well, but the second message keeps the
        // dialog open and the threshold remains 15000.
        Click(IDOK);
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_FALSE(m_settings.GetShowGear());
        EXPECT_EQ(m_ui.messages.size(), 2u);
        EXPECT_EQ(m_settings.GetThresholdLimitatore(), 15000.0F);
    }
}

TEST_F(DashboardDialog, AnEmptyMeasureListLeavesTheMeasuresAsTheyAre) {
    // Both references differ from the instrument's own measure. If Apply fell back on the keys,
    // RPM would become Engine and Gear would become Gear, and the checks below would catch it.
    m_settings.Load(*Inside("<TipoVolante>5</TipoVolante>" + Ref("MisuraRPM", "Other") +
                            Ref("MisuraGear", "Brake")));
    Open({});
    for (const SGroupRow& g : Groups()) {
        EXPECT_EQ(Item<QComboBox>(g.list)->count(), 0) << g.measureKey;
    }
    // A sign outside the two shows the first.
    EXPECT_EQ(Selected(D::kSignList), "GREATER than ZERO");
    Click(D::kGearCheck);
    Click(D::kApplyButton);
    // With no entry there is no measure to store, so the setter is not called at all and the
    // stored reference stays.
    EXPECT_EQ(std::count(m_settings.stores.begin(), m_settings.stores.end(), "MisuraRPM"), 0);
    EXPECT_EQ(m_settings.GetMisuraRPM(), Measure("Other"));
    EXPECT_EQ(m_settings.GetMisuraGear(), Measure("Brake"));
    // The sign list does have a selection, so Apply replaces the stored 5 with 0, the entry shown
    // in its place.
    EXPECT_EQ(m_settings.GetTipoVolante(), 0);
    EXPECT_EQ(SettingsHints(), 1);
}

TEST_F(DashboardDialog, ExitStoresNothing) {
    Open();
    // What the getters stored back while the dialog opened is the reference.
    const std::string before = Saved(m_settings);
    PickNext(D::kRpmList);
    Click(D::kBrakeCheck);
    TypeThreshold("9000");
    Click(IDCANCEL);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), IDCANCEL);
    // The log shows that no recorded setter ran, and the comparison of the saved text also covers
    // a change made some other way.
    EXPECT_TRUE(m_settings.stores.empty());
    EXPECT_EQ(Saved(m_settings), before);
    EXPECT_EQ(SettingsHints(), 0);
}

} // namespace
