#pragma once
// The language library: every user-visible text by (table, key) with the English default
// passed along, and the current language. Texts come from language files of our own, one per
// language, in the language folder the application names at start-up:
//
//   <folder>/<anything>.lng   INI format, UTF-8 values, sections are tables, keys are keys
//     [LANGUAGE]              ID=<language id>  NAME=<shown name>  HELP=<manual code, "ENG">
//     [IDD_DLG_FILTER]        CAPTION=...  IDC_OK=...   ("\n" stays as its two characters)
//
// Without a file for the current language every call answers the default text and language
// 0. Init and Quit are counted: the library stays open until the last Quit. Calls are safe
// from any thread; the widget calls belong to the user-interface thread.

#include "platform/WindowHandle.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Opens the library (the first call loads the current language). Non-zero on success; bits
// of zero are refused.
[[nodiscard]] int __LANG_Init_ALL(unsigned bits);
// Closes one Init; the last one unloads the texts (calls then answer the default texts).
void __LANG_Quit_ALL();
// The text of (table, key) in the current language, else defaultText (none: ""), always
// whole. The answer stays valid until the language is changed or the library closed. When a
// buffer is given it receives a copy cut to lang::kTextBufferSize - 1 bytes (never inside a
// character). set and mode are accepted as the program passes them (1 and 10).
const char* _LANG_String_Get(int set, char* buffer, const char* defaultText, const char* table,
                             const char* key, int mode);
// Sets a dialog's title (key "CAPTION") and the texts of its child controls whose object
// names are keys of the table; other controls keep their texts. Needs the widget filler of
// platform/lang/ui (lang::InstallWidgetFiller at start-up), which turns window back into its
// widget; without it nothing changes.
int __LANG_FillDlg(int set, const char* dialogKey, const char* table, int resourceId,
                   platform::WindowHandle window, int reserved, int mode, int flags);
// The current language id; 0 when no language file is loaded.
[[nodiscard]] int __LANGUAGE_ID_Get();
// The three-letter code that ends the names of the current language's manuals ("ENG").
[[nodiscard]] const char* __DLL_HLP_Get(int mode);
// Accepted for the callers that hand their vector back; does nothing.
int __LANG_Alloc_Free(void* vector);

namespace lang {

constexpr std::size_t kTextBufferSize = 256;
constexpr const char* kDefaultHelpCode = "ENG";

// Where the language files lie and which one is current (a setting the application keeps).
// Either call reloads the texts when the library is open.
void SetLanguageFolder(const std::string& folder);
void SetCurrentLanguage(int languageId);
[[nodiscard]] int CurrentLanguageSetting();

struct LanguageInfo {
    int id = 0;
    std::string name;
    std::string helpCode;
    std::string path;
};
// The language files of the folder, by id.
[[nodiscard]] std::vector<LanguageInfo> AvailableLanguages();

// English, built in: id 0, its manuals "ENG".
constexpr int kEnglishId = 0;
constexpr const char* kEnglishName = "English";
// What the language choice offers: built-in English first, then each language file with a
// readable header whose id no earlier entry has (a duplicate id is left out; the file the
// library loads for that id is the one kept).
std::vector<LanguageInfo> SelectableLanguages();

// The INI file that keeps the chosen language ([LANGUAGE] ID=...). Setting it takes the stored
// choice as the current language (a missing or unreadable value leaves the setting).
void SetSettingsFile(const std::string& path);
// Makes the language current and stores it in the settings file when there is one; false when
// the file could not be written (the language is current all the same).
[[nodiscard]] bool StoreLanguageChoice(int languageId);

// The text of (table, key) in the current language; false when there is none.
[[nodiscard]] bool FindText(std::string_view table, std::string_view key, std::string& text);
// _LANG_String_Get for C++ callers.
[[nodiscard]] std::string Text(std::string_view defaultText, std::string_view table,
                               std::string_view key);
// Every backslash followed by 'n' becomes a line break.
[[nodiscard]] std::string ExpandNewlines(std::string_view text);

[[nodiscard]] bool IsOpen();

// The widget calls of the ui tier register here, so that callers in lower tiers can fill
// dialogs without linking widgets.
using DialogFiller = int (*)(platform::WindowHandle window, const char* dialogKey,
                             const char* table, int flags);
void SetDialogFiller(DialogFiller filler);

// A log of the calls made, for tests (off until enabled).
struct CallRecord {
    std::string call;
    int set = 0;
    unsigned bits = 0;
    std::string table;
    std::string key;
};
void EnableCallLog(bool enabled);
[[nodiscard]] std::vector<CallRecord> CallLog();
void ClearCallLog();
// Recorded by the widget calls of the ui tier.
void RecordCall(const char* call, int set, unsigned bits, std::string_view table,
                std::string_view key);

// Closes the library whatever its count and forgets folder, setting and log (tests).
void ResetForTests();

} // namespace lang
