#include "base/XMap_RQB.h"

#include <climits>
#include <stdexcept>
#include <vector>

const XMap_RQB::Pair& XMap_RQB::Refresh() {
    if (m_cursor == m_entries.end()) {
        m_current = Pair{};
    } else {
        m_current = Pair{m_cursor->first, m_cursor->second};
    }
    return m_current;
}

void XMap_RQB::RaiseHighestKey(int key) {
    if (key > m_highestKey) {
        m_highestKey = key;
    }
}

const XMap_RQB::Pair& XMap_RQB::GetCurrent() {
    return Refresh();
}

const XMap_RQB::Pair& XMap_RQB::MoveFirst() {
    m_restart = false;
    m_cursor = m_entries.begin();
    return Refresh();
}

const XMap_RQB::Pair& XMap_RQB::MoveLast() {
    m_cursor = m_entries.empty() ? m_entries.end() : std::prev(m_entries.end());
    return Refresh();
}

const XMap_RQB::Pair& XMap_RQB::MoveNext() {
    if (m_restart) {
        return MoveFirst();
    }
    if (m_cursor != m_entries.end()) {
        ++m_cursor;
    }
    return Refresh();
}

const XMap_RQB::Pair& XMap_RQB::MovePrev() {
    if (m_cursor == m_entries.begin()) {
        m_cursor = m_entries.end(); // also the case of an empty map
    } else {
        --m_cursor;
    }
    return Refresh();
}

const XMap_RQB::Pair& XMap_RQB::Seek(int key) {
    m_cursor = m_entries.find(key);
    return Refresh();
}

bool XMap_RQB::Lookup(int key, Pair& out) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return false;
    }
    out = Pair{it->first, it->second};
    return true;
}

void XMap_RQB::AddIfAbsent(int key, BaseObj_RQB* object) {
    const Pair& found = Seek(key);
    if (m_cursor != m_entries.end() && found.object != nullptr) {
        return;
    }
    m_entries[key] = object;
    RaiseHighestKey(key);
}

void XMap_RQB::Remove(int key) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return;
    }
    // The cursor must never rest on an erased entry.
    if (m_cursor == it || m_current.key == key) {
        m_cursor = m_entries.end();
        m_current = Pair{};
    }
    m_entries.erase(it);
}

int XMap_RQB::Append(BaseObj_RQB* object) {
    if (m_highestKey == INT_MAX) {
        throw std::overflow_error("XMap_RQB::Append: no key left");
    }
    const int key = m_highestKey + 1;
    m_highestKey = key;
    m_entries[key] = object;
    return key;
}

void XMap_RQB::SetAt(int key, BaseObj_RQB* object) {
    m_entries[key] = object;
    RaiseHighestKey(key);
}

void XMap_RQB::DeleteAll() {
    // Every entry is visited, in key order: an entry without object in the middle must not stop
    // the walk and leak the objects after it. The entries are taken first, so a deleter that
    // removes or clears entries cannot disturb the walk.
    std::vector<Pair> items;
    items.reserve(m_entries.size());
    for (const auto& [key, object] : m_entries) {
        items.push_back(Pair{key, object});
    }
    for (Pair& item : items) {
        DeleteItemObject(item);
    }
    Clear();
    m_restart = true; // the next MoveNext starts from the first entry again
}

void XMap_RQB::Clear() {
    m_entries.clear();
    m_cursor = m_entries.end();
    m_current = Pair{};
    m_highestKey = -1;
    m_restart = false;
}
