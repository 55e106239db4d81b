#pragma once
// The Help menu's rule for "Check for updated documentation online" (33517): hidden while a
// documentation check runs, shown again afterwards. Menu items carry their command id as their
// object name.

class QMenu;

// Hides or shows the menu's item 33517; nothing when the menu has none.
void AdaptHelpMenu(QMenu& help, bool checkRunning);
