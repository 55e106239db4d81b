// The profile: layouts, measures and their users, window measures and their order, own-scale
// balancing, default measures and statistics, references, options and what the shell does.

#include "profile/CProfile.h"

#include "base/IMarkup.h"
#include "profile/ISalvaDatiMisTimeDist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

IMisura* Add(CProfile& profile, const std::string& name, SChiaveBase key = {0, 0}) {
    profile.AddMeasure(name, key, 0.0f, 50.0f, 1, true, 1.0f, false, 49.0f, "V", true);
    return profile.FindMeasure(name);
}

std::vector<std::string> Names(const std::vector<IMisura*>& measures) {
    std::vector<std::string> names;
    for (IMisura* m : measures) {
        names.push_back(m->GetName());
    }
    return names;
}

} // namespace

TEST(CProfile, AFreshProfileHasOneCurrentLayoutThatCannotBeRemoved) {
    CProfile profile(nullptr, nullptr);
    ASSERT_EQ(profile.GetLayoutCount(), 1);
    ILayout* only = profile.GetCurrentLayout();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(profile.RemoveLayout(only), only);
    EXPECT_EQ(profile.GetLayoutCount(), 1);
    EXPECT_TRUE(profile.IsDatabaseWindowCurrent());
    EXPECT_TRUE(profile.GetActiveMeasures().empty());
    EXPECT_EQ(profile.FindMeasure("x"), nullptr);
    // Nothing crashes on a profile without measures.
    profile.ReleaseMeasure("x");
    EXPECT_EQ(profile.RedirectMeasure("x", "y", "V"), nullptr);
    profile.SetDefaultMinMaxStatistics(only->GetCurrentWindow());
    profile.SetDefaultMaxStatistic(only->GetCurrentWindow());
    profile.EnsureWindowsShowMeasures(only);
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    profile.WriteMeasureRef(nullptr, *doc, "Ref");
    EXPECT_EQ(doc->GetDocText(), "");
}

TEST(CProfile, LayoutsAreMadeCopiedRemovedAndNamedUniquely) {
    CProfile profile(nullptr, nullptr);
    ILayout* first = profile.GetCurrentLayout();
    ILayout* second = profile.CreateLayout(nullptr);
    ILayout* front = profile.CreateLayout(first);
    std::vector<ILayout*> layouts{nullptr};
    profile.GetLayouts(layouts);
    EXPECT_EQ(layouts, (std::vector<ILayout*>{front, first, second}));
    EXPECT_EQ(profile.RemoveLayout(front), first);
    first->SetName("New Profile2");
    second->SetName("New Profile3");
    std::string name;
    profile.MakeUniqueLayoutName(name);
    EXPECT_EQ(name, "New Profile4");
    std::vector<std::string> names;
    profile.GetLayoutNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"New Profile2", "New Profile3"}));

    // Removing the current layout makes the first other one current.
    profile.SetCurrentLayout(second);
    EXPECT_EQ(profile.RemoveLayout(second), first);
    EXPECT_EQ(profile.GetCurrentLayout(), first);

    // Layouts of another profile are passed over.
    CProfile other(nullptr, nullptr);
    profile.SetCurrentLayout(other.GetCurrentLayout());
    EXPECT_EQ(profile.GetCurrentLayout(), first);
    EXPECT_EQ(profile.DuplicateLayout(other.GetCurrentLayout(), nullptr), first);
    EXPECT_EQ(profile.RemoveLayout(other.GetCurrentLayout()), first);
    EXPECT_EQ(profile.GetLayoutCount(), 1);
}

