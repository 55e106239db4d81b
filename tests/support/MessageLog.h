#pragma once
// Records the window messages a window receives, for tests of controls that report to their
// parent or owner: each entry keeps the message, its two arguments and its payload. The answer
// is one fixed value, or a script that sees each message as it is recorded.

#include "platform/gdi/WindowMessages.h"

#include <QObject>

#include <any>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace testsupport {

class MessageLog {
public:
    struct SEntry {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::any payload;
    };

    using Script = std::function<LRESULT(const SEntry& entry)>;

    // Starts recording the messages on target (answering each with answer).
    MessageLog(QObject* target, std::initializer_list<UINT> messages, LRESULT answer = 0)
        : MessageLog(target, messages, Script([answer](const SEntry&) { return answer; })) {}
    // The same, answering each message with what the script gives for it.
    MessageLog(QObject* target, std::initializer_list<UINT> messages, Script script)
        : MessageLog(target, std::vector<UINT>(messages), std::move(script)) {}
    MessageLog(QObject* target, std::vector<UINT> messages, Script script)
        : m_target(target), m_messages(std::move(messages)), m_script(std::move(script)) {
        for (UINT message : m_messages) {
            SetMessageHandler(target, message, [this](const CWindowMessageEvent& event) {
                m_entries.push_back({event.message, event.wParam, event.lParam, event.payload});
                return m_script ? m_script(m_entries.back()) : 0;
            });
        }
    }
    ~MessageLog() {
        for (UINT message : m_messages) {
            RemoveMessageHandler(m_target, message);
        }
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    const std::vector<SEntry>& Entries() const { return m_entries; }
    std::vector<SEntry> Of(UINT message) const {
        std::vector<SEntry> found;
        for (const SEntry& entry : m_entries) {
            if (entry.message == message) {
                found.push_back(entry);
            }
        }
        return found;
    }
    // The WM_NOTIFY entries whose payload is a T with that notification code.
    template <typename T> std::vector<T> Notifications(UINT code) const {
        std::vector<T> found;
        for (const SEntry& entry : m_entries) {
            const T* record = std::any_cast<T>(&entry.payload);
            if (entry.message == WM_NOTIFY && record != nullptr && record->hdr.code == code) {
                found.push_back(*record);
            }
        }
        return found;
    }
    // The command ids (low word of wParam) of the WM_COMMAND entries, in order.
    std::vector<unsigned> Commands() const {
        std::vector<unsigned> ids;
        for (const SEntry& entry : m_entries) {
            if (entry.message == WM_COMMAND) {
                ids.push_back(LOWORD(entry.wParam));
            }
        }
        return ids;
    }
    void Clear() { m_entries.clear(); }

private:
    QObject* m_target;
    std::vector<UINT> m_messages;
    Script m_script;
    std::vector<SEntry> m_entries;
};

} // namespace testsupport
