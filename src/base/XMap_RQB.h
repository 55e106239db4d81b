#pragma once
// An ordered map from an integer key to an object, with a cursor, a restart flag and keys handed
// out by Append. The map never deletes an object itself: DeleteAll deletes through the
// subclass's DeleteItemObject; Clear, Remove, SetAt and the destructor only drop entries.

#include "base/BaseObj_RQB.h"

#include <map>

class XMap_RQB {
public:
    // One entry as the cursor operations answer it; (0, no object) at the end.
    struct Pair {
        int key = 0;
        BaseObj_RQB* object = nullptr;
    };

    XMap_RQB() = default;
    XMap_RQB(const XMap_RQB&) = delete;
    XMap_RQB& operator=(const XMap_RQB&) = delete;

    // The operations that answer a pair answer the map's current pair, which the next cursor
    // operation overwrites.
    virtual ~XMap_RQB() = default;
    virtual const Pair& GetCurrent();
    virtual const Pair& MoveFirst();
    virtual const Pair& MoveLast();
    // After the restart flag was set (DeleteAll, SetRestart), the first entry; at the end it
    // stays at the end.
    virtual const Pair& MoveNext();
    // From the first entry the answer is (0, no object) and the cursor goes to the end.
    virtual const Pair& MovePrev();
    // The cursor goes to the key's entry, or to the end when it is absent.
    virtual const Pair& Seek(int key);
    // The cursor does not move.
    [[nodiscard]] virtual bool Lookup(int key, Pair& out) const;
    // Keeps an entry that already holds an object; the cursor is left where Seek(key) put it.
    virtual void AddIfAbsent(int key, BaseObj_RQB* object);
    // Drops the entry (its object is not deleted); when it is under the cursor, the cursor
    // goes to the end and the current pair becomes (0, no object).
    virtual void Remove(int key);
    // Stores under the highest key + 1 and answers that key. Keys are not reused until Clear.
    virtual int Append(BaseObj_RQB* object);
    // Stores the object, replacing (not deleting) an entry's object.
    virtual void SetAt(int key, BaseObj_RQB* object);
    // Deletes the pair's object when there is one; leaves a pair without object alone.
    virtual void DeleteItemObject(Pair& pair) = 0;
    // Deletes the object of every entry through DeleteItemObject, then empties the map: highest
    // key -1, restart flag set.
    virtual void DeleteAll();

    // Drops every entry without deleting objects; highest key -1, restart flag clear.
    void Clear();
    void SetRestart() { m_restart = true; }
    [[nodiscard]] bool IsRestartSet() const { return m_restart; }
    [[nodiscard]] int GetHighestKey() const { return m_highestKey; }
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    using Entries = std::map<int, BaseObj_RQB*>;

    const Pair& Refresh();
    void RaiseHighestKey(int key);

    Entries m_entries;
    Entries::iterator m_cursor = m_entries.end();
    Pair m_current;
    int m_highestKey = -1;
    bool m_restart = false;
};