TEST(CProfile, DuplicatedLayoutsCopyWindowsAndMeasureRecordsByIndex) {
    CProfile profile(nullptr, nullptr);
    IMisura* speed = Add(profile, "Speed", {5, 0});
    IFinestra* graph = profile.OpenWindow(1);
    graph->GetSettingsMisTimeDist()->SetMisurax(speed);
    speed->SetWantMed(graph, true);
    speed->SetColour(0x00ABCDEF, 3, -1);
    ILayout* copy = profile.DuplicateLayout(profile.GetCurrentLayout(), nullptr);
    ASSERT_NE(copy, nullptr);
    IFinestra* copied = copy->GetTimeDistanceWindow();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, graph);
    EXPECT_FALSE(copied->IsShown());
    EXPECT_EQ(copied->GetSettingsMisTimeDist()->GetMisurax(), speed);
    EXPECT_TRUE(speed->IsShown(copied));
    EXPECT_TRUE(speed->GetWantMed(copied));
    EXPECT_EQ(copy->GetCurrentWindow(), copy->GetDatabaseWindow());
    profile.SetCurrentLayout(copy);
    EXPECT_EQ(speed->GetColour(3), 0x00ABCDEFu);
    EXPECT_TRUE(speed->GetMinAlarmEnabled());
    EXPECT_TRUE(speed->GetProgressBar());
    // Removing a layout removes the records of its windows.
    ILayout* after = profile.RemoveLayout(copy);
    EXPECT_EQ(after, profile.GetCurrentLayout());
    EXPECT_NE(after, copy);
    EXPECT_TRUE(speed->IsShown(graph));
}

TEST(CProfile, MeasuresCountTheirUsersAndJoinAndLeaveTheActiveList) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = Add(profile, "A");
    Add(profile, "B");
    EXPECT_EQ(Add(profile, "A"), a);
    EXPECT_EQ(Names(profile.GetActiveMeasures()), (std::vector<std::string>{"A", "B"}));
    profile.ReleaseMeasure("A");
    EXPECT_EQ(profile.GetActiveMeasures().size(), 2u);
    profile.ReleaseMeasure("A");
    EXPECT_EQ(Names(profile.GetActiveMeasures()), (std::vector<std::string>{"B"}));
    profile.ReleaseMeasure("A"); // no user left: nothing more happens
    EXPECT_EQ(profile.FindMeasure("a"), nullptr);
    std::vector<IMisura*> all;
    profile.GetAllMeasures(all);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a->GetMinValue("V"), 0.0f);
    EXPECT_EQ(a->GetMaxAlarm("V"), 49.0f);
}

TEST(CProfile, RedirectMovesUsersThresholdsAndWindowReferences) {
    CProfile profile(nullptr, nullptr);
    IMisura* old = Add(profile, "Old", {5, 2});
    IFinestra* graph = profile.OpenWindow(1);
    graph->GetSettingsMisTimeDist()->Set3DChannel(old);
    old->SetMaxValue("V", 77.0f);
    old->SetWantMax(graph, true);
    EXPECT_EQ(profile.RedirectMeasure("Old", "Old", "V"), old);
    IMisura* now = profile.RedirectMeasure("Old", "New", "V");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(Names(profile.GetActiveMeasures()), (std::vector<std::string>{"New"}));
    EXPECT_EQ(now->GetMaxValue("V"), 77.0f);
    EXPECT_TRUE(now->GetWantMax(graph));
    EXPECT_TRUE(now->IsShown(graph));
    std::vector<SChiaveBase> keys;
    now->GetKeys(keys);
    EXPECT_EQ(keys, (std::vector<SChiaveBase>{{5, 2}}));
    EXPECT_EQ(graph->GetSettingsMisTimeDist()->Get3DChannel(), now);
}

