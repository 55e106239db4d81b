#include "profile/CSalvaDatiRapportoMisure.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_rapporto_misure;

namespace {

enum Field {
    kRowsAPage,
    kColumnsAPage,
    kFontHeight,
    kDataInfo_ChannelsReportType,
    kDataInfo_Ordinamento,
    kDataInfo_piMisura,
    kLogic,
    kBestLapBold,
    kBestLapColorNormale,
    kBestLapColorNormaleTxt,
    kBestLapColorAllarme,
    kBestLapColorAllarmeTxt,
    kBestLapColorEvidence,
    kBestLapColorEvidenceTxt,
    kBestLapColorEviallarme,
    kBestLapColorEviallarmeTxt,
    kStatColorNormale,
    kStatColorNormaleTxt,
    kViewTLXSplitGroupByTheSameLap,
    kViewTLXSplitGroupByTheSameSplitNumber,
    kViewMAPSplitGroupByTheSameLap,
    kViewMAPSplitGroupByTheSameSplitNumber,
    kViewStatisticsForEachSplitGroup,
    kViewStatisticsForAllSplitGroups,
    kCmdCheckBoxSelection,
    kChanRepColorPropertyOfMinsNormale,
    kChanRepColorPropertyOfMinsNormaleTxt,
    kChanRepColorPropertyOfMinsAllarme,
    kChanRepColorPropertyOfMinsAllarmeTxt,
    kChanRepColorPropertyOfMinsEvidence,
    kChanRepColorPropertyOfMinsEvidenceTxt,
    kChanRepColorPropertyOfMinsEviallarme,
    kChanRepColorPropertyOfMinsEviallarmeTxt,
    kChanRepColorPropertyOfMaxsNormale,
    kChanRepColorPropertyOfMaxsTxt,
    kChanRepColorPropertyOfMaxsAllarme,
    kChanRepColorPropertyOfMaxsAllarmeTxt,
    kChanRepColorPropertyOfMaxsEvidence,
    kChanRepColorPropertyOfMaxsEvidenceTxt,
    kChanRepColorPropertyOfMaxsEviallarme,
    kChanRepColorPropertyOfMaxsEviallarmeTxt,
    kChanRepColorAverageNormale,
    kChanRepColorAverageNormaleTxt,
    kChanRepColorAverageAllarme,
    kChanRepColorAverageAllarmeTxt,
    kChanRepColorAverageEvidence,
    kChanRepColorAverageEvidenceTxt,
    kChanRepColorAverageEviallarme,
    kChanRepColorAverageEviallarmeTxt,
    kFieldCount
};

// Left as it is by SetDefaults, which resets the page layout only.
constexpr SSettingField Fixed(SSettingField row) {
    return profile::KeptAtReset(row);
}

// The sorting channel: neither remapped nor kept active.
constexpr SSettingField DataInfoMeasure(std::string_view key) {
    return {.m_key = key, .m_kind = SettingKind::Measure};
}

constexpr SSettingField kTable[] = {
    profile::WordField(k::kRowsAPage, 50),
    profile::WordField(k::kColumnsAPage, 13),
    profile::IntField(k::kFontHeight, 32),
    Fixed(profile::NotCopied(profile::IntField(k::kDataInfo_ChannelsReportType, 100))),
    Fixed(profile::NotCopied(profile::BoolField(k::kDataInfo_Ordinamento, false))),
    Fixed(profile::NotCopied(DataInfoMeasure(k::kDataInfo_piMisura))),
    Fixed(profile::RangedField(k::kLogic, 0, 0, 1)),
    Fixed(profile::BoolField(k::kBestLapBold, true)),
    Fixed(profile::ColourField(k::kBestLapColorNormale, 0x00FFFFFF)),
    Fixed(profile::ColourField(k::kBestLapColorNormaleTxt, 0x00000000)),
    Fixed(profile::ColourField(k::kBestLapColorAllarme, 0x00FFFFFF)),
    Fixed(profile::ColourField(k::kBestLapColorAllarmeTxt, 0x000000FF)),
    Fixed(profile::ColourField(k::kBestLapColorEvidence, 0x00FFFFFF)),
    Fixed(profile::ColourField(k::kBestLapColorEvidenceTxt, 0x00FF0000)),
    Fixed(profile::ColourField(k::kBestLapColorEviallarme, 0x00FFFFFF)),
    Fixed(profile::ColourField(k::kBestLapColorEviallarmeTxt, 0x00FF00FF)),
    Fixed(profile::ColourField(k::kStatColorNormale, 0x00FFFFFF)),
    Fixed(profile::ColourField(k::kStatColorNormaleTxt, 0x00000000)),
    Fixed(profile::BoolField(k::kViewTLXSplitGroupByTheSameLap, false)),
    Fixed(profile::BoolField(k::kViewTLXSplitGroupByTheSameSplitNumber, false)),
    Fixed(profile::BoolField(k::kViewMAPSplitGroupByTheSameLap, false)),
    Fixed(profile::BoolField(k::kViewMAPSplitGroupByTheSameSplitNumber, false)),
    Fixed(profile::BoolField(k::kViewStatisticsForEachSplitGroup, false)),
    Fixed(profile::BoolField(k::kViewStatisticsForAllSplitGroups, false)),
    Fixed(profile::IntField(k::kCmdCheckBoxSelection, 0)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsNormale, 0x00FFDCDC)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsNormaleTxt, 0x00000000)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsAllarme, 0x00FFDCDC)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsAllarmeTxt, 0x000000FF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsEvidence, 0x00FFDCDC)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsEvidenceTxt, 0x00FF0000)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsEviallarme, 0x00FFDCDC)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMinsEviallarmeTxt, 0x00FF00FF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsNormale, 0x00DCDCFF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsTxt, 0x00000000)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsAllarme, 0x00DCDCFF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsAllarmeTxt, 0x000000FF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsEvidence, 0x00DCDCFF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsEvidenceTxt, 0x00FF0000)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsEviallarme, 0x00DCDCFF)),
    Fixed(profile::ColourField(k::kChanRepColorPropertyOfMaxsEviallarmeTxt, 0x00FF00FF)),
    Fixed(profile::ColourField(k::kChanRepColorAverageNormale, 0x00DCFFDC)),
    Fixed(profile::ColourField(k::kChanRepColorAverageNormaleTxt, 0x00000000)),
    Fixed(profile::ColourField(k::kChanRepColorAverageAllarme, 0x00DCFFDC)),
    Fixed(profile::ColourField(k::kChanRepColorAverageAllarmeTxt, 0x000000FF)),
    Fixed(profile::ColourField(k::kChanRepColorAverageEvidence, 0x00DCFFDC)),
    Fixed(profile::ColourField(k::kChanRepColorAverageEvidenceTxt, 0x00FF0000)),
    Fixed(profile::ColourField(k::kChanRepColorAverageEviallarme, 0x00DCFFDC)),
    Fixed(profile::ColourField(k::kChanRepColorAverageEviallarmeTxt, 0x00FF00FF)),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiRapportoMisure::CSalvaDatiRapportoMisure(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, -1, -1) {}

