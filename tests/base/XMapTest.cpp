/*
 * Checks a map from int keys to object pointers that carries its own cursor. Entries go in under a
 * given key or through Append, which picks the key above the highest one used, and the cursor
 * walks them in key order. A pair with a null object stands for the end. Deleting objects is left
 * to a hook in the derived class, so the tests use one map that deletes and one whose hook does
 * nothing. Objects that count their destructions show who deleted what.
 */
#include "base/IntObj_RQB.h"
#include "base/XMap_RQB.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include <memory>
#include <vector>

namespace {

// An integer object that counts its own destructions.
class Tracked : public IntObj_RQB {
public:
    // Keeps a reference to the caller's counter, which therefore has to outlive the object.
    Tracked(int value, int& destructions) : IntObj_RQB(value), m_destructions(destructions) {}
    ~Tracked() override { ++m_destructions; }

private:
    int& m_destructions;
};

// A map that owns its objects.
class OwningMap : public XMap_RQB {
public:
    // The pair comes by reference, so clearing its pointer reaches the caller's pair and a second
    // call on it does nothing.
    void DeleteItemObject(Pair& pair) override {
        if (pair.object != nullptr) {
            delete pair.object;
            pair.object = nullptr;
        }
    }

    // The cast is unchecked: it holds only while every object put into this map is an IntObj_RQB.
    IntObj_RQB* GetItemObject(const Pair& pair) const {
        return static_cast<IntObj_RQB*>(pair.object);
    }
};

// A map that never owns what it holds.
class BorrowingMap : public XMap_RQB {
public:
    // The tests fill this map with local variables, which must never be deleted.
    void DeleteItemObject(Pair&) override {}
};

} // namespace

TEST(XMap_RQB, AppendHandsOutKeysAboveTheHighest) {
    BorrowingMap map;
    // Locals are destroyed in reverse order, so these objects go before the map, which may not
    // follow its pointers when it is destroyed.
    IntObj_RQB a(1), b(2), c(3), x(4), y(5);
    // The end pair has key 0, which is also a valid key, so callers have to test the object and
    // not the key.
    EXPECT_EQ(map.MoveFirst().object, nullptr);
    EXPECT_EQ(map.MoveFirst().key, 0);
    EXPECT_EQ(map.Append(&a), 0);
    EXPECT_EQ(map.Append(&b), 1);
    map.Remove(1);
    EXPECT_EQ(map.Append(&c), 2); // a removed key is not handed out again
    map.SetAt(10, &x);
    EXPECT_EQ(map.Append(&y), 11);
    map.SetAt(4, &x); // a lower key does not lower the highest
    EXPECT_EQ(map.Append(&y), 12);
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0);
    // Clear forgets the highest key as well, so numbering starts again at 0.
    EXPECT_EQ(map.Append(&a), 0);
    map.SetAt(INT_MAX, &b); // no key left above: refused, never wrapped into a used key
    EXPECT_THROW(map.Append(&c), std::overflow_error);
    EXPECT_EQ(map.GetCount(), 2);
}

TEST(XMap_RQB, AddIfAbsentKeepsTheFirstObject) {
    BorrowingMap map;
    IntObj_RQB x(1), y(2);
    map.AddIfAbsent(3, &x);
    map.AddIfAbsent(3, &y);
    XMap_RQB::Pair p;
    ASSERT_TRUE(map.Lookup(3, p));
    EXPECT_EQ(p.object, &x);
    // The refused second add left the highest key at 3, so the next one is 4.
    EXPECT_EQ(map.Append(&y), 4);

    map.SetAt(6, nullptr); // an entry without object takes one
    map.AddIfAbsent(6, &y);
    ASSERT_TRUE(map.Lookup(6, p));
    EXPECT_EQ(p.object, &y);
}

