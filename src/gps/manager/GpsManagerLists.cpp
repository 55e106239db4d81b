/*
 * Reads and writes the GPS manager's settings and its nation and track-type lists, and sorts,
 * searches and spells their entries. The four Load functions go through ReadListOrDefault to
 * ReadIniList, which reads numbered keys until one is missing; WriteIniList numbers its keys
 * without gaps to suit. Sorting, searching and capitalizing follow Windows-1252 although the texts
 * are UTF-8. The lists belong to the caller and are changed in place.
 */
#include "gps/manager/GpsManagerLists.h"

#include "base/CGestioneLingue.h"
#include "base/XFileIni_RQB.h"
#include "base/XFile_RQB.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/IniFile.h"
#include "platform/LetterCase1252.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <span>

namespace {

// The language manager of the GPS manager's texts.
constexpr int kListLanguageType = 8;
constexpr int kJapaneseLanguageIndex = 5;

std::string FilterIniPath(const std::string& iniFolder) {
    return XFile_RQB::AddTrailingBackslash(iniFolder) +
           std::string(gps::manager::kFilterSettingsFileName);
}

void ReadListOrDefault(const std::string& iniFolder, GpsStringList& list, std::string_view section,
                       std::string_view prefix, std::span<const std::string_view> defaults) {
    int count = 0;
    ReadIniList(iniFolder, list, section, prefix, count);
    // A missing file, a missing section and an empty first key all give a count of 0, so a list
    // stored empty comes back as the built-in one.
    if (count == 0) {
        list.assign(defaults.begin(), defaults.end());
    }
}

// The capital of a Windows-1252 small letter; other bytes unchanged.
unsigned char Capital1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned char>(c - 0x20);
    }
    // 0xF7 is the division sign and has no capital; the letters around it lie 0x20 above theirs,
    // as 0xE9 (é) above 0xC9 (É).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A:
        return 0x8A;
    case 0x9C:
        return 0x8C;
    case 0x9E:
        return 0x8E;
    case 0xFF:
        return 0x9F;
    default:
        return c;
    }
}

} // namespace

bool WriteGpsManagerSetting(const std::string& folder, const std::string& fileName,
                            std::string_view section, std::string_view key,
                            std::string_view value) {
    XFileIni_RQB ini;
    ini.SetFile(folder, fileName);
    ini.SetSection(std::string(section));
    return ini.WriteString(std::string(key), std::string(value));
}

void ReadGpsManagerSetting(const std::string& folder, const std::string& fileName,
                           std::string_view section, std::string_view key,
                           std::string_view defaultValue, std::string& value) {
    XFileIni_RQB ini;
    ini.SetFile(folder, fileName);
    if (!XFile_RQB::PathOfFileExists(ini.GetFilePath())) {
        value = defaultValue;
        return;
    }
    ini.SetSection(std::string(section));
    (void)ini.ReadString(std::string(key), value);
}

void SortStringList(GpsStringList& list, bool descending) {
    std::erase_if(list, [](const std::string& s) { return s.empty(); });
    // Each text's Windows-1252 bytes, compared unsigned as the C library compares them.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(list.size());
    for (std::string& text : list) {
        // std::move only casts here; the string is emptied inside emplace_back, after the key has
        // been made from it, so both may stand in one call.
        keyed.emplace_back(platform::Utf8ToCp1252(text), std::move(text));
    }
    // Case counts: 'Z' (0x5A) comes before '_' (0x5F) and 'a' (0x61), which puts "_Unknown" at the
    // end of the built-in lists. Compared as signed characters, é would come before A.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    if (descending) {
        std::reverse(keyed.begin(), keyed.end());
    }
    // The strings left in the list were moved from above, so they have to go before the sorted
    // ones are added.
    list.clear();
    for (auto& entry : keyed) {
        list.push_back(std::move(entry.second));
    }
}

// Three digits are the least, not the most: with the prefix NATION, 7 gives NATION_007 and 1000
// gives NATION_1000.
std::string FormatListKey(std::string_view prefix, int number) {
    return std::string(prefix) + platform::FormatC("_%03d", number);
}

