// Settings objects of the plot views and the base: elements in file order, defaults, ranges,
// setters with replacements, measure references, copy, remap, and the kept elements of window
// types without a class of their own.

#include "profile/CFinestra.h"
#include "profile/CSalvaDatiCruscotto.h"
#include "profile/CSalvaDatiDB.h"
#include "profile/CSalvaDatiFilmato.h"
#include "profile/CSalvaDatiGPS.h"
#include "profile/CSalvaDatiLapReplay.h"
#include "profile/CProfile.h"
#include "profile/CSalvaDatiMisFrequenza.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "profile/CSalvaDatiMisTimeDist.h"
#include "profile/CSalvaDatiMisXY.h"

#include "base/IMarkup.h"
#include "platform/SoftAssert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Wraps the children in a Window element, parses the text and leaves the position inside that
// element, where Load looks for its fields. The FindElement and EnterElement calls do real work
// inside the expectation, so removing it would leave the position outside the window. The caller
// owns the returned document.
std::unique_ptr<IMarkup> Inside(const std::string& children) {
    std::unique_ptr<IMarkup> doc(
        CreateMarkupFromText(("<Window>" + children + "</Window>").c_str()));
    EXPECT_TRUE(doc->FindElement("Window") && doc->EnterElement());
    return doc;
}

// Runs Save into a fresh document whose position is inside Window, then cuts the result down to
// the bare child elements, so a test can compare it with a one-line literal.
std::string Saved(ISalvaDati& settings) {
    std::unique_ptr<IMarkup> doc(CreateMarkup());
    EXPECT_TRUE(doc->AddElement("Window", nullptr) && doc->EnterElement());
    settings.Save(*doc);
    std::string text = doc->GetDocText();
    // Without the enclosing tags and line ends, for short comparisons.
    std::string flat;
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            flat += c;
        }
    }
    // A window without children is written as this 9-character short form. The cut below would
    // compute 9 - 8 - 9, which wraps around for an unsigned size and would return ">" instead of
    // an empty text.
    if (flat == "<Window/>") {
        return "";
    }
    // The opening tag has 8 characters and the closing tag 9. For "<Window><A>1</A></Window>", 25
    // characters long, this takes 8 characters from position 8, which is "<A>1</A>".
    return flat.substr(8, flat.size() - 8 - 9);
}

// Registers a measure under the key {function, 0}. It counts as active until ReleaseMeasure is
// called with its name, and the order of the calls matters, because the getters fall back to the
// first active measure.
void AddMeasure(CProfile& profile, const std::string& name, int function) {
    profile.AddMeasure(name, SChiaveBase{function, 0}, 0.0f, 100.0f, 1, false, 0.0f, false, 0.0f,
                       "u", false);
}

} // namespace

TEST(SalvaDati, DefaultChannelKeysAndAppend) {
    // Starts with a foreign key to show that SetDefaultChannelKeys replaces the list, while
    // AppendChannelKeys adds to it.
    std::vector<SChiaveBase> keys{{1, 1}};
    SetDefaultChannelKeys(keys);
    const std::vector<SChiaveBase> defaults{{5, -1}, {19, -1}, {20, -1}};
    EXPECT_EQ(keys, defaults);
    // Source and target are the same vector, so the append must cope with its input growing and
    // moving while it copies. Three keys become six, and index 3 holds the first key again.
    AppendChannelKeys(keys, keys);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[3], (SChiaveBase{5, -1}));
    CProfile profile(nullptr, nullptr);
    CSalvaDatiMisXY xy(&profile);
    EXPECT_EQ(xy.GetChannelKeys(), defaults);
    EXPECT_EQ(xy.GetCmdCheckBoxSelection(), 2);
    EXPECT_FALSE(xy.SupportsColourChannel());
    EXPECT_FALSE(xy.IsColourChannelUsed());
    EXPECT_FALSE(xy.SupportsOption(7));
}

