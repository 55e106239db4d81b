#include "profile/CSalvaDatiSplitMappa.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_split_mappa;

namespace {

enum Field {
    kRowsAPage,
    kColumnsAPage,
    kFontHeight,
    kLogic,
    kNumGraf,
    kBestLapBold,
    kBestSplitBold,
    kBestLapColor,
    kBestSplitColor,
    kBestDoneColor,
    kStatColor,
    kIstoBackgroundColor,
    kIstoForegroundPositiveColor,
    kIstoForegroundNegativeColor,
    kIstoStatColor,
    kFieldCount
};

// The numerical or graphical choice survives a reset.
constexpr SSettingField kTable[] = {
    profile::WordField(k::kRowsAPage, 50),
    profile::WordField(k::kColumnsAPage, 13),
    profile::IntField(k::kFontHeight, 32),
    profile::RangedField(k::kLogic, 0, 0, 1),
    profile::KeptAtReset(profile::RangedField(k::kNumGraf, 0, 0, 1)),
    profile::BoolField(k::kBestLapBold, true),
    profile::BoolField(k::kBestSplitBold, true),
    profile::ColourField(k::kBestLapColor, 0x000000FF),
    profile::ColourField(k::kBestSplitColor, 0x00FF0000),
    profile::ColourField(k::kBestDoneColor, 0x0000FFFF),
    profile::ColourField(k::kStatColor, 0x00005000),
    profile::ColourField(k::kIstoBackgroundColor, 0x00CFCFCF),
    profile::ColourField(k::kIstoForegroundPositiveColor, 0x000000C8),
    profile::ColourField(k::kIstoForegroundNegativeColor, 0x0000C800),
    profile::ColourField(k::kIstoStatColor, 0x00CFCFCF),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiSplitMappa::CSalvaDatiSplitMappa() : CSalvaDatiBase(nullptr, kTable, -1, -1) {}

// clang-format off
std::uint16_t CSalvaDatiSplitMappa::GetRowsAPage() { return WordValue(kRowsAPage); }
void CSalvaDatiSplitMappa::SetRowsAPage(std::uint16_t v) { SetWordValue(kRowsAPage, v); }
std::uint16_t CSalvaDatiSplitMappa::GetColumnsAPage() { return WordValue(kColumnsAPage); }
void CSalvaDatiSplitMappa::SetColumnsAPage(std::uint16_t v) { SetWordValue(kColumnsAPage, v); }
int CSalvaDatiSplitMappa::GetFontHeight() { return Value(kFontHeight); }
void CSalvaDatiSplitMappa::SetFontHeight(int v) { SetValue(kFontHeight, v); }
int CSalvaDatiSplitMappa::GetLogic() { return Value(kLogic); }
void CSalvaDatiSplitMappa::SetLogic(int v) { SetValue(kLogic, v); }
int CSalvaDatiSplitMappa::GetNumGraf() { return Value(kNumGraf); }
void CSalvaDatiSplitMappa::SetNumGraf(int v) { SetValue(kNumGraf, v); }
bool CSalvaDatiSplitMappa::GetBestLapBold() { return Flag(kBestLapBold); }
void CSalvaDatiSplitMappa::SetBestLapBold(bool v) { SetFlag(kBestLapBold, v); }
bool CSalvaDatiSplitMappa::GetBestSplitBold() { return Flag(kBestSplitBold); }
void CSalvaDatiSplitMappa::SetBestSplitBold(bool v) { SetFlag(kBestSplitBold, v); }
COLORREF CSalvaDatiSplitMappa::GetBestLapColor() { return ColourValue(kBestLapColor); }
void CSalvaDatiSplitMappa::SetBestLapColor(COLORREF v) { SetColourValue(kBestLapColor, v); }
COLORREF CSalvaDatiSplitMappa::GetBestSplitColor() { return ColourValue(kBestSplitColor); }
void CSalvaDatiSplitMappa::SetBestSplitColor(COLORREF v) { SetColourValue(kBestSplitColor, v); }
COLORREF CSalvaDatiSplitMappa::GetBestDoneColor() { return ColourValue(kBestDoneColor); }
void CSalvaDatiSplitMappa::SetBestDoneColor(COLORREF v) { SetColourValue(kBestDoneColor, v); }
COLORREF CSalvaDatiSplitMappa::GetStatColor() { return ColourValue(kStatColor); }
void CSalvaDatiSplitMappa::SetStatColor(COLORREF v) { SetColourValue(kStatColor, v); }
COLORREF CSalvaDatiSplitMappa::GetIstoBackgroundColor() { return ColourValue(kIstoBackgroundColor); }
void CSalvaDatiSplitMappa::SetIstoBackgroundColor(COLORREF v) { SetColourValue(kIstoBackgroundColor, v); }
COLORREF CSalvaDatiSplitMappa::GetIstoForegroundPositiveColor() { return ColourValue(kIstoForegroundPositiveColor); }
void CSalvaDatiSplitMappa::SetIstoForegroundPositiveColor(COLORREF v) { SetColourValue(kIstoForegroundPositiveColor, v); }
COLORREF CSalvaDatiSplitMappa::GetIstoForegroundNegativeColor() { return ColourValue(kIstoForegroundNegativeColor); }
void CSalvaDatiSplitMappa::SetIstoForegroundNegativeColor(COLORREF v) { SetColourValue(kIstoForegroundNegativeColor, v); }
COLORREF CSalvaDatiSplitMappa::GetIstoStatColor() { return ColourValue(kIstoStatColor); }
void CSalvaDatiSplitMappa::SetIstoStatColor(COLORREF v) { SetColourValue(kIstoStatColor, v); }
// clang-format on
