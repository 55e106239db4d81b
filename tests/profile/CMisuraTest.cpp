// Measures: keys, thresholds per unit key, colours per layout and segment, window records and
// the three element groups.

#include "profile/CMisura.h"
#include "profile/CFinestra.h"
#include "profile/CProfile.h"

#include "base/IMarkup.h"
#include "channels/CVehicleTypeSetting.h"
#include "profile/ILayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Looks the measure up again by name, so a test works with the pointer FindMeasure hands out. The
// limits 1 and 9 and the 3 decimals come back from the window's 3D channel in a later test, so
// changing them here breaks that test.
IMisura* Add(CProfile& profile, const std::string& name, SChiaveBase key = {0, 0}) {
    profile.AddMeasure(name, key, 1.0f, 9.0f, 3, false, 0.5f, false, 8.5f, "bar", false);
    return profile.FindMeasure(name);
}

// Expected texts can then be written as one unbroken string. Tabs and spaces stay, so an indented
// document would not match.
std::string Flat(const IMarkup& doc) {
    std::string flat;
    for (char c : doc.GetDocText()) {
        if (c != '\r' && c != '\n') {
            flat += c;
        }
    }
    return flat;
}

} // namespace

TEST(CMisura, KeysAreKeptOnceWithTheWildcardAndZeroKeysLast) {
    CProfile profile(nullptr, nullptr);
    CMisura m(&profile, "A", 0);
    m.AddKey({5, 3});
    m.AddKey({5, -1});
    m.AddKey({0, 0});
    m.AddKey({7, 1});
    m.AddKey({5, 3});
    // The marker entry has to lead the result as well, which proves that GetKeys appends to the
    // caller's vector and does not clear it first.
    std::vector<SChiaveBase> keys{{99, 99}};
    m.GetKeys(keys);
    // Five adds leave three keys. The second {5, 3} is a duplicate, {5, -1} gets no entry of its
    // own beside {5, 3}, and {0, 0} goes to the end although {7, 1} was added after it.
    const std::vector<SChiaveBase> want{{99, 99}, {7, 1}, {5, 3}, {0, 0}};
    EXPECT_EQ(keys, want);
    // Position -1 is answered by function 5 as such, while a real position must match exactly: {7,
    // 1} is found and {7, 2} is not.
    EXPECT_TRUE(m.HasKey(5, -1));
    EXPECT_TRUE(m.HasKey(7, 1));
    EXPECT_FALSE(m.HasKey(7, 2));
    EXPECT_TRUE(m.HasKeyWithFunction(0));
    EXPECT_FALSE(m.HasKeyWithFunction(6));
}

