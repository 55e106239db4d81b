#pragma once
// A vector of (object, tag) entries in insertion order, with a cursor and a stable sort by the
// objects' own comparisons. The vector never deletes an object.

#include "base/BaseObj_RQB.h"

#include <vector>

class VecPtrObj {
public:
    struct Entry {
        BaseObj_RQB* object = nullptr;
        int tag = 0;
    };

    VecPtrObj() = default;
    VecPtrObj(const VecPtrObj&) = default;
    VecPtrObj& operator=(const VecPtrObj&) = default;

    virtual ~VecPtrObj() = default;
    // A valid index becomes the cursor; otherwise the empty entry and the cursor stays.
    virtual Entry GetAt(int index);
    virtual Entry GetFirst();
    // The cursor moves one on, then GetAt(cursor).
    virtual Entry GetNext();
    // Appends; the cursor becomes the new index, which is answered.
    virtual int Add(BaseObj_RQB* object, int tag);
    // Before the entry at index (cursor unchanged); index == count appends; else false.
    virtual bool InsertAt(int index, BaseObj_RQB* object, int tag);
    virtual bool SetAt(int index, BaseObj_RQB* object, int tag);
    // The first entry with the same object and tag; the cursor ends on it (or on the last entry
    // when none matches).
    [[nodiscard]] virtual bool Find(BaseObj_RQB* object, int tag, int& index);
    // 0 <= index < count; a valid index also becomes the cursor.
    [[nodiscard]] virtual bool IsValidIndex(int index);
    virtual bool RemoveAt(int index);
    virtual bool Remove(BaseObj_RQB* object, int tag);
    virtual void RemoveAll();
    [[nodiscard]] virtual int GetCount() const;
    // Stable: entries that compare equal keep their order; an object that cannot be compared
    // with the ones already placed (another type code, or no object) goes after them.
    virtual void Sort(bool ascending);

    [[nodiscard]] int GetCursor() const { return m_cursor; }

private:
    std::vector<Entry> m_entries;
    int m_cursor = 0;
};
