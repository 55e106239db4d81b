// The profile's and per-window settings' XML names: group sizes, no duplicates, sample texts.

#include "profile/ProfileKeys.h"

#include "support/ConstantGroups.h"

#include <gtest/gtest.h>

namespace k = profile::keys;

// Each row ties a group's kAll list to the number of names it must hold, and the label tells which
// group failed. Adding a name to a list or removing one means changing the count here as well, for
// example 71 for CProfile.
TEST(ProfileKeys, EveryGroupHasItsDocumentedSizeWithoutDuplicates) {
    // Sizes as the settings formats list them.
    const testsupport::ConstantGroup groups[] = {
        {"CProfile", k::profile::kAll, 71},
        {"CMisura", k::misura::kAll, 33},
        {"CCanale3D", k::canale3d::kAll, 14},
        {"CLayout", k::layout::kAll, 46},
        {"CSalvaDatiCarburazione", k::salva_dati_carburazione::kAll, 36},
        {"CSalvaDatiGG", k::salva_dati_gg::kAll, 7},
        {"CSalvaDatiMisFrequenza", k::salva_dati_mis_frequenza::kAll, 3},
        {"CSalvaDatiMisIstogramma", k::salva_dati_mis_istogramma::kAll, 8},
        {"CSalvaDatiMisTimeDist", k::salva_dati_mis_time_dist::kAll, 21},
        {"CSalvaDatiMisXY", k::salva_dati_mis_xy::kAll, 8},
        {"CSalvaDatiMotore", k::salva_dati_motore::kAll, 38},
        {"CSalvaDatiRapportoMisure", k::salva_dati_rapporto_misure::kAll, 49},
        {"CSalvaDatiSospensioni", k::salva_dati_sospensioni::kAll, 57},
        {"CSalvaDatiSplitFisici", k::salva_dati_split_fisici::kAll, 14},
        {"CSalvaDatiSplitMappa", k::salva_dati_split_mappa::kAll, 15},
        {"CSalvaDatiTrackReport", k::salva_dati_track_report::kAll, 4},
        {"CFinestra", k::finestra::kAll, 7},
        {"CSalvaDatiLapReplay", k::salva_dati_lap_replay::kAll, 1},
        {"CSalvaDatiCruscotto", k::salva_dati_cruscotto::kAll, 21},
        {"CSalvaDatiAssettoAuto", k::salva_dati_assetto_auto::kAll, 22},
        {"CSalvaDatiGPS", k::salva_dati_gps::kAll, 1},
        {"CSalvaDatiDB", k::salva_dati_db::kAll, 1},
        {"CPosizione", k::posizione::kAll, 4},
    };
    // The whole table goes to the shared helper in one call, so a new group is covered by adding a
    // row above.
    testsupport::ExpectGroups(groups);
}

// Compares the two ends of seven lists with literal texts, so renaming an end or putting another
// name before or after it fails here. The order inside kAll therefore matters, not only its
// contents.
TEST(ProfileKeys, FirstAndLastNamesOfEachGroupAreTheStoredTexts) {
    struct Case {
        const char* group;
        std::span<const std::string_view> texts;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"CProfile", k::profile::kAll, "DimHorzCX", "Unknown channel"},
        {"CMisura", k::misura::kAll, "MinValue", "0000_0000_"},
        {"CLayout", k::layout::kAll, "LayoutName", "Window"},
        {"CSalvaDatiRapportoMisure", k::salva_dati_rapporto_misure::kAll, "RowsAPage",
         "ChanRepColorAverageEviallarmeTxt"},
        {"CSalvaDatiSospensioni", k::salva_dati_sospensioni::kAll, "M_Channel",
         "Neg_vel_hiloBasic"},
        {"CFinestra", k::finestra::kAll, "WindowType", "Unknown Window"},
        {"CPosizione", k::posizione::kAll, "X", "CY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // front() and back() need a list that is not empty, which holds for these groups by the
        // sizes above. The comparison is by text, since a string_view is compared with a C string
        // by its characters.
        EXPECT_EQ(c.texts.front(), c.first);
        EXPECT_EQ(c.texts.back(), c.last);
    }
    // A name shared by several groups is equal in each of them.
    EXPECT_EQ(k::salva_dati_lap_replay::kD3_Channel, k::salva_dati_gps::kD3_Channel);
    // CProfile and CFinestra each have their own constant for this name, and the two must stay
    // equal when either is edited.
    EXPECT_EQ(k::profile::kPosition, k::finestra::kPosition);
}