TEST(CMisura, ThresholdsLiveUnderTheVehicleUnitKey) {
    CVehicleTypeSetting vehicle(2, 0);
    (void)vehicle.SetVariantOfType(2, 0x1A);
    CProfile profile(&vehicle, nullptr);
    // Type and variant are each written as four upper-case hex digits before the unit, so 2 gives
    // 0002 and 0x1A gives 001A. Thresholds stored for one vehicle are therefore not found under
    // another.
    EXPECT_EQ(profile.MakeUnitKey("km/h"), "0002_001A_km/h");
    CMisura m(&profile, "A", 0);
    // With no record yet, the First getters answer fixed values: 2 decimals and a range of 0 to
    // 100.
    EXPECT_EQ(m.GetFirstDecimals(), 2);
    EXPECT_EQ(m.GetFirstMaxValue(), 100.0f);
    EXPECT_EQ(m.GetFirstMinValue(), 0.0f);
    // Asking for a unit without a record also creates one, with a maximum of 111. The next line
    // shows it: the first maximum moves from 100 to 111. The order of these calls therefore
    // matters, and "bar" becomes the first record.
    EXPECT_EQ(m.GetMaxValue("bar"), 111.0f);
    EXPECT_EQ(m.GetFirstMaxValue(), 111.0f);
    EXPECT_EQ(m.GetMaxAlarm("psi"), 111.0f);
    EXPECT_EQ(m.GetDecimals("psi"), 2);
    EXPECT_EQ(m.SetMinValue("psi", -4.0f), -4.0f);
    m.EnsureThresholds(CMisura::SSoglie{7, 8, 1, 7, 8}, "psi");
    EXPECT_EQ(m.GetMinValue("psi"), -4.0f); // an existing record keeps its values
    m.EnsureThresholds(CMisura::SSoglie{7, 8, 1, 7, 8}, "V");
    EXPECT_EQ(m.GetDecimals("V"), 1);
    EXPECT_EQ(m.GetFirstMinValue(), 0.0f); // "bar" came first

    std::unique_ptr<IMarkup> doc(CreateMarkup());
    m.WriteThresholds(*doc);
    // rfind with position 0 can match only at the start, so 0 means that the text begins with the
    // "bar" record. The records after it are left open here.
    EXPECT_EQ(
        Flat(*doc).rfind(
            "<SoglieContainer><MeasureUnit>0002_001A_bar</MeasureUnit><MinValue>0.000000"
            "</MinValue><MaxValue>111.000000</MaxValue><nDecValue>2</nDecValue><MinAlarm>0.000000"
            "</MinAlarm><MaxAlarm>111.000000</MaxAlarm></SoglieContainer>",
            0),
        0u);
    // The reader shares the profile and so the vehicle, which makes its unit keys equal to the
    // written ones.
    CMisura read(&profile, "B", 1);
    (void)read.GetMaxValue("x");
    // Reading goes on from the document's current position, so it has to be put back to the start
    // after writing.
    doc->ResetPosition();
    read.ReadThresholds(*doc);
    // Both -4 and the single decimal of "V" differ from what a newly created record holds, so they
    // must come from the document.
    EXPECT_EQ(read.GetMinValue("psi"), -4.0f);
    EXPECT_EQ(read.GetDecimals("V"), 1);
    EXPECT_EQ(read.GetFirstMaxValue(), 111.0f);
}

TEST(CMisura, SegmentColoursDefaultFromTheSequenceAndAreStored) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = Add(profile, "A"); // sequence 0: entry 25
    IMisura* b = Add(profile, "B"); // sequence 1: entry 26
    // Asked twice on purpose: a default that moved on with each call would differ the second time.
    EXPECT_EQ(a->GetColour(12), 0x00FF55u);
    EXPECT_EQ(a->GetColour(12), 0x00FF55u);
    EXPECT_EQ(b->GetColour(0), 0x0055FFu);
    // One call colours both segment 12 and lap 4. Lap 4 then answers with this colour even for
    // segment 3, while lap 5 has none of its own and falls back to the colour of segment 12.
    a->SetColour(0x000001, 12, 4);
    EXPECT_EQ(a->GetColour(12), 0x000001u);
    EXPECT_EQ(a->GetColourForLap(4, 3), 0x000001u);
    EXPECT_EQ(a->GetColourForLap(5, 12), 0x000001u);

    std::unique_ptr<IMarkup> doc(CreateMarkup());
    static_cast<CMisura*>(a)->WriteLayoutAttributes(*doc, profile.GetCurrentLayout());
    // Just the segment colour is written, as eight hex digits. The colour of lap 4 does not appear
    // in the text.
    EXPECT_EQ(Flat(*doc), "<COLORS><COLOR><Tratto>12</Tratto><RGB>00000001</RGB></COLOR></COLORS>"
                          "<BMinAlarm>0</BMinAlarm><BMaxAlarm>0</BMaxAlarm>"
                          "<BProgressBar>0</BProgressBar>");

    ILayout* layout = profile.GetCurrentLayout();
    layout->SetUseColorPerTratto(true);
    // While the layout colours by segment, its own table answers and the measure's stored colour
    // is passed over. That colour is not lost: it is back once the flag is cleared.
    EXPECT_EQ(a->GetColour(12), layout->GetTrattoColour(12));
    a->SetColour(0x000002, 1, -1); // nothing while the layout colours by segment
    layout->SetUseColorPerTratto(false);
    EXPECT_EQ(a->GetColour(1), 0x00FF55u);
    EXPECT_EQ(profile.GetMeasureColour(12, a), 0x000001u);
    // A null measure is accepted and gives the fixed colour 0x0000FF.
    EXPECT_EQ(profile.GetMeasureColour(2, nullptr), 0x0000FFu);
}

