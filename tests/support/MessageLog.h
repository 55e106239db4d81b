#pragma once
// Records the window messages a window receives, for tests of controls that report to their
// parent or owner: each entry keeps the message, its two arguments and its payload.

#include "platform/gdi/WindowMessages.h"

#include <QObject>

#include <any>
#include <initializer_list>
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

    // Starts recording the messages on target (answering each with answer).
    MessageLog(QObject* target, std::initializer_list<UINT> messages, LRESULT answer = 0)
        : m_target(target), m_messages(messages) {
        for (UINT message : m_messages) {
            SetMessageHandler(target, message, [this, answer](const CWindowMessageEvent& event) {
                m_entries.push_back({event.message, event.wParam, event.lParam, event.payload});
                return answer;
            });
        }
    }
    ~MessageLog() {
        for (UINT message : m_messages)
            RemoveMessageHandler(m_target, message);
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    const std::vector<SEntry>& Entries() const { return m_entries; }
    std::vector<SEntry> Of(UINT message) const {
        std::vector<SEntry> found;
        for (const SEntry& entry : m_entries) {
            if (entry.message == message)
                found.push_back(entry);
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
    void Clear() { m_entries.clear(); }

private:
    QObject* m_target;
    std::vector<UINT> m_messages;
    std::vector<SEntry> m_entries;
};

} // namespace testsupport
