// Car-setup settings: corner keys, records per vehicle type made on first use with their type's
// values and validated corner channels, the "dati_tipo_veicolo" groups, reset, copy and remap.

#include "profile/CSalvaDatiAssettoAuto.h"

#include "profile/CFinestra.h"
#include "profile/CProfile.h"
#include "support/ProfileSettingsMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using settingstest::AddMeasure;
using settingstest::Element;
using settingstest::Inside;
using settingstest::Ref;
using settingstest::Saved;

namespace {

// The children of a group after type and subtype, as a new record of the given rear values
// writes them while the profile holds no measure (channels then write nothing).
std::string NewGroup(int type, int subtype, const char* rearNsusp, const char* rearWidth,
                     const char* rearHeight) {
    // The tests compare whole strings, so the order of these elements is the order in which a
    // record must be written. Floats carry six decimals and the two Nsusp values are plain
    // integers. The front values and the multipliers are the same for each type, and only the
    // three rear values come from the caller.
    return "<dati_tipo_veicolo>" + Element("tipo_veicolo", std::to_string(type)) +
           Element("subtipo_veicolo", std::to_string(subtype)) +
           Element("Wheelbase", "2600.000000") + Element("FrontNsusp", "0") +
           Element("FrontTrackWidth", "1650.000000") + Element("FrontStaticHeight", "20.000000") +
           Element("MulFrontLeft", "1.000000") + Element("MulFrontRight", "1.000000") +
           Element("MulFrontRoll", "1.000000") + Element("RearNsusp", rearNsusp) +
           Element("RearTrackWidth", rearWidth) + Element("RearStaticHeight", rearHeight) +
           Element("MulRearLeft", "1.000000") + Element("MulRearRight", "1.000000") +
           Element("MulRearRoll", "1.000000") + "</dati_tipo_veicolo>";
}

// Chooses the rear values that belong to a type and subtype. For example 1/2 and 5/0 get 0, 1650
// and 20, while 1/1, 2/5 and 4/0 get 1, 1700 and 25.
std::string NewGroup(int type, int subtype) {
    // The subtype counts only for type 1, where 0 and 1 take the larger rear values and any other
    // subtype, negative ones included, takes the smaller. Above type 4 the smaller values apply
    // whatever the subtype.
    const bool small = type > 4 || (type == 1 && subtype != 0 && subtype != 1);
    return small ? NewGroup(type, subtype, "0", "1650.000000", "20.000000")
                 : NewGroup(type, subtype, "1", "1700.000000", "25.000000");
}

} // namespace

// A window of type 11 owns these settings and gives null for another kind. Until a record is asked
// for there is nothing to save, so the text stays empty here.
TEST(CSalvaDatiAssettoAuto, CornerKeysAndNoElementsOfItsOwn) {
    CProfile profile(nullptr, nullptr);
    CFinestra window(11, 0, &profile);
    ISalvaDatiAssettoAuto* setup = window.GetSettingsAssettoAuto();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(window.GetSettingsSplitFisici(), nullptr);
    // Each corner's own position is followed by {17, 0}, the key that fits when no measure has the
    // exact position. The pairs follow the order of the saved channels, so the first, {17, 4}, is
    // front left and the fifth, {17, 5}, is rear right.
    const std::vector<SChiaveBase> keys{{17, 4}, {17, 0}, {17, 3}, {17, 0}, {17, 1}, {17, 0},
                                        {17, 6}, {17, 0}, {17, 5}, {17, 0}, {17, 2}, {17, 0}};
    EXPECT_EQ(setup->GetChannelKeys(), keys);
    EXPECT_EQ(Saved(*setup), "");
    EXPECT_EQ(setup->Get3DChannel(), nullptr);
    EXPECT_FALSE(setup->SupportsColourChannel());
    // An unknown element is skipped and must not bring a record into being.
    setup->Load(*Inside("<Strange>1</Strange>"));
    EXPECT_EQ(Saved(*setup), "");
}

