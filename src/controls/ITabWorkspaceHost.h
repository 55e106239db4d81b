#pragma once
// What the tab workspace needs of the main frame that hosts it: the MDI area it tabs, the
// frame's layout, and the frame's answers about the tests browser and the loaded tests. The main
// frame implements it; tests implement it over a plain QMdiArea.

#include <string>

class QMdiArea;
class QWidget;

class ITabWorkspaceHost {
public:
    virtual ~ITabWorkspaceHost() = default;

    // The frame window: parent of the workspace and receiver of its messages. Null when the
    // frame window does not exist (attaching then fails).
    virtual QWidget* GetFrameWindow() = 0;
    // The frame's MDI area (the MDI client), null when the frame has none.
    virtual QMdiArea* GetMDIClient() = 0;
    // The frame's layout recalculation: it gives the tab client the rectangle left for the MDI
    // area (COXTabClientWnd::RepositionWindows).
    virtual void RecalcLayout() = 0;

    // The page the tests browser's own tab strip shows, -1 when none.
    virtual int GetBrowserPage() = 0;
    // The number of tests loaded in the document.
    virtual int GetLoadedTestCount() = 0;
    // The tab-change callback: for tab 0 or 1 the tests browser shows that page.
    virtual void OnWorkspaceTabChanged(int tabIndex) = 0;
    // The answer to the workspace's close-tab message: closes the MDI child of the selected tab
    // (COXTabClientWnd::GetActiveChildFrame); nothing when no tab is selected.
    virtual void CloseSelectedTabWindow() = 0;
    // The caption of the browser's tab 0 (its database page) or 1 (its lap page) when the
    // language gives no split titles; empty for the split words of the browser's title.
    virtual std::string GetBrowserTabCaption(int /*tabIndex*/) { return {}; }
};
