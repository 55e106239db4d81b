#pragma once
// The GPS manager's settings files and its nation and track-type lists: INI values read and
// written by folder and file name, the numbered lists of Filter.ini with their built-in
// defaults, and the small list operations of the GPS-manager dialogs. Texts are UTF-8.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IniDocument;
}

using GpsStringList = std::vector<std::string>;

// The built-in lists, in their order.
inline constexpr std::array<std::string_view, 17> kDefaultTrackTypes{
    "Street",
    "Auto",
    "Kart",
    "Road",
    "Road/Oval",
    "Automotive Road",
    "Moto",
    "Auto Road Courses",
    "Auto Road/Oval(Roval)Courses",
    "Auto Paved Oval Courses",
    "Auto Dirt Oval Courses",
    "Auto Street Courses",
    "Kart Spring Courses",
    "Kart Paved Oval Courses",
    "Kart Dirt Oval Courses",
    "Kart Street Courses",
    "_Unknown",
};
inline constexpr std::array<std::string_view, 26> kDefaultNations{
    "Austria",
    "Australia",
    "Belgium",
    "Brazil",
    "Canada",
    "China",
    "Czechoslovakia",
    "England",
    "Germany",
    "Denmark",
    "Spain",
    "Finland",
    "France",
    "Hong Kong",
    "Croatia",
    "Italy",
    "Japan",
    "Netherlands",
    "Portugal",
    "Poland",
    "Hungary",
    "US",
    "Russian Federation",
    "Malaysia",
    "Sweden",
    "_Unknown",
};

// Sections and key prefixes of Filter.ini.
inline constexpr std::string_view kFilterGlobalSection = "GLOBAL_SETTINGS";
inline constexpr std::string_view kFilterSwitchKey = "FILTER";
inline constexpr std::string_view kNationSection = "NATION_FILTER";
inline constexpr std::string_view kNationPrefix = "NATION";
inline constexpr std::string_view kTrackTypeSection = "TRACK_TYPE_FILTER";
inline constexpr std::string_view kTrackTypePrefix = "TRACK_TYPE";
inline constexpr std::string_view kSelectedNationSection = "NATION_FILTER_SELECTED";
inline constexpr std::string_view kSelectedNationPrefix = "NATION_SELECTED";
inline constexpr std::string_view kSelectedTrackTypeSection = "TRACK_TYPE_FILTER_SELECTED";
inline constexpr std::string_view kSelectedTrackTypePrefix = "TRACK_TYPE_SELECTED";
// The longest list value read.
inline constexpr std::size_t kMaxListValueCharacters = 255;

// key = value in the section of folder + fileName. False when the file could not be written
// (the old one then stays byte for byte).
[[nodiscard]] bool WriteGpsManagerSetting(const std::string& folder, const std::string& fileName,
                                          std::string_view section, std::string_view key,
                                          std::string_view value);
// The key's value (empty when absent) when the file exists, else defaultValue.
void ReadGpsManagerSetting(const std::string& folder, const std::string& fileName,
                           std::string_view section, std::string_view key,
                           std::string_view defaultValue, std::string& value);

// Ascending by the bytes of the texts' Windows-1252 form (stable), reversed when descending;
// empty texts are dropped.
void SortStringList(GpsStringList& list, bool descending);

// The prefix followed by "_%03d" of the number.
[[nodiscard]] std::string FormatListKey(std::string_view prefix, int number);

// The list of Filter.ini in iniFolder: keys prefix_000, prefix_001, ... up to the first missing
// or empty one, each value cut to 255 characters. The list is emptied first; count gets the
// number read.
void ReadIniList(const std::string& iniFolder, GpsStringList& list, std::string_view section,
                 std::string_view prefix, int& count);
// The non-empty entries under prefix_000, prefix_001, ... into the document's section.
void WriteIniList(platform::IniDocument& document, const GpsStringList& list,
                  std::string_view section, std::string_view prefix);

// All track types and all nations: read, else the built-in list; then sorted.
void LoadTrackTypeList(const std::string& iniFolder, GpsStringList& list);
void LoadNationList(const std::string& iniFolder, GpsStringList& list);
// The selected ones: read, else the built-in list (not sorted).
void LoadSelectedTrackTypes(const std::string& iniFolder, GpsStringList& list);
void LoadSelectedNations(const std::string& iniFolder, GpsStringList& list);

[[nodiscard]] bool AnyListEmpty(const GpsStringList& a, const GpsStringList& b);
void AppendList(const GpsStringList& source, GpsStringList& target);
// Ignoring letter case as Windows-1252 knows it.
void RemoveFromList(std::string_view name, GpsStringList& list);
[[nodiscard]] bool ListContains(std::string_view name, const GpsStringList& list);
// The first character upper-cased, unless the current language is Japanese (index 5).
void CapitalizeFirst(std::string_view text, std::string& out);
// The nation's name in the user's language (table "TAB_NAZIONI"), the name itself by default.
void NationDisplayName(const std::string& name, std::string& out);