void ReadIniList(const std::string& iniFolder, GpsStringList& list, std::string_view section,
                 std::string_view prefix, int& count) {
    list.clear();
    count = 0;
    const std::string path = FilterIniPath(iniFolder);
    if (!XFile_RQB::PathOfFileExists(path)) {
        return;
    }
    for (int n = 0;; ++n) {
        const std::string value =
            platform::IniReadString(path, section, FormatListKey(prefix, n), "");
        // A gap ends the list: with keys 000, 001 and 003 stored, two entries are read and the
        // last is not reached.
        if (value.empty()) {
            break;
        }
        list.emplace_back(platform::Utf8Characters(value, 0, kMaxListValueCharacters));
        ++count;
    }
}

void WriteIniList(platform::IniDocument& document, const GpsStringList& list,
                  std::string_view section, std::string_view prefix) {
    int n = 0;
    for (const std::string& entry : list) {
        if (!entry.empty()) {
            // n moves on only for written entries, so "Italy", "", "Japan" become 000 and 001,
            // with no gap to stop ReadIniList. Higher numbers left in the section by a longer list
            // are not removed here.
            document.Set(section, FormatListKey(prefix, n++), entry);
        }
    }
}

void LoadTrackTypeList(const std::string& iniFolder, GpsStringList& list) {
    ReadListOrDefault(iniFolder, list, kTrackTypeSection, kTrackTypePrefix, kDefaultTrackTypes);
    SortStringList(list, false);
}

void LoadNationList(const std::string& iniFolder, GpsStringList& list) {
    ReadListOrDefault(iniFolder, list, kNationSection, kNationPrefix, kDefaultNations);
    SortStringList(list, false);
}

void LoadSelectedTrackTypes(const std::string& iniFolder, GpsStringList& list) {
    ReadListOrDefault(iniFolder, list, kSelectedTrackTypeSection, kSelectedTrackTypePrefix,
                      kDefaultTrackTypes);
}

void LoadSelectedNations(const std::string& iniFolder, GpsStringList& list) {
    ReadListOrDefault(iniFolder, list, kSelectedNationSection, kSelectedNationPrefix,
                      kDefaultNations);
}

bool AnyListEmpty(const GpsStringList& a, const GpsStringList& b) {
    return a.empty() || b.empty();
}

void AppendList(const GpsStringList& source, GpsStringList& target) {
    // source and target have to be different lists, as vector::insert may not take a range of the
    // vector itself. Duplicates are kept.
    target.insert(target.end(), source.begin(), source.end());
}

void RemoveFromList(std::string_view name, GpsStringList& list) {
    const auto found = std::find_if(list.begin(), list.end(), [name](const std::string& entry) {
        return platform::EqualsIgnoringCase1252(entry, name);
    });
    // Only the first match goes; a second entry of the same name stays.
    if (found != list.end()) {
        list.erase(found);
    }
}

bool ListContains(std::string_view name, const GpsStringList& list) {
    return std::any_of(list.begin(), list.end(), [name](const std::string& entry) {
        return platform::EqualsIgnoringCase1252(entry, name);
    });
}

void CapitalizeFirst(std::string_view text, std::string& out) {
    // Copied first so that the early returns leave the text as it was. text must not view into
    // out, since its rest is read after out is overwritten.
    out.assign(text);
    if (text.empty() || CGestioneLingue::GetInstance(kListLanguageType)->GetLanguageIndex() ==
                            kJapaneseLanguageIndex) {
        return;
    }
    std::size_t end = 0;
    const char32_t first = platform::DecodeUtf8(text, end);
    const int byte = platform::Cp1252ByteOf(first);
    if (byte < 0) {
        return;
    }
    const unsigned char capital = Capital1252(static_cast<unsigned char>(byte));
    if (capital == byte) {
        return;
    }
    // end is the byte length of the first character: in "état" é takes two bytes, its 0xE9 becomes
    // 0xC9, and É is followed by "tat".
    out = platform::Cp1252ToUtf8(std::string(1, static_cast<char>(capital)));
    out.append(text.substr(end));
}

void NationDisplayName(const std::string& name, std::string& out) {
    out = CGestioneLingue::GetInstance(kListLanguageType)
              ->GetString(name.c_str(), "TAB_NAZIONI", name.c_str());
}
