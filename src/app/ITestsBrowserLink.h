#pragma once
// What the document asks of the tests browser view: its tab and its selection filter. The
// application answers it while the browser view exists.

#include <string>

class ITestsBrowserLink {
public:
    virtual ~ITestsBrowserLink() = default;
    virtual void SelectTab(int index) = 0;
    [[nodiscard]] virtual int GetSelectedTab() const = 0;
    [[nodiscard]] virtual std::string GetSelectionFilter() const = 0;
};
