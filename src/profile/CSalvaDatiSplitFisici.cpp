#include "profile/CSalvaDatiSplitFisici.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_split_fisici;

namespace {

enum Field {
    kRowsAPage,
    kColumnsAPage,
    kFontHeight,
    kLogic,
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

constexpr SSettingField kTable[] = {
    profile::WordField(k::kRowsAPage, 50),
    profile::WordField(k::kColumnsAPage, 13),
    profile::IntField(k::kFontHeight, 32),
    profile::RangedField(k::kLogic, 0, 0, 1),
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

CSalvaDatiSplitFisici::CSalvaDatiSplitFisici() : CSalvaDatiBase(nullptr, kTable, -1, -1) {}

// clang-format off
std::uint16_t CSalvaDatiSplitFisici::GetRowsAPage() { return WordValue(kRowsAPage); }
void CSalvaDatiSplitFisici::SetRowsAPage(std::uint16_t v) { SetWordValue(kRowsAPage, v); }
std::uint16_t CSalvaDatiSplitFisici::GetColumnsAPage() { return WordValue(kColumnsAPage); }
void CSalvaDatiSplitFisici::SetColumnsAPage(std::uint16_t v) { SetWordValue(kColumnsAPage, v); }
int CSalvaDatiSplitFisici::GetFontHeight() { return Value(kFontHeight); }
void CSalvaDatiSplitFisici::SetFontHeight(int v) { SetValue(kFontHeight, v); }
int CSalvaDatiSplitFisici::GetLogic() { return Value(kLogic); }
void CSalvaDatiSplitFisici::SetLogic(int v) { SetValue(kLogic, v); }
bool CSalvaDatiSplitFisici::GetBestLapBold() { return Flag(kBestLapBold); }
void CSalvaDatiSplitFisici::SetBestLapBold(bool v) { SetFlag(kBestLapBold, v); }
bool CSalvaDatiSplitFisici::GetBestSplitBold() { return Flag(kBestSplitBold); }
void CSalvaDatiSplitFisici::SetBestSplitBold(bool v) { SetFlag(kBestSplitBold, v); }
COLORREF CSalvaDatiSplitFisici::GetBestLapColor() { return ColourValue(kBestLapColor); }
void CSalvaDatiSplitFisici::SetBestLapColor(COLORREF v) { SetColourValue(kBestLapColor, v); }
COLORREF CSalvaDatiSplitFisici::GetBestSplitColor() { return ColourValue(kBestSplitColor); }
void CSalvaDatiSplitFisici::SetBestSplitColor(COLORREF v) { SetColourValue(kBestSplitColor, v); }
COLORREF CSalvaDatiSplitFisici::GetBestDoneColor() { return ColourValue(kBestDoneColor); }
void CSalvaDatiSplitFisici::SetBestDoneColor(COLORREF v) { SetColourValue(kBestDoneColor, v); }
COLORREF CSalvaDatiSplitFisici::GetStatColor() { return ColourValue(kStatColor); }
void CSalvaDatiSplitFisici::SetStatColor(COLORREF v) { SetColourValue(kStatColor, v); }
COLORREF CSalvaDatiSplitFisici::GetIstoBackgroundColor() { return ColourValue(kIstoBackgroundColor); }
void CSalvaDatiSplitFisici::SetIstoBackgroundColor(COLORREF v) { SetColourValue(kIstoBackgroundColor, v); }
COLORREF CSalvaDatiSplitFisici::GetIstoForegroundPositiveColor() { return ColourValue(kIstoForegroundPositiveColor); }
void CSalvaDatiSplitFisici::SetIstoForegroundPositiveColor(COLORREF v) { SetColourValue(kIstoForegroundPositiveColor, v); }
COLORREF CSalvaDatiSplitFisici::GetIstoForegroundNegativeColor() { return ColourValue(kIstoForegroundNegativeColor); }
void CSalvaDatiSplitFisici::SetIstoForegroundNegativeColor(COLORREF v) { SetColourValue(kIstoForegroundNegativeColor, v); }
COLORREF CSalvaDatiSplitFisici::GetIstoStatColor() { return ColourValue(kIstoStatColor); }
void CSalvaDatiSplitFisici::SetIstoStatColor(COLORREF v) { SetColourValue(kIstoStatColor, v); }
// clang-format on
