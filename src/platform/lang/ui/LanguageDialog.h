#pragma once
// The language library's own language choice: a modal dialog listing built-in English and the
// languages of the language folder, the current one selected. OK makes the chosen language
// current and stores it in the library's settings file; Cancel changes nothing.
//
// Thread: the user-interface thread.

// Runs the dialog over the active window; 1 when the language changed, else 0. mode is
// accepted as the program passes it (0).
int _DLL_Dlg_SelLanguage(int mode);

namespace lang {

// The dialog's resource name (its texts' table) and its controls' ids (object names).
inline constexpr const char* kSelLanguageDialog = "IDD_DLG_SELLANGUAGE";
inline constexpr const char* kSelLanguageList = "IDC_LIST_LANGUAGE";
inline constexpr const char* kSelLanguageOk = "IDOK";
inline constexpr const char* kSelLanguageCancel = "IDCANCEL";

} // namespace lang
