#pragma once
// The Help menu's rule for "Check for updated documentation online" (cmd::kCheckDocumentation): hidden while a
// documentation check runs, shown again afterwards. The item is known by the command id it
// carries (as the program's menus carry it) or by that id as its object name.

class QMenu;

// Hides or shows the menu's item cmd::kCheckDocumentation; nothing when the menu has none.
void AdaptHelpMenu(QMenu& help, bool checkRunning);