TEST(XMap_RQB, CursorWalksInKeyOrder) {
    BorrowingMap map;
    IntObj_RQB a(1), b(2), c(3);
    map.SetAt(20, &b);
    map.SetAt(10, &a);
    map.SetAt(30, &c);
    std::vector<int> keys;
    // The walk stops at the first null object, so an entry stored without one would end it early.
    for (const XMap_RQB::Pair* p = &map.MoveFirst(); p->object != nullptr; p = &map.MoveNext()) {
        keys.push_back(p->key);
    }
    EXPECT_EQ(keys, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(map.MoveNext().object, nullptr); // stays at the end
    EXPECT_EQ(map.MovePrev().key, 30);         // one back from the end
    EXPECT_EQ(map.MoveLast().key, 30);
    EXPECT_EQ(map.MovePrev().key, 20);
    EXPECT_EQ(map.MovePrev().key, 10);
    EXPECT_EQ(map.MovePrev().object, nullptr); // from the first: the end
    EXPECT_EQ(map.GetCurrent().object, nullptr);
    EXPECT_EQ(map.Seek(20).object, &b);
    EXPECT_EQ(map.GetCurrent().key, 20);
    // A key that is absent gives the end, not the next higher entry 30.
    EXPECT_EQ(map.Seek(25).object, nullptr);

    BorrowingMap empty;
    EXPECT_EQ(empty.MoveLast().object, nullptr);
    EXPECT_EQ(empty.MovePrev().object, nullptr);
    EXPECT_EQ(empty.MoveNext().object, nullptr);
}

TEST(XMap_RQB, RestartFlagSendsMoveNextToTheFirstEntry) {
    BorrowingMap map;
    IntObj_RQB a(1), b(2);
    map.SetAt(1, &a);
    map.SetAt(2, &b);
    // With the cursor on the last entry, a plain MoveNext would give the end, so the answer 1 can
    // only come from the flag.
    map.MoveLast();
    map.SetRestart();
    EXPECT_EQ(map.MoveNext().key, 1);
    EXPECT_FALSE(map.IsRestartSet());
    EXPECT_EQ(map.MoveNext().key, 2);
    map.SetRestart();
    EXPECT_EQ(map.MoveFirst().key, 1); // MoveFirst clears the flag too
    // Were the flag still set, this would answer 1 again.
    EXPECT_EQ(map.MoveNext().key, 2);
}

TEST(XMap_RQB, LookupDoesNotMoveTheCursor) {
    BorrowingMap map;
    IntObj_RQB a(1), b(2);
    map.SetAt(1, &a);
    map.SetAt(2, &b);
    map.Seek(2);
    // The key 99 is a marker: a failed lookup has to leave the caller's pair untouched.
    XMap_RQB::Pair p{99, nullptr};
    EXPECT_FALSE(map.Lookup(7, p));
    EXPECT_EQ(p.key, 99);
    EXPECT_TRUE(map.Lookup(1, p));
    EXPECT_EQ(p.object, &a);
    EXPECT_EQ(map.GetCurrent().key, 2);
    // Had the lookup of 1 moved the cursor there, stepping back would give the end instead of 1.
    EXPECT_EQ(map.MovePrev().key, 1);
}

TEST(XMap_RQB, RemovingTheCurrentEntrySendsTheCursorToTheEnd) {
    BorrowingMap map;
    IntObj_RQB a(1), b(2), c(3);
    map.SetAt(1, &a);
    map.SetAt(2, &b);
    map.SetAt(3, &c);
    map.Seek(2);
    map.Remove(2);
    EXPECT_EQ(map.GetCurrent().object, nullptr);
    // The cursor does not slide to the neighbour 3; a new Seek or MoveFirst is needed to go on.
    EXPECT_EQ(map.MoveNext().object, nullptr);
    EXPECT_EQ(map.GetCount(), 2);

    map.Seek(1);
    map.Remove(3); // another entry: the cursor stays
    EXPECT_EQ(map.GetCurrent().key, 1);
    map.Remove(42); // absent: nothing happens
    EXPECT_EQ(map.GetCurrent().key, 1);
}

TEST(XMap_RQB, DeleteAllDeletesEveryObjectOnce) {
    // One counter per object: four for the loop and the fifth for the object added after
    // DeleteAll.
    int destructions[5] = {};
    {
        OwningMap map;
        const int keys[4] = {1, 2, 4, 5};
        for (int i = 0; i < 4; ++i) {
            map.SetAt(keys[i], new Tracked(keys[i] * 10, destructions[i]));
        }
        map.SetAt(3, nullptr); // an entry without object in the middle
        XMap_RQB::Pair p;
        ASSERT_TRUE(map.Lookup(4, p));
        EXPECT_EQ(map.GetItemObject(p)->GetValue(), 40);

        // Puts the cursor on an entry whose object is about to be deleted, so a cursor left behind
        // would show.
        map.Seek(4);
        map.DeleteAll();
        EXPECT_EQ(map.GetCount(), 0);
        EXPECT_EQ(map.GetCurrent().object, nullptr);
        // With the highest key back at -1, the next Append hands out 0.
        EXPECT_EQ(map.GetHighestKey(), -1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(destructions[i], 1) << "entry " << keys[i];
        }

        // Right after DeleteAll the next MoveNext answers the first entry.
        auto* again = new Tracked(7, destructions[4]);
        EXPECT_EQ(map.Append(again), 0);
        map.SetAt(5, nullptr);
        EXPECT_EQ(map.MoveNext().object, again);
        // Needed before the scope ends, because destroying the map does not delete its objects.
        map.DeleteAll();
    }
    for (int count : destructions) {
        EXPECT_EQ(count, 1);
    }
}

TEST(XMap_RQB, ClearAndDestructionKeepTheObjects) {
    int destructions = 0;
    auto obj = std::make_unique<Tracked>(3, destructions);
    {
        OwningMap map;
        // The owning map is used because its hook would really delete. The same object sits under
        // two keys, and Remove, Clear and the destructor must each leave it alone.
        map.SetAt(1, obj.get());
        map.SetAt(2, obj.get());
        map.Remove(2);
        map.Clear();
        EXPECT_EQ(map.GetCount(), 0);
        map.SetAt(1, obj.get());
    }
    EXPECT_EQ(destructions, 0);
    EXPECT_EQ(obj->GetValue(), 3);
}
