/*
 * Exercises a list of object pointers, each stored with an integer tag, and the cursor that
 * several calls share. Sorting, searching, inserting, stepping and removing can move the cursor,
 * so the tests check its position along with the contents. The listed objects are locals of each
 * test: they must outlive the list, and the list must not delete them.
 */
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"
#include "base/VecPtrObj.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// (value, tag) of every entry, read from the integer objects.
std::vector<std::pair<int, int>> Contents(VecPtrObj& vec) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < vec.GetCount(); ++i) {
        const VecPtrObj::Entry e = vec.GetAt(i);
        // The cast gives null for an empty entry as well as for another type, and both are
        // reported as -1.
        const auto* value = dynamic_cast<IntObj_RQB*>(e.object);
        out.emplace_back(value != nullptr ? value->GetValue() : -1, e.tag);
    }
    return out;
}

} // namespace

TEST(VecPtrObj, SortIsStableBothWays) {
    // The two equal values sit at indexes 1 and 3, and each tag records the starting index, so the
    // tags reveal whether equal entries changed places.
    IntObj_RQB v[4] = {3, 1, 2, 1};
    struct Case {
        bool ascending;
        std::vector<std::pair<int, int>> expected;
    };
    // Descending is not the ascending result reversed: the equal entries keep the order 1, 3 in
    // both.
    const Case cases[] = {
        {true, {{1, 1}, {1, 3}, {2, 2}, {3, 0}}},
        {false, {{3, 0}, {2, 2}, {1, 1}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ascending ? "ascending" : "descending");
        // A fresh list for each direction, so the second sort does not start from sorted entries.
        VecPtrObj vec;
        for (int i = 0; i < 4; ++i) {
            vec.Add(&v[i], i);
        }
        vec.Sort(c.ascending);
        EXPECT_EQ(vec.GetCursor(), 0);
        EXPECT_EQ(Contents(vec), c.expected);
    }
}

TEST(VecPtrObj, ObjectsOfAnotherTypeGoAfterTheSortedOnes) {
    IntObj_RQB two(2), one(1);
    StringObj_RQB text("a");
    VecPtrObj vec;
    vec.Add(&text, 0);
    vec.Add(&two, 1);
    vec.Add(&one, 2);
    // The null entry, added last, must survive the sort and stay last. The order goes from text,
    // 2, 1, null to text, 1, 2, null.
    vec.Add(nullptr, 3);
    vec.Sort(true);
    ASSERT_EQ(vec.GetCount(), 4);
    // The text is never greater than an integer, so each integer goes after it; the integers
    // then sort among themselves.
    EXPECT_EQ(vec.GetAt(0).object, &text);
    EXPECT_EQ(vec.GetAt(1).object, &one);
    EXPECT_EQ(vec.GetAt(2).object, &two);
    EXPECT_EQ(vec.GetAt(3).tag, 3);
}

TEST(VecPtrObj, InsertAtCountAppendsAndBeyondFails) {
    IntObj_RQB a(1), b(2), c(3), d(4);
    VecPtrObj vec;
    EXPECT_EQ(vec.Add(&a, 10), 0);
    EXPECT_EQ(vec.Add(&b, 20), 1);
    EXPECT_TRUE(vec.InsertAt(2, &c, 30)); // at count: appended, cursor on it
    EXPECT_EQ(vec.GetCursor(), 2);
    // The count is 3 here, so 0 to 3 are accepted and 4 would leave a gap.
    EXPECT_FALSE(vec.InsertAt(4, &d, 40)); // count + 1
    EXPECT_FALSE(vec.InsertAt(-1, &d, 40));
    // The cursor is a plain index and does not follow its entry: it stays 2, but c has moved to 3
    // and b is now at 2.
    EXPECT_TRUE(vec.InsertAt(0, &d, 40)); // before the first, cursor stays
    EXPECT_EQ(vec.GetCursor(), 2);
    EXPECT_EQ(Contents(vec),
              (std::vector<std::pair<int, int>>{{4, 40}, {1, 10}, {2, 20}, {3, 30}}));
    EXPECT_TRUE(vec.SetAt(3, &a, 11));
    // SetAt replaces an existing entry only, so the count itself, 4, is refused where InsertAt
    // would append.
    EXPECT_FALSE(vec.SetAt(4, &a, 11));
    EXPECT_EQ(vec.GetAt(3).tag, 11);
}

TEST(VecPtrObj, GetNextPastTheEndAnswersTheEmptyEntry) {
    IntObj_RQB a(1), b(2);
    VecPtrObj vec;
    vec.Add(&a, 1);
    vec.Add(&b, 2);
    EXPECT_EQ(vec.GetFirst().object, &a);
    EXPECT_EQ(vec.GetNext().object, &b);
    const VecPtrObj::Entry past = vec.GetNext();
    EXPECT_EQ(past.object, nullptr);
    EXPECT_EQ(past.tag, 0);
    EXPECT_EQ(vec.GetNext().object, nullptr);
    EXPECT_EQ(vec.GetAt(-1).object, nullptr);
    EXPECT_FALSE(vec.IsValidIndex(2));
    EXPECT_TRUE(vec.IsValidIndex(1));
    // Stepping past the end twice left the cursor on the last entry.
    EXPECT_EQ(vec.GetCursor(), 1);
}

TEST(VecPtrObj, FindLeavesTheCursorOnTheEntryFound) {
    IntObj_RQB a(1), b(2), c(3);
    VecPtrObj vec;
    vec.Add(&a, 1);
    vec.Add(&b, 2);
    vec.Add(&b, 5);
    vec.Add(&c, 3);
    int index = -1;
    EXPECT_TRUE(vec.Find(&b, 5, index)); // both object and tag must match
    EXPECT_EQ(index, 2);
    EXPECT_EQ(vec.GetCursor(), 2);
    // Reset so that the check below shows a failed Find leaves index alone.
    index = -1;
    EXPECT_FALSE(vec.Find(&c, 9, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(vec.GetCursor(), 3); // the last entry visited

    // Takes out the entry with tag 2 only, leaving a, b with tag 5 and c, and puts the cursor back
    // to 0.
    EXPECT_TRUE(vec.Remove(&b, 2));
    EXPECT_EQ(vec.GetCursor(), 0);
    EXPECT_FALSE(vec.Remove(&b, 2));
    // Removes b with tag 5. Two entries remain, so index 2 in the next line is out of range.
    EXPECT_TRUE(vec.RemoveAt(1));
    EXPECT_FALSE(vec.RemoveAt(2));
    EXPECT_EQ(Contents(vec), (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));
    vec.RemoveAll();
    EXPECT_EQ(vec.GetCount(), 0);
    EXPECT_EQ(vec.GetFirst().object, nullptr);
}