// Nothing is loaded or set first, so the texts pin the values a new object starts with as well as
// the order of the elements. That order matters to Load, which searches forward only.
TEST(SalvaDati, NewObjectsSaveTheirElementsInFileOrder) {
    CProfile profile(nullptr, nullptr);
    const struct {
        const char* what;
        std::unique_ptr<ISalvaDati> settings;
        const char* text;
    } cases[] = {
        {"time/distance", std::make_unique<CSalvaDatiMisTimeDist>(&profile),
         "<DISPOSIZIONE>2</DISPOSIZIONE><TIPOGRAFICO_INNER>0</TIPOGRAFICO_INNER>"
         "<SpessoreLinea>2</SpessoreLinea><TIPOCURSORE>2</TIPOCURSORE>"
         "<ShowChannelsTags>1</ShowChannelsTags><ShowTimeCompare>1</ShowTimeCompare>"
         "<ShowRateWithDelta>0</ShowRateWithDelta><ShowTimeET>0</ShowTimeET>"
         "<ShowTimeIntervals>1</ShowTimeIntervals><ShowShiftRpm>1</ShowShiftRpm>"
         "<ShowRpm121>1</ShowRpm121><ShowCarTimeReaction>1</ShowCarTimeReaction>"
         "<TIPODISEGNO>0</TIPODISEGNO><DimLinea>3</DimLinea><DimPunti>3</DimPunti>"
         "<DimCerchi>10</DimCerchi><TipoBase>0</TipoBase><NIntervalli>10</NIntervalli>"
         "<ShowScaleAutomatically>1</ShowScaleAutomatically>"},
        {"frequency", std::make_unique<CSalvaDatiMisFrequenza>(&profile),
         "<TipoGrafico>2</TipoGrafico><TipoCursore>0</TipoCursore><SpessoreLinea>1</"
         "SpessoreLinea>"},
        {"x-y", std::make_unique<CSalvaDatiMisXY>(&profile),
         "<DISPOSIZIONE>2</DISPOSIZIONE><TIPOCURSORE>1</TIPOCURSORE><TIPODISEGNO>0</TIPODISEGNO>"
         "<DimLinea>3</DimLinea><DimPunti>3</DimPunti><DimCerchi>10</DimCerchi>"},
        {"histogram", std::make_unique<CSalvaDatiMisIstogramma>(&profile),
         "<TipoGrafico>2</TipoGrafico><TipoBase>0</TipoBase><NIntervalli>10</NIntervalli>"
         "<ShowOutOfScale>0</ShowOutOfScale><ShowOverlapBarchart>1</ShowOverlapBarchart>"
         "<ShowLeftSideBarValues>0</ShowLeftSideBarValues>"
         "<AllRightClickOptions>0</AllRightClickOptions>"},
    };
    // Each row owns its settings through a unique_ptr and can't be copied, so the loop has to bind
    // by reference.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // The profile holds no measure, so no reference is written.
        EXPECT_EQ(Saved(*tc.settings), tc.text);
        // The arrangement comes from DISPOSIZIONE in the time/distance and x-y classes and from
        // TipoGrafico in the other two. The value starts at 2 in each of them.
        EXPECT_EQ(tc.settings->GetArrangement(), 2);
        EXPECT_EQ(tc.settings->Get3DChannel(), nullptr);
    }
}

