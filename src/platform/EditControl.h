#pragma once
// A single-line text edit as window-free code sees it. Positions are byte offsets into Text().
// The Qt implementation over QLineEdit is platform/ui/LineEditControl.h.

#include <cstddef>
#include <string>

namespace platform {

class IEditControl {
public:
    virtual ~IEditControl();
    [[nodiscard]] virtual std::string Text() const = 0;
    // Selects [start, end) (byte offsets at character boundaries).
    virtual void SetSelection(std::size_t start, std::size_t end) = 0;
    virtual void ScrollCaretIntoView() = 0;
    // Deletes the selected text, as the edit's own delete key does; the edit then reports a
    // change of its text.
    virtual void ClearSelection() = 0;
};

} // namespace platform