TEST(CMisura, WindowRecordsTakeDefaultsOrderAndReadClampedValues) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = Add(profile, "A");
    CMisura* m = static_cast<CMisura*>(a);
    IFinestra* w = profile.OpenWindow(1);
    int order = -5;
    EXPECT_TRUE(m->GetOrder(w, order)); // the window opened with an active measure
    // A new record takes the order of the first record the measure has (the database window's).
    EXPECT_TRUE(m->SetOrder(profile.GetCurrentLayout()->GetDatabaseWindow(), 4));
    {
        CFinestra loose(3, 8, &profile);
        // This window was not opened through the profile, so its record exists only because of
        // this call.
        m->EnsureWindow(&loose);
        EXPECT_TRUE(m->GetOrder(&loose, order));
        EXPECT_EQ(order, 4);
    }
    // The channel takes its limits and decimals from the values the measure was added with.
    ICanale3D* c = a->GetCanale3D(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetMin(), 1.0f);
    EXPECT_EQ(c->GetMax(), 9.0f);
    EXPECT_EQ(c->GetDecimals(), 3);
    a->SetWantTimeMinHeader(w, true);
    EXPECT_TRUE(a->GetWantTimeMinHeader(w));
    EXPECT_FALSE(a->GetWantTimeMin(w));
    int column = 0;
    // True says that the window has a record; -1 is the column value before any header click.
    EXPECT_TRUE(a->GetHeaderColumnClicked(w, column));
    EXPECT_EQ(column, -1);

    // Positions are clamped to 0 to 5, so 9 becomes 5, -2 becomes 0 and 3 stays. The checks after
    // the loop see the state the last case leaves, so that case must stay last.
    const struct {
        const char* xml;
        int pos;
    } cases[] = {{"<posMixed>9</posMixed>", 5},
                 {"<posMixed>-2</posMixed>", 0},
                 {"<posMixed>3</posMixed><WantRange>1</WantRange>", 3}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.xml);
        std::unique_ptr<IMarkup> doc(CreateMarkupFromText(
            (std::string("<W><bMostrato>1</bMostrato>") + tc.xml + "</W>").c_str()));
        // The attributes are read from inside the element, so it has to be entered first.
        ASSERT_TRUE(doc->FindElement("W") && doc->EnterElement());
        m->ReadWindowAttributes(*doc, w);
        EXPECT_EQ(a->GetMixedPosition(w), tc.pos);
        EXPECT_TRUE(a->IsShown(w));
        // A missing record would show as -1 here, so it cannot pass for an order of 0.
        EXPECT_EQ(m->GetOrder(w, order) ? order : -1, 0); // missing "ordine": 0
    }
    EXPECT_TRUE(a->GetWantRange(w));

    std::unique_ptr<IMarkup> doc(CreateMarkup());
    m->WriteWindowAttributes(*doc, w);
    const std::string text = Flat(*doc);
    EXPECT_EQ(
        text.rfind(
            "<bMostrato>1</bMostrato><bScalaOvlpd>0</bScalaOvlpd><bScalaMixed>0</bScalaMixed>"
            "<posMixed>3</posMixed><ordine>0</ordine><HeaderColumnClicked>-1</HeaderColumnClicked>"
            "<WantMin>0</WantMin><WantDistMin>0</WantDistMin><WantTimeMin>0</WantTimeMin>",
            0),
        0u);
    EXPECT_NE(text.find("<WantCambioStato>0</WantCambioStato><MostraRif>0</MostraRif>"
                        "<CCanale3D>"),
              std::string::npos);
    // Without a record: nothing written, false and 0 answered, setters do nothing.
    CFinestra stranger(1, 7, &profile);
    std::unique_ptr<IMarkup> none(CreateMarkup());
    m->WriteWindowAttributes(*none, &stranger);
    EXPECT_EQ(none->GetDocText(), "");
    a->SetShown(&stranger, true);
    EXPECT_FALSE(a->IsShown(&stranger));
    // A window without a record gives null, so callers must test the pointer before using it.
    EXPECT_EQ(a->GetCanale3D(&stranger), nullptr);
    EXPECT_FALSE(a->SetHeaderColumnClicked(&stranger, 3));
}