// Load moves a value that is out of range to the nearest bound, unlike the setters, which put a
// fixed replacement in its place.
TEST(SalvaDati, LoadClampsRangesAndTakesLoadDefaults) {
    CProfile profile(nullptr, nullptr);
    {
        CSalvaDatiMisTimeDist s(&profile);
        s.SetSpessoreLinea(9);
        // DISPOSIZIONE 5 becomes 2, TIPOCURSORE 7 becomes 3 and NIntervalli 2 becomes 3.
        // ShowScaleAutomatically keeps its 7, so it is held as a plain number and not reduced to 0
        // or 1. The elements left out in between don't stop the later ones from being found.
        auto doc = Inside("<DISPOSIZIONE>5</DISPOSIZIONE><TIPOCURSORE>7</TIPOCURSORE>"
                          "<NIntervalli>2</NIntervalli><ShowScaleAutomatically>7"
                          "</ShowScaleAutomatically>");
        s.Load(*doc);
        EXPECT_EQ(s.GetArrangement(), 2);
        EXPECT_EQ(s.GetTIPOCURSORE(), 3);
        EXPECT_EQ(s.GetNIntervalli(), 3);
        EXPECT_EQ(s.GetSpessoreLinea(), 2); // missing: the load default, not the old value
        EXPECT_EQ(s.GetShowScaleAutomatically(), 7);
    }
    {
        CSalvaDatiMisIstogramma s(&profile);
        // This covers the other ends of the ranges: TipoGrafico -1 rises to 0 and NIntervalli 51
        // drops to 50. The text "x" is not a number and ends up as false.
        auto doc = Inside("<TipoGrafico>-1</TipoGrafico><NIntervalli>51</NIntervalli>"
                          "<ShowOutOfScale>x</ShowOutOfScale>");
        s.Load(*doc);
        EXPECT_EQ(s.GetArrangement(), 0);
        EXPECT_EQ(s.GetNIntervalli(), 50);
        EXPECT_FALSE(s.GetShowOutOfScale());
    }
    {
        // Elements out of order: one before the last found is not seen.
        CSalvaDatiMisFrequenza s(&profile);
        // TipoGrafico is looked up first and found in second place. The search for SpessoreLinea
        // goes on from there and misses the 4 in front of it, so the line width gets its load
        // default, 1.
        auto doc = Inside("<SpessoreLinea>4</SpessoreLinea><TipoGrafico>1</TipoGrafico>");
        s.Load(*doc);
        EXPECT_EQ(s.GetArrangement(), 1);
        EXPECT_EQ(s.GetLineWidth(), 1);
    }
}

// A setter that is given a value out of range stores a replacement fixed for that field, not the
// nearest bound. NIntervalli 2 becomes 10 here, whereas Load turns the same 2 into 3.
TEST(SalvaDati, SettersReplaceOutOfRangeValues) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiMisTimeDist t(&profile);
    CSalvaDatiMisXY xy(&profile);
    CSalvaDatiMisFrequenza f(&profile);
    CSalvaDatiMisIstogramma h(&profile);
    // The lambdas capture the four settings objects by reference, so those must be declared before
    // the table and outlive it. Rows for the same object run one after the other on shared state:
    // the histogram's NIntervalli goes to 10 for 51 and then to 30.
    const struct {
        const char* what;
        std::function<void(int)> set;
        std::function<int()> get;
        int value;
        int stored;
    } cases[] = {
        {"NIntervalli 2", [&](int v) { t.SetNIntervalli(v); }, [&] { return t.GetNIntervalli(); },
         2, 10},
        {"NIntervalli 51", [&](int v) { h.SetNIntervalli(v); }, [&] { return h.GetNIntervalli(); },
         51, 10},
        {"NIntervalli 30", [&](int v) { h.SetNIntervalli(v); }, [&] { return h.GetNIntervalli(); },
         30, 30},
        {"time TIPOCURSORE 7", [&](int v) { t.SetTIPOCURSORE(v); },
         [&] { return t.GetTIPOCURSORE(); }, 7, 2},
        {"x-y cursor 7", [&](int v) { xy.SetCursorType(v); }, [&] { return xy.GetCursorType(); }, 7,
         1},
        {"frequency cursor 4", [&](int v) { f.SetCursorType(v); },
         [&] { return f.GetCursorType(); }, 4, 0},
        {"frequency line -3", [&](int v) { f.SetLineWidth(v); }, [&] { return f.GetLineWidth(); },
         -3, 1},
        {"frequency line 0", [&](int v) { f.SetLineWidth(v); }, [&] { return f.GetLineWidth(); }, 0,
         0},
        {"DISPOSIZIONE 3", [&](int v) { t.SetDISPOSIZIONE(v); }, [&] { return t.GetArrangement(); },
         3, 2},
        {"DISPOSIZIONE 1", [&](int v) { xy.SetDISPOSIZIONE(v); },
         [&] { return xy.GetArrangement(); }, 1, 1},
        {"TIPOGRAFICO_INNER 3", [&](int v) { t.SetTIPOGRAFICO_INNER(v); },
         [&] { return t.GetTIPOGRAFICO_INNER(); }, 3, 0},
        {"TIPODISEGNO 3", [&](int v) { xy.SetDrawType(v); }, [&] { return xy.GetDrawType(); }, 3,
         0},
        {"TipoBase 2", [&](int v) { h.SetTipoBase(v); }, [&] { return h.GetTipoBase(); }, 2, 0},
        {"TipoGrafico 9", [&](int v) { h.SetTipoGrafico(v); }, [&] { return h.GetArrangement(); },
         9, 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // The two frequency line rows mark the lower end of that range: -3 is replaced by 1, but 0
        // is valid and stays 0.
        tc.set(tc.value);
        EXPECT_EQ(tc.get(), tc.stored);
    }
}

