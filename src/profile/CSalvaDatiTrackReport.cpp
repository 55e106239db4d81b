/*
 * Keeps the track report settings as a table of four fields, which the constructor hands to the
 * base class. The accessors below pass a field's index to a base helper; the legend switch lies
 * outside the table and is copied on its own.
 */
#include "profile/CSalvaDatiTrackReport.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_track_report;

namespace {

// Each value is the index of its row in kTable, so both lists must keep the same order.
enum Field { kCmdCheckBoxSelection, kUsaMisuraPerColore, kD3Channel, kMisuraRif, kFieldCount };

constexpr SSettingField kTable[] = {
    profile::KeptAtReset(profile::IntField(k::kCmdCheckBoxSelection, 1)),
    profile::BoolField(k::kUsaMisuraPerColore, true),
    profile::MeasureField(k::kD3_Channel, true),
    profile::KeptMeasureField(k::kMisuraRif),
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiTrackReport::CSalvaDatiTrackReport(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, -1, kD3Channel) {}

void CSalvaDatiTrackReport::SetDefaults() {
    CSalvaDatiBase::SetDefaults();
    (void)ValidatedMeasure(kMisuraRif, GetChannelKeys());
}

void CSalvaDatiTrackReport::CopyOwnFrom(const CSalvaDatiBase& other) {
    // The cast is unchecked, so other must really be a CSalvaDatiTrackReport.
    m_showLegend = static_cast<const CSalvaDatiTrackReport&>(other).m_showLegend;
}

// clang-format off
int CSalvaDatiTrackReport::GetCmdCheckBoxSelection() { return Value(kCmdCheckBoxSelection); }
void CSalvaDatiTrackReport::SetCmdCheckBoxSelection(int v) { SetValue(kCmdCheckBoxSelection, v); }
bool CSalvaDatiTrackReport::IsColourChannelUsed() { return Flag(kUsaMisuraPerColore); }
IMisura* CSalvaDatiTrackReport::GetMisuraRif() { return KeptMeasure(kMisuraRif); }
void CSalvaDatiTrackReport::SetMisuraRif(IMisura* m) { SetMeasure(kMisuraRif, m); }
void CSalvaDatiTrackReport::SetUsaMisuraPerColore(bool v) { SetFlag(kUsaMisuraPerColore, v); }
// clang-format on
