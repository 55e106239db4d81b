#pragma once
// A strip of tabs the document fills with the loaded tests, free of any widget: the ui tier
// adapts the plain and the extended tab control to it.

#include <string>

class ITestTabStrip {
public:
    virtual ~ITestTabStrip() = default;
    [[nodiscard]] virtual int GetItemCount() const = 0;
    // -1 when no tab is selected.
    [[nodiscard]] virtual int GetCurSel() const = 0;
    virtual bool DeleteItem(int index) = 0;
    // closable asks for a close glyph where the control has them. The index of the new tab,
    // -1 when refused.
    virtual int InsertItem(int index, const std::string& text, bool closable) = 0;
};
