// Every window type's settings through a profile file and a measure redirect: one window of each
// type with values other than the defaults is saved, read into a fresh profile and answers the
// same values; redirecting a measure reaches the references each class remaps and no others.
// One row per window type; the engine, suspension, carburation and G-G windows (types 8, 12, 17
// and 18) go through the same round trip in VehicleWindowSettingsTest.cpp.

#include "profile/CProfile.h"

#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDatiAssettoAuto.h"
#include "profile/ISalvaDatiCruscotto.h"
#include "profile/ISalvaDatiDB.h"
#include "profile/ISalvaDatiGPS.h"
#include "profile/ISalvaDatiLapReplay.h"
#include "profile/ISalvaDatiMisFrequenza.h"
#include "profile/ISalvaDatiMisIstogramma.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "profile/ISalvaDatiMisXY.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "profile/ISalvaDatiSplitFisici.h"
#include "profile/ISalvaDatiSplitMappa.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The measures a row works with, in the profile at hand.
struct SMeasures {
    IMisura* old = nullptr;   // the one redirected
    IMisura* other = nullptr; // never redirected
};

struct SWindowRow {
    int type;
    // Values other than the defaults, references to both measures.
    std::function<void(IFinestra&, const SMeasures&)> change;
    // The values change put, as the window (of another profile) answers them.
    std::function<void(IFinestra&, const SMeasures&)> expect;
    // After a redirect of old to now: the references the class remaps answer now, the others
    // what they held.
    std::function<void(IFinestra&, const SMeasures&, IMisura* now)> expectRedirected;
};