namespace {

// A ranged field 2..4 and one without a range, set through the base's range check.
constexpr SSettingField kProbeTable[] = {profile::RangedField("Ranged", 3, 2, 4),
                                         profile::IntField("Plain", 5)};

// Makes the base's checked setter and its raw read callable from the test. Fields are addressed by
// their row in kProbeTable, so 0 is "Ranged", 1 is "Plain" and 2 lies past the end. The profile is
// null because the test works with plain numbers and touches no measure.
class CProbeSettings : public CSalvaDatiBase {
public:
    CProbeSettings() : CSalvaDatiBase(nullptr, kProbeTable, -1, -1) {}
    void SetOr(int field, int value, int replacement) { SetValueOr(field, value, replacement); }
    [[nodiscard]] int Get(int field) const { return Value(field); }
};

} // namespace

TEST(SalvaDati, SettersTakeTheRangeFromTheFieldsRow) {
    // Both bounds belong to the range: 2 and 4 are stored, 1 and 5 are replaced. The replacement 9
    // lies outside 2..4 itself and is still stored, so it is not checked against the row.
    const struct {
        int value;
        int stored;
    } cases[] = {{1, 9}, {2, 2}, {3, 3}, {4, 4}, {5, 9}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.value);
        // A new object for each value keeps the result of one row from showing up in the next.
        CProbeSettings s;
        s.SetOr(0, tc.value, 9);
        EXPECT_EQ(s.Get(0), tc.stored);
    }
    // A row without a range has nothing to check against: the value is kept, and the call is
    // reported as the mistake it is.
    int reports = 0;
    // Reports are counted from here to the end of the test. The handler refers to the counter, so
    // the counter has to be declared first and destroyed last.
    platform::ScopedSoftAssertHandler handler([&](const char*, const char*, int) { ++reports; });
    CProbeSettings s;
    s.SetOr(1, 77, 9);
    EXPECT_EQ(s.Get(1), 77);
    EXPECT_EQ(reports, 1);
    // An index past the table is ignored without a report: the count stays at 1 and reading the
    // field gives 0.
    s.SetOr(2, 77, 9); // no such field
    EXPECT_EQ(s.Get(2), 0);
    EXPECT_EQ(reports, 1);
}

