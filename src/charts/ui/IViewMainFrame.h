#pragma once
// What the analysis views ask of the main frame: the bar toggle around their modal dialogs, their
// toolbar set, the Management bar's visibility and the command tooltip texts. The main frame
// implements it; tests record with a fake. A view finds it as its top-level window.
//
// Thread: the user-interface thread.

#include "charts/ui/ViewToolbar.h"

#include <string>

class QWidget;

namespace charts {

class IViewMainFrame {
public:
    virtual ~IViewMainFrame() = default;
    // false while a modal dialog of a view runs: the bar-toggle key does nothing then.
    virtual void EnableBarToggle(bool enable) = 0;
    [[nodiscard]] virtual bool IsBarToggleEnabled() const = 0;
    // active: the set is loaded into the main toolbar and shown; false leaves the toolbar as is.
    virtual void SetViewToolbar(ViewToolbar set, bool active) = 0;
    virtual void ShowManagementBar(bool show) = 0;
    [[nodiscard]] virtual bool IsManagementBarVisible() const = 0;
    // The Management bar's visibility the main frame remembered when the document loaded its
    // bar state.
    [[nodiscard]] virtual bool WasManagementBarVisible() const = 0;
    // The command's tooltip in the current language; false, text untouched, for an id without.
    [[nodiscard]] virtual bool GetCommandTooltip(unsigned id, std::string& text) const = 0;
};

// The main frame of the window's top-level window, none when that window is not one (a view
// outside a main frame).
[[nodiscard]] IViewMainFrame* FindViewMainFrame(const QWidget* window);

} // namespace charts