const std::vector<SWindowRow>& Rows() {
    static const std::vector<SWindowRow> rows = {
        {0, [](IFinestra& w, const SMeasures&) { w.GetSettingsDB()->SetSeparatorPosition(140); },
         [](IFinestra& w, const SMeasures&) {
             EXPECT_EQ(w.GetSettingsDB()->GetSeparatorPosition(), 140);
         },
         [](IFinestra&, const SMeasures&, IMisura*) {}},
        {1,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiMisTimeDist* s = w.GetSettingsMisTimeDist();
             s->SetSpessoreLinea(5);
             s->SetShowTimeET(true);
             s->SetNIntervalli(33);
             s->SetMisurax(m.old);
             s->Set3DChannel(m.old);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiMisTimeDist* s = w.GetSettingsMisTimeDist();
             EXPECT_EQ(s->GetSpessoreLinea(), 5);
             EXPECT_TRUE(s->GetShowTimeET());
             EXPECT_EQ(s->GetNIntervalli(), 33);
             EXPECT_EQ(s->GetMisurax(), m.old);
             EXPECT_EQ(s->Get3DChannel(), m.old);
         },
         [](IFinestra& w, const SMeasures& m, IMisura* now) {
             EXPECT_EQ(w.GetSettingsMisTimeDist()->Get3DChannel(), now);
             EXPECT_EQ(w.GetSettingsMisTimeDist()->GetMisurax(), m.old);
         }},
        {2,
         [](IFinestra& w, const SMeasures&) {
             ISalvaDatiMisFrequenza* s = w.GetSettingsMisFrequenza();
             s->SetTipoGrafico(1);
             s->SetLineWidth(4);
             s->SetCursorType(3);
         },
         [](IFinestra& w, const SMeasures&) {
             ISalvaDatiMisFrequenza* s = w.GetSettingsMisFrequenza();
             EXPECT_EQ(s->GetArrangement(), 1);
             EXPECT_EQ(s->GetLineWidth(), 4);
             EXPECT_EQ(s->GetCursorType(), 3);
         },
         [](IFinestra&, const SMeasures&, IMisura*) {}},
        {3,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiMisXY* s = w.GetSettingsMisXY();
             s->SetDrawType(2);
             s->SetDotSize(6);
             s->SetXMeasure(m.old);
             s->Set3DChannel(m.old);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiMisXY* s = w.GetSettingsMisXY();
             EXPECT_EQ(s->GetDrawType(), 2);
             EXPECT_EQ(s->GetDotSize(), 6);
             EXPECT_EQ(s->GetXMeasure(), m.old);
             EXPECT_EQ(s->Get3DChannel(), m.old);
         },
         [](IFinestra& w, const SMeasures&, IMisura* now) {
             EXPECT_EQ(w.GetSettingsMisXY()->GetXMeasure(), now);
             EXPECT_EQ(w.GetSettingsMisXY()->Get3DChannel(), now);
         }},
        {4,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiMisIstogramma* s = w.GetSettingsMisIstogramma();
             s->SetNIntervalli(20);
             s->SetShowOutOfScale(true);
             s->Set3DChannel(m.old);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiMisIstogramma* s = w.GetSettingsMisIstogramma();
             EXPECT_EQ(s->GetNIntervalli(), 20);
             EXPECT_TRUE(s->GetShowOutOfScale());
             EXPECT_EQ(s->Get3DChannel(), m.old);
         },
         [](IFinestra& w, const SMeasures&, IMisura* now) {
             EXPECT_EQ(w.GetSettingsMisIstogramma()->Get3DChannel(), now);
         }},
        {5, [](IFinestra& w, const SMeasures& m) { w.GetSettingsGPS()->Set3DChannel(m.old); },
         [](IFinestra& w, const SMeasures& m) {
             EXPECT_EQ(w.GetSettingsGPS()->Get3DChannel(), m.old);
         },
         [](IFinestra& w, const SMeasures&, IMisura* now) {
             EXPECT_EQ(w.GetSettingsGPS()->Get3DChannel(), now);
         }},
        {6,
         [](IFinestra& w, const SMeasures&) {
             ISalvaDatiSplitFisici* s = w.GetSettingsSplitFisici();
             s->SetRowsAPage(61);
             s->SetLogic(1);
             s->SetBestLapBold(false);
             s->SetIstoStatColor(0x00123456);
         },
         [](IFinestra& w, const SMeasures&) {
             ISalvaDatiSplitFisici* s = w.GetSettingsSplitFisici();
             EXPECT_EQ(s->GetRowsAPage(), 61);
             EXPECT_EQ(s->GetLogic(), 1);
             EXPECT_FALSE(s->GetBestLapBold());
             EXPECT_EQ(s->GetIstoStatColor(), 0x00123456u);
         },
         [](IFinestra&, const SMeasures&, IMisura*) {}},
        {7,
         [](IFinestra& w, const SMeasures&) {
             ISalvaDatiSplitMappa* s = w.GetSettingsSplitMappa();
             s->SetNumGraf(1);
             s->SetColumnsAPage(9);
             s->SetBestLapColor(0x00ABCDEF);
         },
         [](IFinestra& w, const SMeasures&) {
             ISalvaDatiSplitMappa* s = w.GetSettingsSplitMappa();
             EXPECT_EQ(s->GetNumGraf(), 1);
             EXPECT_EQ(s->GetColumnsAPage(), 9);
             EXPECT_EQ(s->GetBestLapColor(), 0x00ABCDEFu);
         },
         [](IFinestra&, const SMeasures&, IMisura*) {}},
        {9,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiTrackReport* s = w.GetSettingsTrackReport();
             s->SetCmdCheckBoxSelection(3);
             s->SetUsaMisuraPerColore(false);
             s->Set3DChannel(m.old);
             s->SetMisuraRif(m.old);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiTrackReport* s = w.GetSettingsTrackReport();
             EXPECT_EQ(s->GetCmdCheckBoxSelection(), 3);
             EXPECT_FALSE(s->IsColourChannelUsed());
             EXPECT_EQ(s->Get3DChannel(), m.old);
             EXPECT_EQ(s->GetMisuraRif(), m.old);
         },
         [](IFinestra& w, const SMeasures&, IMisura* now) {
             EXPECT_EQ(w.GetSettingsTrackReport()->Get3DChannel(), now);
             EXPECT_EQ(w.GetSettingsTrackReport()->GetMisuraRif(), now);
         }},
        {10,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiRapportoMisure* s = w.GetSettingsRapportoMisure();
             (void)s->SetFontHeight(40);
             s->SetDataInfo(true, m.old, 7);
             s->SetChanRepColorPropertyOfMaxsTxt(0x00010203);
             s->SetViewStatisticsForAllSplitGroups(true);
             s->SetCmdCheckBoxSelection(2);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiRapportoMisure* s = w.GetSettingsRapportoMisure();
             EXPECT_EQ(s->GetFontHeight(), 40);
             bool ordering = false;
             EXPECT_TRUE(s->GetOrdering(ordering, m.old, 7));
             EXPECT_EQ(s->GetChanRepColorPropertyOfMaxsTxt(), 0x00010203u);
             EXPECT_TRUE(s->GetViewStatisticsForAllSplitGroups());
             EXPECT_EQ(s->GetCmdCheckBoxSelection(), 2);
         },
         [](IFinestra& w, const SMeasures& m, IMisura*) {
             bool ordering = false;
             EXPECT_TRUE(w.GetSettingsRapportoMisure()->GetOrdering(ordering, m.old, 7));
         }},
        {11,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiAssettoAuto* s = w.GetSettingsAssettoAuto();
             (void)s->SetWheelbase(1, 0, 2450.5f);
             (void)s->SetFrontNsusp(1, 0, 1);
             (void)s->SetFrontLeftChannel(1, 0, m.old);
             (void)s->SetFrontRightChannel(1, 0, m.other);
             (void)s->SetRearRollChannel(7, 0, m.old);
             (void)s->SetMulRearRight(7, 0, 0.75f);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiAssettoAuto* s = w.GetSettingsAssettoAuto();
             EXPECT_EQ(s->GetWheelbase(1, 0), 2450.5f);
             EXPECT_EQ(s->GetFrontNsusp(1, 0), 1);
             EXPECT_EQ(s->GetFrontLeftChannel(1, 0), m.old);
             EXPECT_EQ(s->GetFrontRightChannel(1, 0), m.other);
             EXPECT_EQ(s->GetRearRollChannel(7, 0), m.old);
             EXPECT_EQ(s->GetMulRearRight(7, 0), 0.75f);
         },
         [](IFinestra& w, const SMeasures& m, IMisura* now) {
             ISalvaDatiAssettoAuto* s = w.GetSettingsAssettoAuto();
             EXPECT_EQ(s->GetFrontLeftChannel(1, 0), now);
             EXPECT_EQ(s->GetRearRollChannel(7, 0), now);
             EXPECT_EQ(s->GetFrontRightChannel(1, 0), m.other);
         }},
        {13,
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiCruscotto* s = w.GetSettingsCruscotto();
             s->SetShowFreno(true);
             s->SetThresholdLimitatore(15000.25f);
             s->SetTipoVolante(1);
             s->SetMisuraRPM(m.old);
             s->SetMisuraSteer(m.old);
         },
         [](IFinestra& w, const SMeasures& m) {
             ISalvaDatiCruscotto* s = w.GetSettingsCruscotto();
             EXPECT_TRUE(s->GetShowFreno());
             EXPECT_EQ(s->GetThresholdLimitatore(), 15000.25f);
             EXPECT_EQ(s->GetTipoVolante(), 1);
             EXPECT_EQ(s->GetMisuraRPM(), m.old);
             EXPECT_EQ(s->GetMisuraSteer(), m.old);
         },
         [](IFinestra& w, const SMeasures&, IMisura* now) {
             EXPECT_EQ(w.GetSettingsCruscotto()->GetMisuraRPM(), now);
             EXPECT_EQ(w.GetSettingsCruscotto()->GetMisuraSteer(), now);
         }},
        {14,
         [](IFinestra& w, const SMeasures& m) { w.GetSettingsLapReplay()->Set3DChannel(m.old); },
         [](IFinestra& w, const SMeasures& m) {
             EXPECT_EQ(w.GetSettingsLapReplay()->Get3DChannel(), m.old);
         },
         [](IFinestra& w, const SMeasures&, IMisura* now) {
             EXPECT_EQ(w.GetSettingsLapReplay()->Get3DChannel(), now);
         }},
        {15, [](IFinestra&, const SMeasures&) {},
         [](IFinestra& w, const SMeasures&) { EXPECT_NE(w.GetSettingsFilmato(), nullptr); },
         [](IFinestra&, const SMeasures&, IMisura*) {}},
        {16, [](IFinestra&, const SMeasures&) {},
         [](IFinestra& w, const SMeasures&) { EXPECT_NE(w.GetSettings(), nullptr); },
         [](IFinestra&, const SMeasures&, IMisura*) {}},
    };
    return rows;
}