TEST(SalvaDati, MeasureReferencesAreReadByNameAndKeptActiveByTheGetters) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiMisXY xy(&profile);
    EXPECT_EQ(xy.Get3DChannel(), nullptr); // nothing active
    AddMeasure(profile, "Speed", 5);
    AddMeasure(profile, "Rpm", 19);
    IMisura* speed = profile.FindMeasure("Speed");
    IMisura* rpm = profile.FindMeasure("Rpm");
    EXPECT_EQ(xy.Get3DChannel(), speed); // the first active measure, stored back
    // Releasing ends a measure's active state but leaves it in the profile, which is why its
    // pointer and name are still used below. The stored reference is now inactive, so the getter
    // moves on to Rpm.
    profile.ReleaseMeasure("Speed");
    EXPECT_EQ(xy.Get3DChannel(), rpm);

    // One name belongs to a released measure and the other to no measure at all. Neither makes
    // Load fail, and the getter settles on an active measure afterwards.
    auto doc = Inside("<misurax><MeasureName>Speed</MeasureName></misurax>"
                      "<D3_Channel><MeasureName>Nope</MeasureName></D3_Channel>");
    xy.Load(*doc);
    EXPECT_EQ(xy.GetXMeasure(), rpm); // Speed is read but no longer active
    xy.SetXMeasure(nullptr);
    xy.Set3DChannel(nullptr);
    // Saving a none reference while the profile holds measures writes its first measure.
    const std::string text = Saved(xy);
    EXPECT_NE(text.find("<misurax><MeasureName>Speed</MeasureName></misurax>"
                        "<D3_Channel><MeasureName>Speed</MeasureName></D3_Channel>"),
              std::string::npos)
        << text;

    // An empty name is read as no measure and overwrites the reference to Speed that is set before
    // the load.
    auto empty = Inside("<misurax><MeasureName></MeasureName></misurax>");
    CSalvaDatiMisTimeDist t(&profile);
    t.SetMisurax(speed);
    t.Load(*empty);
    // This has to come before the getter call. With Rpm still active, the getter would replace the
    // empty reference with it instead of returning null.
    profile.ReleaseMeasure("Rpm"); // nothing active: the getter keeps what it holds
    EXPECT_EQ(t.GetMisurax(), nullptr);
}

TEST(SalvaDati, CopyTakesValuesAndReferencesAndRemapReplacesListedOnes) {
    CProfile profile(nullptr, nullptr);
    AddMeasure(profile, "A", 5);
    AddMeasure(profile, "B", 6);
    IMisura* a = profile.FindMeasure("A");
    IMisura* b = profile.FindMeasure("B");
    CSalvaDatiMisTimeDist source(&profile);
    source.SetMisurax(b);
    source.Set3DChannel(b);
    source.SetShowTimeET(true);
    source.SetNIntervalli(33);
    CSalvaDatiMisTimeDist copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(source));
    EXPECT_EQ(copy.GetMisurax(), b);
    EXPECT_EQ(copy.Get3DChannel(), b);
    EXPECT_TRUE(copy.GetShowTimeET());
    EXPECT_EQ(copy.GetNIntervalli(), 33);
    CSalvaDatiMisXY other(&profile);
    // A copy between different settings classes is refused, and the caller learns of it only
    // through the false result.
    EXPECT_FALSE(other.CopySettingsFrom(source));

    // RemapChannel changes just the references its class lists. For time/distance that covers the
    // 3D channel but not Misurax, while the x-y class below lists both of its references.
    copy.RemapChannel(b, a);
    EXPECT_EQ(copy.Get3DChannel(), a);
    EXPECT_EQ(copy.GetMisurax(), b); // not listed for the time/distance class
    CSalvaDatiMisXY xy(&profile);
    xy.SetXMeasure(b);
    xy.Set3DChannel(b);
    xy.RemapChannel(b, a);
    EXPECT_EQ(xy.GetXMeasure(), a);
    EXPECT_EQ(xy.Get3DChannel(), a);

    copy.SetNIntervalli(20);
    copy.SetShowTimeET(true);
    // Takes NIntervalli from 20 back to 10 and ShowTimeET from true to false, the same values a
    // new object saves.
    copy.SetDefaults();
    EXPECT_EQ(copy.GetNIntervalli(), 10);
    EXPECT_FALSE(copy.GetShowTimeET());
}

