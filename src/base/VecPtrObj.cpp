/*
 * Holds object pointers with tags in a std::vector and walks them with a single cursor. GetFirst
 * and GetNext both end in GetAt, and so does each step of Find, so a search in the middle of a
 * walk moves the walk's position. Since the objects are not owned, they must still be alive when
 * Sort calls their comparisons.
 */
#include "base/VecPtrObj.h"

#include "base/BoolObj_RQB.h"

#include <climits>

VecPtrObj::Entry VecPtrObj::GetAt(int index) {
    if (index < 0 || index >= GetCount()) {
        return Entry{};
    }
    m_cursor = index;
    return m_entries[static_cast<std::size_t>(index)];
}

VecPtrObj::Entry VecPtrObj::GetFirst() {
    return GetAt(0);
}

VecPtrObj::Entry VecPtrObj::GetNext() {
    // The cursor moves before the range check and is not pulled back: with 3 entries it goes from
    // 2 to 3, then 4, giving the empty entry each time. The guard prevents signed overflow.
    if (m_cursor < INT_MAX) {
        ++m_cursor;
    }
    return GetAt(m_cursor);
}

int VecPtrObj::Add(BaseObj_RQB* object, int tag) {
    m_entries.push_back(Entry{object, tag});
    m_cursor = GetCount() - 1;
    return m_cursor;
}

bool VecPtrObj::InsertAt(int index, BaseObj_RQB* object, int tag) {
    if (index == GetCount()) {
        Add(object, tag);
        return true;
    }
    if (index < 0 || index > GetCount()) {
        return false;
    }
    m_entries.insert(m_entries.begin() + index, Entry{object, tag});
    return true;
}

bool VecPtrObj::SetAt(int index, BaseObj_RQB* object, int tag) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_entries[static_cast<std::size_t>(index)] = Entry{object, tag};
    return true;
}

bool VecPtrObj::Find(BaseObj_RQB* object, int tag, int& index) {
    for (int i = 0; i < GetCount(); ++i) {
        const Entry e = GetAt(i);
        if (e.object == object && e.tag == tag) {
            index = i;
            return true;
        }
    }
    return false;
}

bool VecPtrObj::IsValidIndex(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_cursor = index;
    return true;
}

bool VecPtrObj::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_entries.erase(m_entries.begin() + index);
    // After a removal the walk starts over: GetNext would return index 1, so use GetFirst to see
    // entry 0.
    m_cursor = 0;
    return true;
}

bool VecPtrObj::Remove(BaseObj_RQB* object, int tag) {
    int index = 0;
    return Find(object, tag, index) && RemoveAt(index);
}

void VecPtrObj::RemoveAll() {
    m_entries.clear();
    m_cursor = 0;
}

int VecPtrObj::GetCount() const {
    return static_cast<int>(m_entries.size());
}

void VecPtrObj::Sort(bool ascending) {
    if (m_entries.empty()) {
        m_cursor = 0;
        return;
    }
    // This is an insertion sort into a second vector: each entry goes before the first placed
    // object that must follow it, else to the end. Ascending 3, 1, 3, 2 grows as [3], [1,3],
    // [1,3,3], [1,2,3,3]. Equal objects never trigger the insertion, which keeps their order.
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    sorted.push_back(m_entries.front());
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        auto at = sorted.end();
        if (e.object != nullptr) {
            for (auto it = sorted.begin(); it != sorted.end(); ++it) {
                if (it->object == nullptr) {
                    continue;
                }
                const BoolObj_RQB before =
                    ascending ? it->object->IsGreater(*e.object) : it->object->IsLess(*e.object);
                if (before.GetValue() != 0) {
                    at = it;
                    break;
                }
            }
        }
        sorted.insert(at, e);
    }
    // The entries are cleared only now because the loop above reads them by reference.
    RemoveAll();
    for (const Entry& e : sorted) {
        Add(e.object, e.tag);
    }
    m_cursor = 0;
}