IFinestra* WindowOfType(const ILayout& layout, int type) {
    std::vector<IFinestra*> windows;
    layout.GetWindows(windows);
    for (IFinestra* w : windows) {
        if (w->GetWindowType() == type) {
            return w;
        }
    }
    return nullptr;
}

// Empty when both texts are equal, else the first line where they differ in each.
std::string FirstDifferentLine(const std::string& a, const std::string& b) {
    std::size_t line = 0;
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
            const auto lineOf = [line](const std::string& text) {
                std::size_t start = line;
                const std::size_t end = text.find('\n', start);
                return text.substr(start, end == std::string::npos ? end : end - start);
            };
            return lineOf(a) + " | " + lineOf(b);
        }
        if (a[i] == '\n') {
            line = i + 1;
        }
    }
    return "";
}

// Two users of "Old", so that it stays active when a redirect takes one away.
SMeasures Register(CProfile& profile) {
    for (const char* name : {"Old", "Old", "Other"}) {
        profile.AddMeasure(name, SChiaveBase{17, 4}, 0.0f, 100.0f, 1, false, 0.0f, false, 0.0f, "u",
                           false);
    }
    return {profile.FindMeasure("Old"), profile.FindMeasure("Other")};
}

} // namespace

TEST(SettingsRoundTrip, EveryWindowTypeKeepsItsValuesAndRemapsItsOwnReferences) {
    testsupport::TempDir dir;
    const std::string path = dir.File("Analysis.xml");
    {
        CProfile profile(nullptr, nullptr);
        for (int type = 0; type <= 18; ++type) {
            ASSERT_NE(profile.OpenWindow(type), nullptr) << type;
        }
        const SMeasures m = Register(profile);
        // Profile options that a fresh profile would read differently from their new values.
        profile.SetCboMis1LapReplay("Old");
        profile.SetCboMis2LapReplay("Old");
        profile.SetCboMis3LapReplay("Other");
        profile.SetCboMis4LapReplay("Other");
        for (const SWindowRow& row : Rows()) {
            SCOPED_TRACE(row.type);
            IFinestra* w = WindowOfType(*profile.GetCurrentLayout(), row.type);
            ASSERT_NE(w, nullptr);
            row.change(*w, m);
        }
        ASSERT_TRUE(profile.Save(path, nullptr, nullptr));
    }
    const std::string written = testsupport::ReadBytes(path);

    CProfile read(nullptr, nullptr);
    ASSERT_TRUE(read.Load(path, nullptr, nullptr));
    const std::string again = dir.File("Again.xml");
    ASSERT_TRUE(read.Save(again, nullptr, nullptr));
    EXPECT_EQ(FirstDifferentLine(testsupport::ReadBytes(again), written), "");
    const SMeasures m = Register(read);
    ILayout* layout = read.GetCurrentLayout();
    ASSERT_NE(layout, nullptr);
    for (const SWindowRow& row : Rows()) {
        SCOPED_TRACE(row.type);
        IFinestra* w = WindowOfType(*layout, row.type);
        ASSERT_NE(w, nullptr);
        row.expect(*w, m);
    }

    IMisura* now = read.RedirectMeasure("Old", "New", "u");
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, m.old);
    for (const SWindowRow& row : Rows()) {
        SCOPED_TRACE(row.type);
        row.expectRedirected(*WindowOfType(*layout, row.type), m, now);
    }
}