void CSalvaDatiRapportoMisure::SetDataInfo(bool ordering, IMisura* measure, int reportType) {
    SetFlag(kDataInfo_Ordinamento, ordering);
    SetMeasure(kDataInfo_piMisura, measure);
    SetValue(kDataInfo_ChannelsReportType, reportType);
}

bool CSalvaDatiRapportoMisure::GetOrdering(bool& ordering, IMisura* measure, int reportType) {
    ordering = StoredMeasure(kDataInfo_piMisura) == measure &&
               Value(kDataInfo_ChannelsReportType) == reportType && Flag(kDataInfo_Ordinamento);
    return ordering;
}

// clang-format off
int CSalvaDatiRapportoMisure::GetCmdCheckBoxSelection() { return Value(kCmdCheckBoxSelection); }
void CSalvaDatiRapportoMisure::SetCmdCheckBoxSelection(int v) { SetValue(kCmdCheckBoxSelection, v); }
std::uint16_t CSalvaDatiRapportoMisure::GetRowsAPage() { return WordValue(kRowsAPage); }
bool CSalvaDatiRapportoMisure::SetRowsAPage(std::uint16_t v) { SetWordValue(kRowsAPage, v); return true; }
std::uint16_t CSalvaDatiRapportoMisure::GetColumnsAPage() { return WordValue(kColumnsAPage); }
bool CSalvaDatiRapportoMisure::SetColumnsAPage(std::uint16_t v) { SetWordValue(kColumnsAPage, v); return true; }
int CSalvaDatiRapportoMisure::GetFontHeight() { return Value(kFontHeight); }
bool CSalvaDatiRapportoMisure::SetFontHeight(int v) { SetValue(kFontHeight, v); return true; }
int CSalvaDatiRapportoMisure::GetLogic() { return Value(kLogic); }
void CSalvaDatiRapportoMisure::SetLogic(int v) { SetValue(kLogic, v); }
bool CSalvaDatiRapportoMisure::GetBestLapBold() { return Flag(kBestLapBold); }
void CSalvaDatiRapportoMisure::SetBestLapBold(bool v) { SetFlag(kBestLapBold, v); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorNormale() { return ColourValue(kBestLapColorNormale); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorNormaleTxt() { return ColourValue(kBestLapColorNormaleTxt); }
void CSalvaDatiRapportoMisure::SetBestLapColorNormale(COLORREF v) { SetColourValue(kBestLapColorNormale, v); }
void CSalvaDatiRapportoMisure::SetBestLapColorNormaleTxt(COLORREF v) { SetColourValue(kBestLapColorNormaleTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorAllarme() { return ColourValue(kBestLapColorAllarme); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorAllarmeTxt() { return ColourValue(kBestLapColorAllarmeTxt); }
void CSalvaDatiRapportoMisure::SetBestLapColorAllarme(COLORREF v) { SetColourValue(kBestLapColorAllarme, v); }
void CSalvaDatiRapportoMisure::SetBestLapColorAllarmeTxt(COLORREF v) { SetColourValue(kBestLapColorAllarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorEvidence() { return ColourValue(kBestLapColorEvidence); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorEvidenceTxt() { return ColourValue(kBestLapColorEvidenceTxt); }
void CSalvaDatiRapportoMisure::SetBestLapColorEvidence(COLORREF v) { SetColourValue(kBestLapColorEvidence, v); }
void CSalvaDatiRapportoMisure::SetBestLapColorEvidenceTxt(COLORREF v) { SetColourValue(kBestLapColorEvidenceTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorEviallarme() { return ColourValue(kBestLapColorEviallarme); }
COLORREF CSalvaDatiRapportoMisure::GetBestLapColorEviallarmeTxt() { return ColourValue(kBestLapColorEviallarmeTxt); }
void CSalvaDatiRapportoMisure::SetBestLapColorEviallarme(COLORREF v) { SetColourValue(kBestLapColorEviallarme, v); }
void CSalvaDatiRapportoMisure::SetBestLapColorEviallarmeTxt(COLORREF v) { SetColourValue(kBestLapColorEviallarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetStatColorNormale() { return ColourValue(kStatColorNormale); }
COLORREF CSalvaDatiRapportoMisure::GetStatColorNormaleTxt() { return ColourValue(kStatColorNormaleTxt); }
void CSalvaDatiRapportoMisure::SetStatColorNormale(COLORREF v) { SetColourValue(kStatColorNormale, v); }
void CSalvaDatiRapportoMisure::SetStatColorNormaleTxt(COLORREF v) { SetColourValue(kStatColorNormaleTxt, v); }
bool CSalvaDatiRapportoMisure::GetViewTLXSplitGroupByTheSameLap() { return Flag(kViewTLXSplitGroupByTheSameLap); }
void CSalvaDatiRapportoMisure::SetViewTLXSplitGroupByTheSameLap(bool v) { SetFlag(kViewTLXSplitGroupByTheSameLap, v); }
bool CSalvaDatiRapportoMisure::GetViewTLXSplitGroupByTheSameSplitNumber() { return Flag(kViewTLXSplitGroupByTheSameSplitNumber); }
void CSalvaDatiRapportoMisure::SetViewTLXSplitGroupByTheSameSplitNumber(bool v) { SetFlag(kViewTLXSplitGroupByTheSameSplitNumber, v); }
bool CSalvaDatiRapportoMisure::GetViewMAPSplitGroupByTheSameLap() { return Flag(kViewMAPSplitGroupByTheSameLap); }
void CSalvaDatiRapportoMisure::SetViewMAPSplitGroupByTheSameLap(bool v) { SetFlag(kViewMAPSplitGroupByTheSameLap, v); }
bool CSalvaDatiRapportoMisure::GetViewMAPSplitGroupByTheSameSplitNumber() { return Flag(kViewMAPSplitGroupByTheSameSplitNumber); }
void CSalvaDatiRapportoMisure::SetViewMAPSplitGroupByTheSameSplitNumber(bool v) { SetFlag(kViewMAPSplitGroupByTheSameSplitNumber, v); }
bool CSalvaDatiRapportoMisure::GetViewStatisticsForEachSplitGroup() { return Flag(kViewStatisticsForEachSplitGroup); }
void CSalvaDatiRapportoMisure::SetViewStatisticsForEachSplitGroup(bool v) { SetFlag(kViewStatisticsForEachSplitGroup, v); }
bool CSalvaDatiRapportoMisure::GetViewStatisticsForAllSplitGroups() { return Flag(kViewStatisticsForAllSplitGroups); }
void CSalvaDatiRapportoMisure::SetViewStatisticsForAllSplitGroups(bool v) { SetFlag(kViewStatisticsForAllSplitGroups, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsNormale() { return ColourValue(kChanRepColorPropertyOfMinsNormale); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsNormaleTxt() { return ColourValue(kChanRepColorPropertyOfMinsNormaleTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsNormale(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsNormale, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsNormaleTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsNormaleTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsAllarme() { return ColourValue(kChanRepColorPropertyOfMinsAllarme); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsAllarmeTxt() { return ColourValue(kChanRepColorPropertyOfMinsAllarmeTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsAllarme(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsAllarme, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsAllarmeTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsAllarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsEvidence() { return ColourValue(kChanRepColorPropertyOfMinsEvidence); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsEvidenceTxt() { return ColourValue(kChanRepColorPropertyOfMinsEvidenceTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsEvidence(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsEvidence, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsEvidenceTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsEvidenceTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsEviallarme() { return ColourValue(kChanRepColorPropertyOfMinsEviallarme); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMinsEviallarmeTxt() { return ColourValue(kChanRepColorPropertyOfMinsEviallarmeTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsEviallarme(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsEviallarme, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMinsEviallarmeTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMinsEviallarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsNormale() { return ColourValue(kChanRepColorPropertyOfMaxsNormale); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsTxt() { return ColourValue(kChanRepColorPropertyOfMaxsTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsNormale(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsNormale, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsAllarme() { return ColourValue(kChanRepColorPropertyOfMaxsAllarme); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsAllarmeTxt() { return ColourValue(kChanRepColorPropertyOfMaxsAllarmeTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsAllarme(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsAllarme, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsAllarmeTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsAllarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsEvidence() { return ColourValue(kChanRepColorPropertyOfMaxsEvidence); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsEvidenceTxt() { return ColourValue(kChanRepColorPropertyOfMaxsEvidenceTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsEvidence(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsEvidence, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsEvidenceTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsEvidenceTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsEviallarme() { return ColourValue(kChanRepColorPropertyOfMaxsEviallarme); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorPropertyOfMaxsEviallarmeTxt() { return ColourValue(kChanRepColorPropertyOfMaxsEviallarmeTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsEviallarme(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsEviallarme, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorPropertyOfMaxsEviallarmeTxt(COLORREF v) { SetColourValue(kChanRepColorPropertyOfMaxsEviallarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageNormale() { return ColourValue(kChanRepColorAverageNormale); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageNormaleTxt() { return ColourValue(kChanRepColorAverageNormaleTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageNormale(COLORREF v) { SetColourValue(kChanRepColorAverageNormale, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageNormaleTxt(COLORREF v) { SetColourValue(kChanRepColorAverageNormaleTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageAllarme() { return ColourValue(kChanRepColorAverageAllarme); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageAllarmeTxt() { return ColourValue(kChanRepColorAverageAllarmeTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageAllarme(COLORREF v) { SetColourValue(kChanRepColorAverageAllarme, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageAllarmeTxt(COLORREF v) { SetColourValue(kChanRepColorAverageAllarmeTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageEvidence() { return ColourValue(kChanRepColorAverageEvidence); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageEvidenceTxt() { return ColourValue(kChanRepColorAverageEvidenceTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageEvidence(COLORREF v) { SetColourValue(kChanRepColorAverageEvidence, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageEvidenceTxt(COLORREF v) { SetColourValue(kChanRepColorAverageEvidenceTxt, v); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageEviallarme() { return ColourValue(kChanRepColorAverageEviallarme); }
COLORREF CSalvaDatiRapportoMisure::GetChanRepColorAverageEviallarmeTxt() { return ColourValue(kChanRepColorAverageEviallarmeTxt); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageEviallarme(COLORREF v) { SetColourValue(kChanRepColorAverageEviallarme, v); }
void CSalvaDatiRapportoMisure::SetChanRepColorAverageEviallarmeTxt(COLORREF v) { SetColourValue(kChanRepColorAverageEviallarmeTxt, v); }
// clang-format on