// Without a field table, the base stores what it reads and writes it back unchanged, including
// nested and empty elements. A measure name is kept as text too: "Susp FL" survives although the
// profile holds no such measure.
TEST(SalvaDati, TheBaseWithoutATableKeepsTheElementsItReads) {
    const std::string settings =
        "<Wheelbase>1.550000</Wheelbase><FrontNsusp>2</FrontNsusp>"
        "<FrontLeftChannel><MeasureName>Susp FL</MeasureName></FrontLeftChannel>"
        "<dati_tipo_veicolo><tipo_veicolo>3</tipo_veicolo><x><y>deep</y></x>"
        "</dati_tipo_veicolo><Empty/>";
    // It stops at the window's own elements that follow the settings.
    auto doc =
        Inside(settings + "<WindowName>Some window</WindowName><WindowShown>0</WindowShown>");
    CProfile profile(nullptr, nullptr);
    CSalvaDatiBase kept(&profile);
    kept.Load(*doc);
    EXPECT_EQ(Saved(kept), settings);
    std::string name;
    // Load must leave WindowName unread, so that whoever reads the window's own elements after the
    // settings still finds it.
    doc->GetChildValue(name, "WindowName", "");
    EXPECT_EQ(name, "Some window");

    // A copy keeps them too.
    CSalvaDatiBase copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(kept));
    EXPECT_EQ(Saved(copy), settings);
}

// Creates each window by its type number and checks the settings object it comes with. Types 5,
// 14, 15 and 16 save nothing while the profile has no measures, and type 0 saves its separator
// position.
TEST(SalvaDati, DatabaseGpsLapReplayMovieAndMapWindows) {
    CProfile profile(nullptr, nullptr);
    const struct {
        int type;
        const char* saved;
        bool colourChannel;
    } cases[] = {{0, "<SeparatorPosition>0</SeparatorPosition>", false},
                 {5, "", true},
                 {14, "", false},
                 {15, "", false},
                 {16, "", false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.type);
        CFinestra window(tc.type, 0, &profile);
        ISalvaDati* s = window.GetSettings();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Saved(*s), tc.saved);
        EXPECT_EQ(s->SupportsColourChannel(), tc.colourChannel);
        EXPECT_EQ(s->IsColourChannelUsed(), tc.colourChannel);
        // Unknown elements are not kept by a class of its own.
        auto doc = Inside("<Strange>1</Strange>");
        s->Load(*doc);
        s->SetDefaults();
        EXPECT_EQ(Saved(*s), tc.saved);
    }
    CFinestra db(0, 0, &profile);
    ASSERT_NE(db.GetSettingsDB(), nullptr);
    // The value is set through the typed getter and saved through the general one, which shows
    // that both reach the same object. For a window of another type the typed getter returns null,
    // as the GPS window shows below.
    db.GetSettingsDB()->SetSeparatorPosition(140);
    EXPECT_EQ(Saved(*db.GetSettings()), "<SeparatorPosition>140</SeparatorPosition>");
    CFinestra gps(5, 0, &profile);
    ASSERT_NE(gps.GetSettingsGPS(), nullptr);
    EXPECT_TRUE(gps.GetSettingsGPS()->SupportsOption(3));
    EXPECT_EQ(gps.GetSettingsDB(), nullptr);
    AddMeasure(profile, "Speed", 19);
    AddMeasure(profile, "Old", 5);
    auto doc = Inside("<D3_Channel><MeasureName>Old</MeasureName></D3_Channel>");
    // Old is released before the load, so the name still resolves to a measure, but the getter
    // replaces it with Speed, the only active one left.
    profile.ReleaseMeasure("Old");
    gps.GetSettings()->Load(*doc);
    EXPECT_EQ(gps.GetSettings()->Get3DChannel(), profile.FindMeasure("Speed"));
    CFinestra replay(14, 0, &profile);
    replay.GetSettings()->Set3DChannel(profile.FindMeasure("Old"));
    replay.GetSettings()->RemapChannel(profile.FindMeasure("Old"), profile.FindMeasure("Speed"));
    EXPECT_NE(replay.GetSettingsLapReplay(), nullptr);
    EXPECT_EQ(replay.GetSettings()->Get3DChannel(), profile.FindMeasure("Speed"));
    CFinestra movie(15, 0, &profile);
    EXPECT_NE(movie.GetSettingsFilmato(), nullptr);
}