// Runs each type and subtype on a new object, so the saved text can hold just the one record that
// the getters made. The rows sit on both sides of each limit: type 4 against 5, and subtype 1
// against 2 and -1 for type 1.
TEST(CSalvaDatiAssettoAuto, ARecordIsMadeWithItsTypesValues) {
    const struct {
        int type;
        int subtype;
        int rearNsusp;
        float rearWidth;
        float rearHeight;
    } cases[] = {{0, 0, 1, 1700.0f, 25.0f}, {1, 0, 1, 1700.0f, 25.0f},  {1, 1, 1, 1700.0f, 25.0f},
                 {1, 2, 0, 1650.0f, 20.0f}, {1, -1, 0, 1650.0f, 20.0f}, {2, 5, 1, 1700.0f, 25.0f},
                 {4, 0, 1, 1700.0f, 25.0f}, {5, 0, 0, 1650.0f, 20.0f},  {7, 0, 0, 1650.0f, 20.0f},
                 {7, 3, 0, 1650.0f, 20.0f}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.type) + "/" + std::to_string(tc.subtype));
        // With no profile there are no measures to choose from, so the channel getter below gives
        // null and no channel element is written.
        CSalvaDatiAssettoAuto setup(nullptr, nullptr);
        // This first getter makes the record, and the getters after it must find the same one
        // instead of adding more.
        EXPECT_EQ(setup.GetRearNsusp(tc.type, tc.subtype), tc.rearNsusp);
        EXPECT_EQ(setup.GetRearTrackWidth(tc.type, tc.subtype), tc.rearWidth);
        EXPECT_EQ(setup.GetRearStaticHeight(tc.type, tc.subtype), tc.rearHeight);
        EXPECT_EQ(setup.GetWheelbase(tc.type, tc.subtype), 2600.0f);
        EXPECT_EQ(setup.GetFrontNsusp(tc.type, tc.subtype), 0);
        EXPECT_EQ(setup.GetFrontTrackWidth(tc.type, tc.subtype), 1650.0f);
        EXPECT_EQ(setup.GetFrontStaticHeight(tc.type, tc.subtype), 20.0f);
        EXPECT_EQ(setup.GetMulFrontLeft(tc.type, tc.subtype), 1.0f);
        EXPECT_EQ(setup.GetMulRearRoll(tc.type, tc.subtype), 1.0f);
        EXPECT_EQ(setup.GetFrontLeftChannel(tc.type, tc.subtype), nullptr);
        // The record asked for is kept and written with its type's values.
        EXPECT_EQ(Saved(setup), NewGroup(tc.type, tc.subtype));
    }
}

// Corner channels are chosen from the active measures of the profile, not from those the window
// shows. The test follows one record from its making, through the release of a stored channel, to
// a profile with no active measure.
TEST(CSalvaDatiAssettoAuto, EveryOperationValidatesTheCornerChannelsEvenWithoutWindowMeasures) {
    CProfile profile(nullptr, nullptr);
    // The window shows no measure: it was made before any measure existed.
    CFinestra window(11, 0, &profile);
    // The key {3, 0} fits no corner, so this measure can get into a corner only through a setter.
    IMisura* any = AddMeasure(profile, "Any", {3, 0});
    IMisura* fl = AddMeasure(profile, "FL", {17, 4});
    IMisura* rr = AddMeasure(profile, "RR", {17, 5});
    AddMeasure(profile, "Rear", {17, 0}); // after RR: measures are tried in the profile's order
    std::vector<IMisura*> shown;
    profile.GetWindowMeasures(&window, shown, false);
    // If the window did show measures, the checks below could not tell which of the two lists the
    // channels came from.
    ASSERT_TRUE(shown.empty());
    ISalvaDatiAssettoAuto* setup = window.GetSettingsAssettoAuto();
    ASSERT_NE(setup, nullptr);
    // A setter of another value validates the channels of the record it makes.
    EXPECT_EQ(setup->SetWheelbase(2, 0, 2500.5f), 2500.5f);
    const std::string saved = Saved(*setup);
    // FL has the exact key {17, 4}. No measure has the exact key for front right or roll, so both
    // fall back to Rear with {17, 0}.
    EXPECT_NE(saved.find(Ref("FrontLeftChannel", "FL") + Ref("FrontRightChannel", "Rear") +
                         Ref("FrontRollChannel", "Rear")),
              std::string::npos)
        << saved;
    // RR and Rear both fit the rear right corner, by {17, 5} and {17, 0}. RR wins because it was
    // registered first; the left and roll corners have only Rear.
    EXPECT_NE(saved.find(Ref("RearLeftChannel", "Rear") + Ref("RearRightChannel", "RR") +
                         Ref("RearRollChannel", "Rear")),
              std::string::npos)
        << saved;
    EXPECT_EQ(setup->GetWheelbase(2, 0), 2500.5f);

    // A stored channel that is active stays; one that is not is validated again.
    EXPECT_EQ(setup->SetFrontLeftChannel(2, 0, any), any);
    // Being active is enough to keep a stored channel, even though its key fits no corner.
    EXPECT_EQ(setup->GetFrontLeftChannel(2, 0), any);
    profile.ReleaseMeasure("Any");
    // With Any released, validation runs again and finds FL by its exact key.
    EXPECT_EQ(setup->GetFrontLeftChannel(2, 0), fl);
    EXPECT_EQ(setup->GetRearRightChannel(2, 0), rr);
    // No active measure: the channels become none.
    for (const char* name : {"FL", "Rear", "RR"}) {
        profile.ReleaseMeasure(name);
    }
    EXPECT_EQ(setup->GetRearRightChannel(2, 0), nullptr);
}

