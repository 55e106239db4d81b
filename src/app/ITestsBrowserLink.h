#pragma once
// What the document asks of the tests browser view: its tab, its selection filter and the
// animation's timer on its window. The application answers it while the browser view exists.

#include <string>

class ITestsBrowserLink {
public:
    virtual ~ITestsBrowserLink() = default;
    virtual void SelectTab(int index) = 0;
    [[nodiscard]] virtual int GetSelectedTab() const = 0;
    [[nodiscard]] virtual std::string GetSelectionFilter() const = 0;
    // A timer of the browser's window (started again when it runs); its ticks reach the
    // document's handler of that id.
    virtual void SetBrowserTimer(int /*timerId*/, int /*periodMs*/) {}
    virtual void KillBrowserTimer(int /*timerId*/) {}
};
