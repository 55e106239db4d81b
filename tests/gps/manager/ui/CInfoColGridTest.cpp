/*
 * Checks the column description object through its base-class slots (type code, version, text,
 * bytes, ordering) and the map that owns such objects. Ordering goes by column index, and the map
 * frees its entries in DeleteAll.
 */
#include "gps/manager/ui/CInfoColGrid.h"

#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(CInfoColGrid, AnswersItsSlotsAndOrdersByColumnIndexAgainstItsOwnKindOnly) {
    const CInfoColGrid sel(2, "Sel.", true);
    EXPECT_EQ(sel.GetTypeCode().GetValue(), 11);
    EXPECT_EQ(sel.GetVersion().GetValue(), 1);
    EXPECT_EQ(sel.GetClassName().GetString(), "CInfoColGrid");
    EXPECT_EQ(sel.GetClassId().GetValue(), 393744);
    EXPECT_EQ(sel.ToString().GetString(), "Sel.");
    const BufferObj_RQB bytes = sel.ToBuffer();
    ASSERT_EQ(bytes.GetSize().GetValue(), 4);
    std::int32_t column = 0;
    // The buffer is the column index alone, as a 32-bit integer in native byte order; copying it
    // out avoids any alignment assumption.
    std::memcpy(&column, bytes.GetData(), 4);
    EXPECT_EQ(column, 2);

    const CInfoColGrid name(3, "Name", true);
    EXPECT_TRUE(name.IsGreater(sel).GetValue());
    EXPECT_FALSE(sel.IsGreater(name).GetValue());
    EXPECT_TRUE(sel.IsLess(name).GetValue());
    EXPECT_FALSE(sel.IsLess(sel).GetValue());
    // Against an object of another kind both comparisons answer false, so neither one counts as
    // the greater.
    const IntObj_RQB other(1);
    EXPECT_FALSE(sel.IsGreater(other).GetValue());
    EXPECT_FALSE(sel.IsLess(other).GetValue());
}

TEST(CInfoColGrid, TheMapDeletesItsColumnInfos) {
    XMapInfoColGrid map;
    map.SetAt(1, new CInfoColGrid(1, "N", true));
    map.SetAt(3, new CInfoColGrid(3, "Name", false));
    ASSERT_EQ(map.GetCount(), 2);
    XMap_RQB::Pair pair;
    ASSERT_TRUE(map.Lookup(3, pair));
    // The lookup yields a generic pair; InfoOf turns it back into the column info, still owned by
    // the map.
    EXPECT_FALSE(XMapInfoColGrid::InfoOf(pair)->IsVisible());
    map.DeleteAll(); // under AddressSanitizer: nothing leaks
    EXPECT_EQ(map.GetCount(), 0);
}

} // namespace
