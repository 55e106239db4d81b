#pragma once
// A parent window for the panels' controls that records what they send it: the registered
// messages named, and the WM_COMMAND messages of the popup menus it owns. Each message is
// answered by the script (0 without one) as it arrives.

#include "platform/gdi/WindowMessages.h"
#include "support/MessageLog.h"

#include <QWidget>

#include <initializer_list>
#include <string_view>
#include <vector>

namespace testsupport {

class RecordingParentWindow : public QWidget {
public:
    explicit RecordingParentWindow(std::initializer_list<std::string_view> registered = {},
                                   MessageLog::Script script = {})
        : m_log(this, Messages(registered), std::move(script)) {}

    [[nodiscard]] const MessageLog& Log() const { return m_log; }
    MessageLog& Log() { return m_log; }

private:
    static std::vector<UINT> Messages(std::initializer_list<std::string_view> names) {
        std::vector<UINT> ids{WM_COMMAND};
        for (std::string_view name : names) {
            ids.push_back(RegisterWindowMessage(name));
        }
        return ids;
    }

    MessageLog m_log;
};

} // namespace testsupport
