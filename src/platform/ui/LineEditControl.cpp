#include "platform/ui/LineEditControl.h"

#include <QLineEdit>

#include <algorithm>

namespace platform {

std::string LineEditControl::Text() const {
    return m_edit->text().toStdString();
}

void LineEditControl::SetSelection(std::size_t start, std::size_t end) {
    // Byte offsets into the UTF-8 text become UTF-16 positions.
    const std::string text = Text();
    start = std::min(start, text.size());
    end = std::min(std::max(end, start), text.size());
    const auto from = QString::fromUtf8(text.data(), static_cast<qsizetype>(start)).size();
    const auto to = QString::fromUtf8(text.data(), static_cast<qsizetype>(end)).size();
    m_edit->setSelection(static_cast<int>(from), static_cast<int>(to - from));
}

void LineEditControl::ScrollCaretIntoView() {
    // QLineEdit scrolls its cursor into view whenever the selection moves it; moving the
    // cursor here would drop the selection.
}

void LineEditControl::ClearSelection() {
    m_edit->del();
}

} // namespace platform
