#pragma once
// The main frame's menu bar and main toolbar set: every command with its language key, English
// text and accelerator, the popups of the menu bar and the buttons of toolbar set 128.

#include "app/core/CommandIds.h"
#include "platform/ui/CommandRouting.h"

#include <vector>

class QMenuBar;
class QToolBar;

namespace app {

inline constexpr const char* kMenuTable = "IDENTIFIED_MENU";
inline constexpr const char* kPopupTable = "UNIDENTIFIED_MENU_2";
inline constexpr int kMainResourceId = 128;
inline constexpr unsigned kSeparator = 0;

// Every command of the menus and toolbars.
[[nodiscard]] const std::vector<platform::SCommandInfo>& MainCommands();

// The popups of the menu bar in order, each its command ids (kSeparator between groups). The
// View popup's suspension submenu is not among its ids; BuildMainMenuBar adds it last.
struct SPopup {
    const char* title; // English title; the language text comes by position
    std::vector<unsigned> items;
};
[[nodiscard]] const std::vector<SPopup>& MainMenuPopups();
inline constexpr int kViewPopupPosition = 2;
inline constexpr const char* kSuspensionPopupTitle = "Suspension analysis";

// Toolbar set 128, the tests browser's.
[[nodiscard]] const std::vector<unsigned>& ToolbarSet128();

// Fills the menu bar with the popups over the router's actions.
void BuildMainMenuBar(QMenuBar* bar, platform::CCommandRouter& router);
// Replaces the toolbar's buttons by a set of ids; each command shows its toolbar picture there.
void LoadToolbarSet(QToolBar* toolBar, const std::vector<unsigned>& set,
                    platform::CCommandRouter& router);

} // namespace app
