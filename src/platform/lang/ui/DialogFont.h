#pragma once
// The Japanese dialog font: a Shift-JIS font of a family that can draw Japanese, which dialogs
// give their controls when the current language is Japanese (language id 5).
//
// Thread: the user-interface thread.

class CFont;
class QWidget;

// The Shift-JIS dialog font, made on the first call and kept for the run (never null).
CFont* __Font_NipponGet();

namespace lang {

inline constexpr int kJapaneseLanguageId = 5;
inline constexpr int kJapaneseDialogFontHeight = 16;

// What every dialog calls when it initialises: with the Japanese language current, gives the
// Japanese font to each of the dialog's controls (WM_SETFONT) and answers true; with any
// other language changes nothing and answers false.
bool ApplyJapaneseDialogFont(QWidget* dialog);

} // namespace lang