TEST(CProfile, WindowMeasuresFollowTheirOrderAndOrdersAreMadeUnique) {
    CProfile profile(nullptr, nullptr);
    CMisura* a = static_cast<CMisura*>(Add(profile, "A"));
    CMisura* b = static_cast<CMisura*>(Add(profile, "B"));
    CMisura* c = static_cast<CMisura*>(Add(profile, "C"));
    IFinestra* w = profile.OpenWindow(4);
    (void)a->SetOrder(w, 7);
    (void)b->SetOrder(w, 1);
    (void)c->SetOrder(w, 1);
    std::vector<IMisura*> list;
    profile.GetWindowMeasures(w, list, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C", "A"}));
    profile.ApplyMeasureOrder(w, {a, b, c});
    int order = 0;
    const struct {
        CMisura* m;
        int order;
    } want[] = {{a, 1}, {b, 2}, {c, 7}};
    for (const auto& tc : want) {
        SCOPED_TRACE(tc.m->GetName());
        EXPECT_TRUE(tc.m->GetOrder(w, order));
        EXPECT_EQ(order, tc.order);
    }
    // Equal orders are raised until unique, the rest keep theirs.
    (void)a->SetOrder(w, 2);
    (void)b->SetOrder(w, 2);
    (void)c->SetOrder(w, 5);
    profile.ApplyMeasureOrder(w, {a, b, c});
    const struct {
        CMisura* m;
        int order;
    } raised[] = {{a, 2}, {b, 3}, {c, 5}};
    for (const auto& tc : raised) {
        SCOPED_TRACE(tc.m->GetName());
        EXPECT_TRUE(tc.m->GetOrder(w, order));
        EXPECT_EQ(order, tc.order);
    }
    (void)c->SetOrder(w, -1); // a negative order leaves the window's list
    profile.GetWindowMeasures(w, list, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(b->GetOrder(w, order));
    EXPECT_EQ(order, 1);
    profile.ReleaseMeasure("A"); // without users
    profile.GetWindowMeasures(w, list, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B"}));
}

// The channels of a test loaded later come after those the windows list already: the earlier
// test's channels keep their order and stay together.
TEST(CProfile, MeasuresNewToTheWindowsComeAfterTheListedOnes) {
    CProfile profile(nullptr, nullptr);
    for (const char* name : {"Speed", "Water", "Oil"}) {
        (void)Add(profile, name);
    }
    IFinestra* w = profile.OpenWindow(1);
    std::vector<IMisura*> list;
    profile.GetWindowMeasures(w, list, true);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Speed", "Water", "Oil"}));
    // The second test: a channel of the first and two new ones.
    for (const char* name : {"Rpm", "Water", "Lambda"}) {
        (void)Add(profile, name);
    }
    profile.GetWindowMeasures(w, list, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Speed", "Water", "Oil", "Rpm", "Lambda"}));
    profile.GetWindowMeasures(w, list, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Speed", "Water", "Oil", "Rpm", "Lambda"}));
}

TEST(CProfile, AtMostFourOwnScalesPerOverlappedWindowAndMixedPosition) {
    CProfile profile(nullptr, nullptr);
    IFinestra* w = profile.OpenWindow(1);
    std::vector<IMisura*> measures;
    for (int i = 0; i < 5; ++i) {
        const char name[] = {'M', static_cast<char>('0' + i), '\0'};
        measures.push_back(Add(profile, name));
    }
    int arrangement = 1;
    (void)w->SetArrangement(arrangement);
    for (IMisura* m : measures) {
        static_cast<CMisura*>(m)->EnsureWindow(w);
        (void)profile.SetMeasureShown(m, w, true);
        (void)profile.SetMeasureOwnScale(m, w, true);
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(measures[i]->GetOwnScaleOverlapped(w), i < 4);
    }
    EXPECT_FALSE(w->CanAddOwnScaleOverlapped());
    (void)profile.SetMeasureShown(measures[0], w, false);
    EXPECT_FALSE(measures[0]->GetOwnScaleOverlapped(w));
    EXPECT_TRUE(w->CanAddOwnScaleOverlapped());

    arrangement = 2;
    (void)w->SetArrangement(arrangement);
    for (IMisura* m : measures) {
        (void)profile.SetMeasureShown(m, w, true);
        (void)profile.SetMeasureOwnScale(m, w, true);
    }
    EXPECT_FALSE(measures[4]->GetOwnScaleMixed(w));
    EXPECT_FALSE(w->CanAddOwnScaleMixed(0));
    EXPECT_TRUE(w->CanAddOwnScaleMixed(1));
    profile.StepMixedPosition(measures[4], w, false);
    EXPECT_EQ(measures[4]->GetMixedPosition(w), 5);
    profile.StepMixedPosition(measures[4], w, true);
    EXPECT_EQ(measures[4]->GetMixedPosition(w), 0);
    arrangement = 0;
    (void)w->SetArrangement(arrangement);
    EXPECT_FALSE(profile.SetMeasureOwnScale(measures[0], w, true));
}

TEST(CProfile, NewWindowsShowTheirDefaultMeasuresByChannelKeys) {
    CProfile profile(nullptr, nullptr);
    Add(profile, "Other", {2, 0});
    Add(profile, "Rpm", {5, 1});
    Add(profile, "Speed", {19, 0});
    IFinestra* graph = profile.OpenWindow(1);
    EXPECT_FALSE(profile.FindMeasure("Other")->IsShown(graph));
    EXPECT_TRUE(profile.FindMeasure("Rpm")->IsShown(graph));
    EXPECT_TRUE(profile.FindMeasure("Speed")->IsShown(graph));
    EXPECT_TRUE(profile.FindMeasure("Rpm")->GetOwnScaleMixed(graph));
    std::vector<IMisura*> chosen{nullptr};
    profile.ChooseDefaultMeasures(chosen, nullptr);
    EXPECT_TRUE(chosen.empty());

    CProfile plain(nullptr, nullptr);
    Add(plain, "First", {2, 0});
    Add(plain, "Second", {3, 0});
    IFinestra* xy = plain.OpenWindow(3);
    EXPECT_TRUE(plain.FindMeasure("First")->IsShown(xy)); // no key matched: the first one
    EXPECT_FALSE(plain.FindMeasure("Second")->IsShown(xy));
    // The dashboard window takes no first measure when no key matches.
    IFinestra* dashboard = plain.OpenWindow(12);
    EXPECT_FALSE(plain.FindMeasure("First")->IsShown(dashboard));
    EXPECT_FALSE(plain.FindMeasure("Second")->IsShown(dashboard));
    // A window of type 25 has no settings object and chooses nothing.
    xy->SetWindowType(25);
    plain.ChooseDefaultMeasures(chosen, xy);
    EXPECT_TRUE(chosen.empty());
}

TEST(CProfile, StatisticsDefaultsPickFunctionsFiveAndNineteen) {
    CProfile profile(nullptr, nullptr);
    IMisura* plain = Add(profile, "Plain", {2, 0});
    IMisura* rpm = Add(profile, "Rpm", {5, 0});
    IMisura* speed = Add(profile, "Speed", {19, 0});
    IFinestra* w = profile.OpenWindow(10);
    profile.SetDefaultMinMaxStatistics(w);
    EXPECT_FALSE(plain->GetWantMax(w));
    EXPECT_TRUE(rpm->GetWantMax(w) && rpm->GetWantMin(w));
    EXPECT_TRUE(speed->GetWantMax(w) && speed->GetWantMin(w));

    CProfile other(nullptr, nullptr);
    IMisura* x = Add(other, "X", {2, 0});
    IMisura* y = Add(other, "Y", {3, 0});
    IMisura* z = Add(other, "Z", {4, 0});
    IFinestra* report = other.OpenWindow(10);
    other.SetDefaultMaxStatistic(report);
    EXPECT_TRUE(x->GetWantMax(report));
    EXPECT_FALSE(y->GetWantMax(report));
    x->SetWantMax(report, false);
    other.SetDefaultMinMaxStatistics(report);
    EXPECT_TRUE(x->GetWantMin(report) && y->GetWantMin(report));
    EXPECT_FALSE(z->GetWantMin(report));
}

TEST(CProfile, ReferencesValidationAndKeys) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = Add(profile, "A", {2, 0});
    IMisura* b = Add(profile, "B", {5, 4});
    profile.AddMeasure("B", {5, 7}, 0, 1, 1, false, 0, false, 0, "V", false);
    IMisura* stale = Add(profile, "C");
    profile.ReleaseMeasure("C");

    IMisura* ref = stale;
    profile.ValidateMeasure(ref, {{9, -1}, {5, -1}});
    EXPECT_EQ(ref, b);
    ref = stale;
    profile.ValidateMeasure(ref, {{9, -1}});
    EXPECT_EQ(ref, a);
    ref = stale;
    profile.KeepActiveMeasure(ref);
    EXPECT_EQ(ref, a);

    SChiaveBase key{-9, -9};
    profile.GetMeasureKeyForFunction(b, 5, key);
    EXPECT_EQ(key, (SChiaveBase{5, 7}));
    profile.GetMeasureKeyForFunction(b, 8, key);
    EXPECT_EQ(key, (SChiaveBase{5, 4}));
    EXPECT_EQ(CProfile::PackKey(2, -1), 0x0002FFFF);
    int high = 0;
    int low = 0;
    CProfile::UnpackKey(static_cast<int>(0xFFFE0003u), high, low);
    EXPECT_EQ(high, 0xFFFE);
    EXPECT_EQ(low, 3);

    std::unique_ptr<IMarkup> doc(CreateMarkup());
    profile.WriteMeasureRef(b, *doc, "Ref");
    CProfile other(nullptr, nullptr);
    profile.WriteMeasureRef(other.FindMeasure("A"), *doc, "Ref2");
    EXPECT_EQ(doc->GetDocText(),
              "<Ref>\r\n<MeasureName>B</MeasureName>\r\n</Ref>\r\n<Ref2>\r\n<MeasureName>A"
              "</MeasureName>\r\n</Ref2>\r\n");
    doc->ResetPosition();
    EXPECT_EQ(profile.ReadMeasureRef(*doc, "Ref"), b);
    EXPECT_EQ(profile.ReadMeasureRef(*doc, "Ref"), nullptr); // not after the current position
    doc->ResetPosition();
    EXPECT_EQ(other.ReadMeasureRef(*doc, "Ref"), nullptr); // unknown there
}

TEST(CProfile, OptionsStartAtTheirConstructionValues) {
    CProfile profile(nullptr, nullptr);
    EXPECT_EQ(profile.GetEnableFilters(), 1);
    EXPECT_EQ(profile.GetOpenTlxOnlyWithMeasureView(), 1);
    EXPECT_EQ(profile.GetShowMainMeasuresListGroupedByTLX(), 1);
    EXPECT_EQ(profile.GetMultiView(), 0);
    EXPECT_EQ(profile.GetExcelSeparaFrazionari(), -1);
    EXPECT_EQ(profile.GetExcelCompatibility(), -1);
    EXPECT_EQ(profile.GetColoreLapReplay1(), 0x005000u);
    EXPECT_EQ(profile.GetColoreLapReplay2(), 0xFF0000u);
    EXPECT_EQ(profile.GetCboMis1LapReplay(), "");
    EXPECT_EQ(profile.GetBarDimHorzCX(7), 236);
    EXPECT_EQ(profile.GetBarDimVertCX(7), 255);
    EXPECT_EQ(profile.SetBarDimFloatCY(8, 99), 99);
    EXPECT_EQ(profile.GetBarDimFloatCX(8), 200);
    EXPECT_EQ(profile.GetBarDimFloatCY(8), 99);
    std::vector<std::int32_t> list{1, 2};
    profile.SetCriteriTrack(list);
    list = {9};
    profile.GetCriteriTrack(list);
    EXPECT_EQ(list, (std::vector<std::int32_t>{1, 2}));
    profile.GetOrdineColonneDB(list);
    EXPECT_TRUE(list.empty());
    profile.SetShowSettingModality(7);
    EXPECT_EQ(profile.GetShowSettingModality(), 7);
    profile.SetFolderLastExportProfiles("/tmp/x");
    EXPECT_EQ(profile.GetFolderLastExportProfiles(), "/tmp/x");
}

TEST(CProfile, TheShellsRoundOfCallsWorksOnAProfileWithoutAFile) {
    std::unique_ptr<IProfile> profile =
        CreateProfile("/nonexistent/Analysis.xml", nullptr, nullptr);
    ASSERT_NE(profile, nullptr);
    profile->AddMeasure("Speed", {19, 0}, 0, 300, 1, false, 0, false, 0, "km/h", false);
    profile->AddMeasure("Rpm", {5, 0}, 0, 15000, 0, false, 0, false, 0, "rpm", false);
    IFinestra* graph = profile->OpenWindow(1);
    graph->GetPosition()->SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    ILayout* layout = profile->GetCurrentLayout();
    EXPECT_EQ(layout->GetTimeDistanceWindow(), graph);
    EXPECT_TRUE(layout->GetShowTimeCompare());
    EXPECT_EQ(layout->GetSnapMode(), 0);
    EXPECT_EQ(layout->GetColoreGrigliaV(), 0x969696u);
    std::vector<IFinestra*> windows;
    layout->GetWindows(windows);
    EXPECT_EQ(windows.size(), 2u);
    ILayout* copy = profile->DuplicateLayout(layout, nullptr);
    profile->SetCurrentLayout(copy);
    EXPECT_EQ(copy->GetTimeDistanceWindow()->GetPosition()->GetCX(), 1.0f);
    EXPECT_TRUE(profile->FindMeasure("Speed")->IsShown(copy->GetTimeDistanceWindow()));
    (void)profile->CloseWindow(copy->GetTimeDistanceWindow());
    EXPECT_EQ(profile->RemoveLayout(copy), layout);
    profile->ReleaseMeasure("Speed");
    profile->ReleaseMeasure("Rpm");
    EXPECT_TRUE(profile->GetActiveMeasures().empty());
    std::string message = "kept";
    int code = 5;
    EXPECT_FALSE(profile->Save("", &message, &code));
}
