#pragma once
// The edit-control view of a QLineEdit (not owned).

#include "platform/EditControl.h"

class QLineEdit;

namespace platform {

class LineEditControl : public IEditControl {
public:
    explicit LineEditControl(QLineEdit* edit) : m_edit(edit) {}
    std::string Text() const override;
    void SetSelection(std::size_t start, std::size_t end) override;
    void ScrollCaretIntoView() override;
    void ClearSelection() override;

private:
    QLineEdit* m_edit;
};

} // namespace platform
