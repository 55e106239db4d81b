/*
 * Fills a channel combo from a window's measures and turns the selection back into a measure and
 * its channel. Each item carries its measure's address as an integer, so selecting works by
 * identity, not by name, and the measures have to outlive the items. The vehicle and unit lookups
 * go through the owner's document and cope with an owner that has none.
 */
#include "settings/ui/PageMeasures.h"

#include "channels/CVehicleTypeSetting.h"
#include "data/CTLX.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ui/CDialogBasePreferencesTLX.h"
#include "app/core/ISettingsDocument.h"
#include "settings/ui/ISettingsPageOwner.h"

#include <QComboBox>
#include <QVariant>

namespace {

QVariant ItemData(const IMisura* measure) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(measure));
}

} // namespace

namespace settings {

std::vector<IMisura*> ListPageMeasures(IProfile& profile, const IFinestra* window,
                                       const CTLX* test) {
    std::vector<IMisura*> measures;
    if (window == nullptr) {
        return measures;
    }
    profile.GetWindowMeasures(window, measures, false);
    if (test != nullptr) {
        // A result below 0 means the test lacks the channel. The rest keep their order: of A, B, C
        // with B missing, A, C remain.
        std::erase_if(measures, [test](const IMisura* measure) {
            return test->FindChannelByName(measure->GetName()) < 0;
        });
    }
    return measures;
}

void FillMeasureCombo(QComboBox& combo, const std::vector<IMisura*>& measures) {
    combo.clear();
    for (const IMisura* measure : measures) {
        combo.addItem(QString::fromStdString(measure->GetName()), ItemData(measure));
    }
}

void SelectMeasure(QComboBox& combo, const IMisura* measure) {
    const int index = measure == nullptr ? -1 : combo.findData(ItemData(measure));
    // A null or unlisted measure falls back to item 0; an empty combo gets -1, which
    // SelectedMeasure turns into null.
    combo.setCurrentIndex(index >= 0 ? index : (combo.count() > 0 ? 0 : -1));
}

IMisura* SelectedMeasure(const QComboBox& combo) {
    if (combo.currentIndex() < 0) {
        return nullptr;
    }
    return reinterpret_cast<IMisura*>(combo.currentData().value<quintptr>());
}

void TakeChoice(const CDialogBasePreferencesTLX& page, const QComboBox* combo,
                SChannelChoice& choice) {
    if (combo == nullptr) {
        return;
    }
    choice.measure = SelectedMeasure(*combo);
    // Cleared first, so the earlier selection's channel can't stay behind when nothing is
    // selected.
    choice.channel = nullptr;
    if (choice.measure != nullptr) {
        page.ResolveChannel(-1, choice.measure, choice.channel);
    }
}

SVehicle CurrentVehicle(const ISettingsPageOwner& owner) {
    const ISettingsDocument* document = owner.GetDocument();
    return CurrentVehicle(document == nullptr ? nullptr : document->GetVehicleTypeSetting());
}

// The header repeats the bike's number without including the class; the build stops if the two
// ever differ.
static_assert(kBikeVehicleType == CVehicleTypeSetting::kBike);

SVehicle CurrentVehicle(const CVehicleTypeSetting* vehicle) {
    if (vehicle == nullptr) {
        return {};
    }
    return {vehicle->GetType(), vehicle->GetVariant()};
}

const CUnitPreferences* CurrentUnits(const ISettingsPageOwner& owner) {
    const ISettingsDocument* document = owner.GetDocument();
    return document == nullptr ? nullptr : document->GetUnitPreferences();
}

} // namespace settings
