/*
 * Keeps one process-wide State behind a mutex and answers text lookups from in-memory tables,
 * which are read from the .lng file whose id equals the setting. Folder and setting may arrive in
 * either order: while the open count is zero they are only stored, and while it is positive each
 * change reloads the tables. Functions that touch the State take the lock and pass it to the
 * helpers of the unnamed namespace, which do not lock; the mutex is not recursive, so a helper
 * calling one of those functions would deadlock. With no text found, or with the library closed,
 * callers get their default.
 */
#include "platform/lang/LanguageLibrary.h"

#include "platform/AsciiText.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace lang {
namespace {

// Used in the language files and in the settings file alike: ID under it is the file's own id in
// the former and the stored choice in the latter.
constexpr const char* kHeaderSection = "LANGUAGE";

// The INI service reads file bytes as Windows-1252; language files hold UTF-8. Every byte maps
// to one character and back, so the bytes are recovered exactly and then taken as UTF-8 (a
// file saved in Windows-1252 by mistake keeps the service's reading).
std::string FileText(const std::string& serviceText) {
    // For example, a UTF-8 "ä" is the bytes C3 A4, which the service reads as two characters;
    // converting back restores C3 A4, which is valid UTF-8. A lone byte E4 is not, so the
    // service's "ä" is returned.
    std::string bytes = platform::Utf8ToCp1252(serviceText);
    return platform::IsValidUtf8(bytes) ? bytes : serviceText;
}

using Table = std::unordered_map<std::string, std::string>; // lower-case key -> text

// The fields are guarded by mutex. setting is the language asked for and loadedId the one found,
// so they differ when no file has that id. tables, loadedId and helpCode change together, through
// Unload and Load.
struct State {
    std::mutex mutex;
    int openCount = 0;
    unsigned bits = 0;
    std::string folder;
    std::string settingsFile;
    int setting = 0;
    int loadedId = 0;
    std::string helpCode = kDefaultHelpCode;
    std::unordered_map<std::string, Table> tables; // lower-case table -> keys
    DialogFiller filler = nullptr;
    bool logEnabled = false;
    std::vector<CallRecord> log;
};

// Never destroyed: managers of static lifetime may close the library during exit.
State& Lib() {
    // Initialising a function-local static is thread-safe, so the first calls may come from
    // several threads at once.
    static State* state = new State;
    return *state;
}

// The caller holds the lock. The views are copied into strings because the record outlives the
// call.
void Record(State& s, const char* call, int set, unsigned bits, std::string_view table,
            std::string_view key) {
    if (s.logEnabled) {
        s.log.push_back(CallRecord{call, set, bits, std::string(table), std::string(key)});
    }
}

bool ReadHeader(const std::string& path, LanguageInfo& info) {
    std::string id;
    if (!platform::IniReadValue(path, kHeaderSection, "ID", id)) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(id.c_str(), &end, 10);
    // strtol leaves end at the start when there is no number, so "abc" is refused, and the bounds
    // keep the cast to int exact.
    if (end == id.c_str() || v < 0 || v > 0x7FFFFFFF) {
        return false;
    }
    info.id = static_cast<int>(v);
    info.name = FileText(platform::IniReadString(path, kHeaderSection, "NAME", ""));
    info.helpCode = FileText(platform::IniReadString(path, kHeaderSection, "HELP", ""));
    if (info.helpCode.empty()) {
        info.helpCode = kDefaultHelpCode;
    }
    info.path = path;
    return true;
}

std::vector<LanguageInfo> ScanFolder(const std::string& folder) {
    std::vector<LanguageInfo> found;
    if (folder.empty()) {
        return found;
    }
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // The error_code forms do not throw: a missing or unreadable folder ends the loop with what
    // was found so far. A failing is_regular_file skips just its entry, because increment sets ec
    // afresh before the loop tests it.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (platform::AsciiLower(p.extension().string()) != ".lng" || !it->is_regular_file(ec)) {
            continue;
        }
        LanguageInfo info;
        if (ReadHeader(p.string(), info)) {
            found.push_back(std::move(info));
        }
    }
    // By id, then path, so that a duplicated id always picks the same file.
    std::sort(found.begin(), found.end(), [](const LanguageInfo& a, const LanguageInfo& b) {
        return a.id != b.id ? a.id < b.id : a.path < b.path;
    });
    return found;
}

// Folder and setting stay, so a later Load can start from them. Pointers that _LANG_String_Get or
// __DLL_HLP_Get handed out from the old texts must not be used after this.
void Unload(State& s) {
    s.tables.clear();
    s.loadedId = 0;
    s.helpCode = kDefaultHelpCode;
}