TEST(CMisura, StatisticFlagsAreSavedAndTheirHeaderTwinsAreNot) {
    using Set = void (IMisura::*)(const IFinestra*, bool);
    using Get = bool (IMisura::*)(const IFinestra*) const;
    // Each row ties an element name to its plain and header accessors. A swapped accessor or a
    // misspelt element fails under that row's name.
    const struct {
        const char* element;
        Set set;
        Get get;
        Set setHeader;
        Get getHeader;
    } statistics[] = {
        {"WantMin", &IMisura::SetWantMin, &IMisura::GetWantMin, &IMisura::SetWantMinHeader,
         &IMisura::GetWantMinHeader},
        {"WantTimeMin", &IMisura::SetWantTimeMin, &IMisura::GetWantTimeMin,
         &IMisura::SetWantTimeMinHeader, &IMisura::GetWantTimeMinHeader},
        {"WantDistMin", &IMisura::SetWantDistMin, &IMisura::GetWantDistMin,
         &IMisura::SetWantDistMinHeader, &IMisura::GetWantDistMinHeader},
        {"WantMax", &IMisura::SetWantMax, &IMisura::GetWantMax, &IMisura::SetWantMaxHeader,
         &IMisura::GetWantMaxHeader},
        {"WantTimeMax", &IMisura::SetWantTimeMax, &IMisura::GetWantTimeMax,
         &IMisura::SetWantTimeMaxHeader, &IMisura::GetWantTimeMaxHeader},
        {"WantDistMax", &IMisura::SetWantDistMax, &IMisura::GetWantDistMax,
         &IMisura::SetWantDistMaxHeader, &IMisura::GetWantDistMaxHeader},
        {"WantMed", &IMisura::SetWantMed, &IMisura::GetWantMed, &IMisura::SetWantMedHeader,
         &IMisura::GetWantMedHeader},
        {"WantIntegral", &IMisura::SetWantIntegral, &IMisura::GetWantIntegral,
         &IMisura::SetWantIntegralHeader, &IMisura::GetWantIntegralHeader},
        {"WantModuleIntegral", &IMisura::SetWantModuleIntegral, &IMisura::GetWantModuleIntegral,
         &IMisura::SetWantModuleIntegralHeader, &IMisura::GetWantModuleIntegralHeader},
        {"WantRange", &IMisura::SetWantRange, &IMisura::GetWantRange, &IMisura::SetWantRangeHeader,
         &IMisura::GetWantRangeHeader},
        {"WantCambioStato", &IMisura::SetWantCambioStato, &IMisura::GetWantCambioStato,
         &IMisura::SetWantCambioStatoHeader, &IMisura::GetWantCambioStatoHeader},
    };
    // New profiles for each row keep a flag set by one row from hiding a fault in the next.
    for (const auto& tc : statistics) {
        SCOPED_TRACE(tc.element);
        CProfile profile(nullptr, nullptr);
        IMisura* a = Add(profile, "A");
        IFinestra* w = profile.OpenWindow(10);
        (a->*tc.set)(w, true);
        (a->*tc.setHeader)(w, true);
        std::unique_ptr<IMarkup> doc(CreateMarkup());
        static_cast<CMisura*>(a)->WriteWindowAttributes(*doc, w);
        const std::string text = Flat(*doc);
        const std::string element = tc.element;
        EXPECT_NE(text.find("<" + element + ">1</" + element + ">"), std::string::npos) << text;

        // Reading into a second profile makes sure that the answers come from the text and not
        // from the flags set above.
        CProfile other(nullptr, nullptr);
        IMisura* b = Add(other, "A");
        IFinestra* v = other.OpenWindow(10);
        // The written attributes have no common parent, so they are wrapped in one root element
        // before parsing.
        std::unique_ptr<IMarkup> read(CreateMarkupFromText(("<W>" + text + "</W>").c_str()));
        ASSERT_TRUE(read->FindElement("W") && read->EnterElement());
        static_cast<CMisura*>(b)->ReadWindowAttributes(*read, v);
        EXPECT_TRUE((b->*tc.get)(v));
        // The header flag was true in the first profile, so false here shows that it did not
        // travel through the text.
        EXPECT_FALSE((b->*tc.getHeader)(v));
    }
}