// A group is read on top of a fresh record of its type, so a missing or unreadable child keeps
// that record's value. Groups are told apart by type and subtype together.
TEST(CSalvaDatiAssettoAuto, GroupsLoadWithTheFreshRecordsValuesForMissingChildren) {
    CProfile profile(nullptr, nullptr);
    AddMeasure(profile, "Susp FL", {17, 4});
    AddMeasure(profile, "Susp RR", {17, 5});
    CSalvaDatiAssettoAuto setup(&profile, nullptr);
    const std::string groups =
        // Type 7 without its rear values and with an unreadable wheelbase.
        "<dati_tipo_veicolo><tipo_veicolo>7</tipo_veicolo><subtipo_veicolo>0</subtipo_veicolo>"
        "<Wheelbase>x</Wheelbase><FrontNsusp>1</FrontNsusp>"
        "<FrontLeftChannel><MeasureName>Susp FL</MeasureName></FrontLeftChannel>"
        "</dati_tipo_veicolo>"
        // Type 0 with a few values, then again: the later group replaces the earlier.
        "<dati_tipo_veicolo><tipo_veicolo>0</tipo_veicolo><subtipo_veicolo>0</subtipo_veicolo>"
        "<Wheelbase>1111.5</Wheelbase></dati_tipo_veicolo>"
        "<dati_tipo_veicolo><tipo_veicolo>0</tipo_veicolo><subtipo_veicolo>0</subtipo_veicolo>"
        "<FrontTrackWidth>1500.25</FrontTrackWidth><MulRearRoll>0.5</MulRearRoll>"
        "<RearRightChannel><MeasureName>Susp RR</MeasureName></RearRightChannel>"
        "</dati_tipo_veicolo>"
        // Negative type and subtype.
        "<dati_tipo_veicolo><tipo_veicolo>-3</tipo_veicolo><subtipo_veicolo>-1</subtipo_veicolo>"
        "<RearNsusp>4</RearNsusp></dati_tipo_veicolo>";
    // The trailing WindowName is no part of these settings and must not disturb the groups before
    // it.
    setup.Load(*Inside(groups + "<WindowName>x</WindowName>"));
    // The text "x" is no number, so the fresh 2600 stays.
    EXPECT_EQ(setup.GetWheelbase(7, 0), 2600.0f);
    EXPECT_EQ(setup.GetFrontNsusp(7, 0), 1);
    EXPECT_EQ(setup.GetRearNsusp(7, 0), 0);
    EXPECT_EQ(setup.GetRearTrackWidth(7, 0), 1650.0f);
    EXPECT_EQ(setup.GetRearStaticHeight(7, 0), 20.0f);
    EXPECT_EQ(setup.GetFrontLeftChannel(7, 0), profile.FindMeasure("Susp FL"));
    // The second 0/0 group starts again from a fresh record and is not merged with the first, so
    // 1111.5 is gone and the wheelbase is 2600.
    EXPECT_EQ(setup.GetWheelbase(0, 0), 2600.0f);
    EXPECT_EQ(setup.GetFrontTrackWidth(0, 0), 1500.25f);
    EXPECT_EQ(setup.GetRearTrackWidth(0, 0), 1700.0f);
    EXPECT_EQ(setup.GetMulRearRoll(0, 0), 0.5f);
    EXPECT_EQ(setup.GetRearRightChannel(0, 0), profile.FindMeasure("Susp RR"));
    EXPECT_EQ(setup.GetRearNsusp(-3, -1), 4);
    // Type -3 is neither above 4 nor equal to 1, so the missing width takes the larger 1700, while
    // RearNsusp keeps the 4 from its group.
    EXPECT_EQ(setup.GetRearTrackWidth(-3, -1), 1700.0f);

    // Saved again and read into a new object: the same groups.
    const std::string saved = Saved(setup);
    EXPECT_NE(saved.find("<tipo_veicolo>-3</tipo_veicolo><subtipo_veicolo>-1</subtipo_veicolo>"),
              std::string::npos)
        << saved;
    CSalvaDatiAssettoAuto again(&profile, nullptr);
    again.Load(*Inside(saved));
    // Saving what was loaded must give the same text again, so nothing is lost or reordered
    // between the two.
    EXPECT_EQ(Saved(again), saved);
    EXPECT_EQ(again.GetMulRearRoll(0, 0), 0.5f);
}