// The caller holds the lock, also during the file reading. The first file in ScanFolder's order
// with the wanted id wins; without one the State stays as Unload left it, and lookups fall back to
// the defaults.
void Load(State& s) {
    Unload(s);
    for (const LanguageInfo& info : ScanFolder(s.folder)) {
        if (info.id != s.setting) {
            continue;
        }
        for (const std::string& section : platform::IniSectionNames(info.path)) {
            // Table and key names are lowered here and in Find, so lookups ignore ASCII case.
            // Sections that differ only in case share a table, and emplace keeps the first text of
            // a repeated key.
            Table& table = s.tables[platform::AsciiLower(FileText(section))];
            for (const std::string& key : platform::IniKeyNames(info.path, section)) {
                std::string value;
                if (platform::IniReadValue(info.path, section, key, value)) {
                    table.emplace(platform::AsciiLower(FileText(key)), FileText(value));
                }
            }
        }
        s.loadedId = info.id;
        s.helpCode = info.helpCode;
        return;
    }
}

// The result points into the tables and dangles after the next Load or Unload. FindText and Text
// therefore copy the string while they still hold the lock.
const std::string* Find(const State& s, std::string_view table, std::string_view key) {
    if (s.openCount <= 0) {
        return nullptr;
    }
    const auto t = s.tables.find(platform::AsciiLower(table));
    if (t == s.tables.end()) {
        return nullptr;
    }
    const auto k = t->second.find(platform::AsciiLower(key));
    return k == t->second.end() ? nullptr : &k->second;
}

} // namespace

void SetLanguageFolder(const std::string& folder) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    if (s.openCount > 0) {
        Load(s);
    }
}

// Reloads even when the id is unchanged, so the file is read again and earlier answers of
// _LANG_String_Get become invalid.
void SetCurrentLanguage(int languageId) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    s.setting = languageId;
    if (s.openCount > 0) {
        Load(s);
    }
}

int CurrentLanguageSetting() {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    return s.setting;
}

std::vector<LanguageInfo> AvailableLanguages() {
    State& s = Lib();
    std::string folder;
    {
        // Only the copy needs the lock; the folder is scanned without it, so lookups on other
        // threads do not wait for the disk.
        std::lock_guard lock(s.mutex);
        folder = s.folder;
    }
    return ScanFolder(folder);
}

std::vector<LanguageInfo> SelectableLanguages() {
    std::vector<LanguageInfo> offered{
        LanguageInfo{kEnglishId, kEnglishName, kDefaultHelpCode, std::string()}};
    for (LanguageInfo& info : AvailableLanguages()) {
        // Id 0 is taken from the start, so a file with that id is not offered. Files come sorted
        // by id and path: if a.lng and b.lng both have id 5, a.lng stays.
        const bool taken = std::any_of(offered.begin(), offered.end(),
                                       [&](const LanguageInfo& o) { return o.id == info.id; });
        if (!taken) {
            offered.push_back(std::move(info));
        }
    }
    return offered;
}

void SetSettingsFile(const std::string& path) {
    std::string stored;
    const bool found = !path.empty() && platform::IniReadValue(path, kHeaderSection, "ID", stored);
    int id = 0;
    const char* end = stored.data() + stored.size();
    const bool valid = found && std::from_chars(stored.data(), end, id).ptr == end && id >= 0;
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    // The path is kept even when no choice could be read from it, so that StoreLanguageChoice can
    // write there later.
    s.settingsFile = path;
    if (valid) {
        s.setting = id;
        if (s.openCount > 0) {
            Load(s);
        }
    }
}

bool StoreLanguageChoice(int languageId) {
    std::string file;
    {
        // The lock ends with this block because SetCurrentLanguage below takes the same mutex.
        State& s = Lib();
        std::lock_guard lock(s.mutex);
        file = s.settingsFile;
    }
    const bool stored = file.empty() || platform::IniWriteString(file, kHeaderSection, "ID",
                                                                 std::to_string(languageId));
    SetCurrentLanguage(languageId);
    return stored;
}

// Leaves text untouched when nothing is found and, unlike Text, writes no call record.
bool FindText(std::string_view table, std::string_view key, std::string& text) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    const std::string* found = Find(s, table, key);
    if (found == nullptr) {
        return false;
    }
    text = *found;
    return true;
}

std::string Text(std::string_view defaultText, std::string_view table, std::string_view key) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    // Logged under the C function's name, so the log reads the same whichever of the two a caller
    // uses.
    Record(s, "_LANG_String_Get", 1, 0, table, key);
    const std::string* found = Find(s, table, key);
    return found != nullptr ? *found : std::string(defaultText);
}

std::string ExpandNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the end or before another character is kept. There is no escape for the
        // backslash itself: two backslashes and an n give one backslash and a line break.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool IsOpen() {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    return s.openCount > 0;
}