TEST(SalvaDati, DashboardInstrumentsKeysDefaultsAndChannels) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiCruscotto dash(&profile);
    // Six keys with -1 as second number. A measure added with {29, 0} is still found for the key
    // {29, -1} below, so -1 matches a different second number.
    const std::vector<SChiaveBase> keys{{5, -1}, {19, -1}, {9, -1}, {6, -1}, {22, -1}, {29, -1}};
    EXPECT_EQ(dash.GetChannelKeys(), keys);
    EXPECT_TRUE(dash.GetShowRpm());
    EXPECT_TRUE(dash.GetShowVel());
    EXPECT_FALSE(dash.GetShowFreno());
    EXPECT_EQ(dash.GetThresholdUnderTorque(), 4000.0f);
    EXPECT_EQ(dash.GetThresholdLimitatore(), 20000.0f);
    EXPECT_EQ(dash.Get3DChannel(), nullptr);

    // Other is added first and its function, 2, is in none of the dashboard's keys. That makes it
    // the fallback for an instrument whose key matches no active measure.
    AddMeasure(profile, "Other", 2);
    AddMeasure(profile, "Engine", 5);
    AddMeasure(profile, "Steer", 29);
    // The elements stand in file order, since an earlier one would be missed. ShowGear 7 is read
    // as true, while TipoVolante keeps its number, 2.
    auto doc = Inside("<ShowRpm>0</ShowRpm><NomeRpm>Revs</NomeRpm>"
                      "<ThresholdUnderTorque>4500.5</ThresholdUnderTorque>"
                      "<NomeAcc>Gas</NomeAcc><ShowGear>7</ShowGear><TipoVolante>2</TipoVolante>"
                      "<MisuraRPM><MeasureName>Other</MeasureName></MisuraRPM>");
    dash.Load(*doc);
    EXPECT_FALSE(dash.GetShowRpm());
    // An exact comparison works here because 4500.5 has an exact float representation. It is saved
    // with six decimals, as 4500.500000.
    EXPECT_EQ(dash.GetThresholdUnderTorque(), 4500.5f);
    EXPECT_EQ(dash.GetThresholdLimitatore(), 20000.0f); // missing: the default
    EXPECT_TRUE(dash.GetShowGear());
    EXPECT_EQ(dash.GetTipoVolante(), 2);
    // "Other" is active, so it stays although it lacks function 5.
    EXPECT_EQ(dash.GetMisuraRPM(), profile.FindMeasure("Other"));
    // None: the first active measure of the instrument's key, stored back.
    EXPECT_EQ(dash.GetMisuraSteer(), profile.FindMeasure("Steer"));
    EXPECT_EQ(dash.GetMisuraBrake(), profile.FindMeasure("Other")); // no key matched
    const std::string text = Saved(dash);
    EXPECT_NE(text.find("<NomeRpm>Revs</NomeRpm><ThresholdUnderTorque>4500.500000"
                        "</ThresholdUnderTorque><ThresholdLimitatore>20000.000000"
                        "</ThresholdLimitatore>"),
              std::string::npos)
        << text;
    // GetMisuraSteer has already stored Steer in the object, so the saved reference names it. The
    // getter calls above therefore affect what is saved.
    EXPECT_NE(text.find("<MisuraSteer><MeasureName>Steer</MeasureName></MisuraSteer>"),
              std::string::npos);

    CSalvaDatiCruscotto copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(dash));
    // The reset covers only part of the state: the flags, TipoVolante and NomeRpm go back to their
    // defaults, while NomeAcc and the measure references keep what was copied.
    copy.SetDefaults();
    EXPECT_TRUE(copy.GetShowRpm());
    EXPECT_EQ(copy.GetTipoVolante(), 0);
    const std::string reset = Saved(copy);
    EXPECT_NE(reset.find("<NomeRpm/>"), std::string::npos) << reset;
    EXPECT_NE(reset.find("<NomeAcc>Gas</NomeAcc>"), std::string::npos) << reset;
    EXPECT_EQ(copy.GetMisuraSteer(), profile.FindMeasure("Steer"));
    copy.RemapChannel(profile.FindMeasure("Steer"), profile.FindMeasure("Engine"));
    // Engine has function 5, not the 29 of this instrument. It stays because the getter only
    // replaces a reference that is empty or no longer active.
    EXPECT_EQ(copy.GetMisuraSteer(), profile.FindMeasure("Engine"));
}