// Copying a window carries over which records exist but not their contents: 2200, 3.5 and 5 are
// set in the source, and the copy shows new values instead.
TEST(CSalvaDatiAssettoAuto, ACopyHasTheSameRecordsWithTheirTypesNewValues) {
    CProfile profile(nullptr, nullptr);
    CFinestra window(11, 0, &profile);
    ISalvaDatiAssettoAuto* setup = window.GetSettingsAssettoAuto();
    ASSERT_NE(setup, nullptr);
    (void)setup->SetWheelbase(7, 0, 2200.0f);
    (void)setup->SetMulRearRight(1, 1, 3.5f);
    (void)setup->SetRearNsusp(1, 1, 5);
    CFinestra copy(0, 0, &profile);
    copy.CopyFrom(window);
    ISalvaDatiAssettoAuto* c = copy.GetSettingsAssettoAuto();
    ASSERT_NE(c, nullptr);
    // Records are written by rising type, so 1/1 comes before 7/0 although it was made later. No
    // channel elements appear because the profile holds no measure.
    EXPECT_EQ(Saved(*c), NewGroup(1, 1) + NewGroup(7, 0));
    EXPECT_EQ(setup->GetRearNsusp(1, 1), 5);
}

// Puts A and B into four corners over two records. Both measures stay active throughout, so the
// getters return what was stored and do not choose again.
TEST(CSalvaDatiAssettoAuto, ResetKeepsTheChannelsAndRemapReachesEveryRecord) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = AddMeasure(profile, "A", {17, 3});
    IMisura* b = AddMeasure(profile, "B", {17, 6});
    CFinestra window(11, 0, &profile);
    ISalvaDatiAssettoAuto* setup = window.GetSettingsAssettoAuto();
    ASSERT_NE(setup, nullptr);
    (void)setup->SetFrontRightChannel(7, 0, a);
    (void)setup->SetRearRollChannel(7, 0, a);
    (void)setup->SetRearLeftChannel(1, 1, a);
    (void)setup->SetFrontLeftChannel(1, 1, b);

    setup->RemapChannel(a, b);
    EXPECT_EQ(setup->GetFrontRightChannel(7, 0), b);
    EXPECT_EQ(setup->GetRearRollChannel(7, 0), b);
    EXPECT_EQ(setup->GetRearLeftChannel(1, 1), b);
    setup->RemapChannel(b, a);
    // This corner held B from the start. After the second remap all four corners hold A, which the
    // checks after the reset rely on.
    EXPECT_EQ(setup->GetFrontLeftChannel(1, 1), a);

    // A reset is not the same as a new record: the lengths, heights and multipliers become 0 and
    // both Nsusp values become 2, where a new record has a wheelbase of 2600 and multipliers of 1.
    setup->SetDefaults();
    for (const auto& [type, subtype] : {std::pair{7, 0}, std::pair{1, 1}}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(setup->GetWheelbase(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetFrontTrackWidth(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetFrontStaticHeight(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetRearTrackWidth(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetRearStaticHeight(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetMulFrontLeft(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetMulFrontRight(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetMulFrontRoll(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetMulRearLeft(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetMulRearRight(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetMulRearRoll(type, subtype), 0.0f);
        EXPECT_EQ(setup->GetFrontNsusp(type, subtype), 2);
        EXPECT_EQ(setup->GetRearNsusp(type, subtype), 2);
    }
    // The reset leaves the corners alone, so A is still there from the second remap.
    EXPECT_EQ(setup->GetFrontRightChannel(7, 0), a);
    EXPECT_EQ(setup->GetRearLeftChannel(1, 1), a);
    EXPECT_EQ(setup->GetFrontLeftChannel(1, 1), a);
    // A record made after the reset has its type's new values.
    EXPECT_EQ(setup->GetWheelbase(3, 0), 2600.0f);
}
