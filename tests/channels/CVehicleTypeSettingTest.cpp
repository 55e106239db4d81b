/*
 * Checks where the vehicle setting limits its values. The constructor limits the type first and
 * then the variant to that type's own range, while the setters store what they are given and turn
 * away only variants of types outside 0 to 4.
 */
#include "channels/CVehicleTypeSetting.h"

#include <gtest/gtest.h>

TEST(CVehicleTypeSetting, ConstructionClampsTypeAndVariant) {
    struct Case {
        int32_t type, variant;
        int32_t expectType, expectVariant;
    };
    // Type 7 with variant 5 becomes type 4, and the 5 is then cut to 3, the highest variant of
    // type 4.
    const Case cases[] = {
        {7, 5, 4, 3},  {3, 1, 3, 0}, {-2, 1, 0, 1}, {0, 9, 0, 1},
        {1, -4, 1, 0}, {2, 1, 2, 1}, {4, -1, 4, 0}, {4, 2, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.variant));
        CVehicleTypeSetting v(c.type, c.variant);
        EXPECT_EQ(v.GetType(), c.expectType);
        EXPECT_EQ(v.GetVariant(), c.expectVariant);
        EXPECT_EQ(v.GetShowChooser(), 1);
        for (int32_t t = 0; t <= 4; ++t) {
            if (t != c.expectType) {
                EXPECT_EQ(v.GetVariantOfType(t), 0) << t;
            }
        }
    }
}

TEST(CVehicleTypeSetting, SettersStoreUnclampedWithinKnownTypes) {
    CVehicleTypeSetting v;
    EXPECT_EQ(v.GetVariantOfType(5), 0);
    EXPECT_EQ(v.GetVariantOfType(-1), 0);
    v.SetType(9);
    EXPECT_EQ(v.GetType(), 9);
    EXPECT_EQ(v.SetVariant(2), 0);
    EXPECT_EQ(v.GetVariant(), 0);
    v.SetType(2);
    EXPECT_EQ(v.SetVariant(6), 6); // no clamping here
    EXPECT_EQ(v.GetVariant(), 6);
    EXPECT_EQ(v.SetVariantOfType(4, 3), 3);
    EXPECT_EQ(v.GetVariantOfType(4), 3);
    EXPECT_EQ(v.SetVariantOfType(5, 3), 0);
    // Both pairs of names read and write one flag.
    v.SetShowSplash(0);
    EXPECT_EQ(v.GetShowChooser(), 0);
    v.SetShowChooser(1);
    EXPECT_EQ(v.GetShowSplash(), 1);
}