void SetDialogFiller(DialogFiller filler) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    s.filler = filler;
}

void EnableCallLog(bool enabled) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    s.logEnabled = enabled;
}

std::vector<CallRecord> CallLog() {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    return s.log;
}

void ClearCallLog() {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    s.log.clear();
}

void RecordCall(const char* call, int set, unsigned bits, std::string_view table,
                std::string_view key) {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    Record(s, call, set, bits, table, key);
}

// The registered dialog filler stays in place.
void ResetForTests() {
    State& s = Lib();
    std::lock_guard lock(s.mutex);
    Unload(s);
    s.openCount = 0;
    s.bits = 0;
    s.folder.clear();
    s.settingsFile.clear();
    s.setting = 0;
    s.logEnabled = false;
    s.log.clear();
}

} // namespace lang

int __LANG_Init_ALL(unsigned bits) {
    lang::State& s = lang::Lib();
    std::lock_guard lock(s.mutex);
    lang::Record(s, "__LANG_Init_ALL", 0, bits, {}, {});
    // Refused before the count rises, so a refused call needs no matching Quit, though it is
    // logged.
    if (bits == 0) {
        return 0;
    }
    s.bits |= bits;
    if (s.openCount++ == 0) {
        lang::Load(s);
    }
    return 1;
}

void __LANG_Quit_ALL() {
    lang::State& s = lang::Lib();
    std::lock_guard lock(s.mutex);
    lang::Record(s, "__LANG_Quit_ALL", 0, 0, {}, {});
    // A Quit without an Init changes nothing, so the count cannot become negative. After two Inits
    // the first Quit only lowers it to 1 and the texts remain.
    if (s.openCount > 0 && --s.openCount == 0) {
        lang::Unload(s);
        s.bits = 0;
    }
}

const char* _LANG_String_Get(int set, char* buffer, const char* defaultText, const char* table,
                             const char* key, int /*mode*/) {
    lang::State& s = lang::Lib();
    std::lock_guard lock(s.mutex);
    const std::string_view tableName = table != nullptr ? table : "";
    const std::string_view keyName = key != nullptr ? key : "";
    lang::Record(s, "_LANG_String_Get", set, 0, tableName, keyName);
    const std::string* found = lang::Find(s, tableName, keyName);
    const char* answer =
        found != nullptr ? found->c_str() : (defaultText != nullptr ? defaultText : "");
    // The buffer must hold kTextBufferSize bytes: a 300-byte text leaves at most 255 of them plus
    // the terminator there, while the returned pointer still gives the whole text. A caller may
    // pass its buffer as the default too; it is then left as it is.
    if (buffer != nullptr && buffer != answer) {
        const std::string cut = platform::TruncateUtf8(answer, lang::kTextBufferSize - 1);
        std::memmove(buffer, cut.data(), cut.size());
        buffer[cut.size()] = '\0';
    }
    return answer;
}

int __LANG_FillDlg(int set, const char* dialogKey, const char* table, int /*resourceId*/,
                   platform::WindowHandle window, int /*reserved*/, int /*mode*/, int flags) {
    lang::DialogFiller filler = nullptr;
    {
        lang::State& s = lang::Lib();
        std::lock_guard lock(s.mutex);
        lang::Record(s, "__LANG_FillDlg", set, 0, table != nullptr ? table : "",
                     dialogKey != nullptr ? dialogKey : "");
        filler = s.filler;
    }
    // Outside the lock: the filler looks texts up itself.
    if (filler == nullptr || window == platform::WindowHandle::None || table == nullptr) {
        // The call was logged above all the same.
        return 0;
    }
    return filler(window, dialogKey, table, flags);
}

int __LANGUAGE_ID_Get() {
    lang::State& s = lang::Lib();
    std::lock_guard lock(s.mutex);
    lang::Record(s, "__LANGUAGE_ID_Get", 0, 0, {}, {});
    // Reports the loaded file, not the setting: with setting 7 and no file of that id the answer
    // is 0.
    return s.openCount > 0 ? s.loadedId : 0;
}

const char* __DLL_HLP_Get(int /*mode*/) {
    lang::State& s = lang::Lib();
    std::lock_guard lock(s.mutex);
    lang::Record(s, "__DLL_HLP_Get", 0, 0, {}, {});
    return s.openCount > 0 ? s.helpCode.c_str() : lang::kDefaultHelpCode;
}

int __LANG_Alloc_Free(void* /*vector*/) {
    lang::State& s = lang::Lib();
    std::lock_guard lock(s.mutex);
    lang::Record(s, "__LANG_Alloc_Free", 0, 0, {}, {});
    return 0;
}
