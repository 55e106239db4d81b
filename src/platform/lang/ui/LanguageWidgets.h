#pragma once
// The widget half of the language library: dialog and menu texts from the current language.
// Controls and menu items are found by their object names, which are the keys of the table.

class QWidget;

// Menu items by command: every action (submenus included) whose object name, or else whose
// integer data (the command id, as decimal text), is a key of the table gets its text. menu is
// a QMenu or a QMenuBar.
int __LANG_FillMenuI(int set, QWidget* menu, const char* table, int mode);
// Popup items, which have no command, by position: the item at position p of the menu has the
// key "<flag>_<p>", an item at position q of that popup "<flag>_<p>_<q>", and so on.
int __LANG_FillMenuU(int set, QWidget* menu, int flag, const char* table, int mode);

namespace lang {

// Lets __LANG_FillDlg reach the widgets, and the dialog base the Japanese font; the application
// calls it once at start-up.
void InstallWidgetFiller();

// The dialog filler itself: the title from "CAPTION", then every descendant button, label and
// group box whose object name is a key of the table. Answers the number of texts set.
int FillDialogTexts(QWidget* window, const char* dialogKey, const char* table, int flags);

} // namespace lang
