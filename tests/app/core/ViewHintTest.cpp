// The hint payload's typed read and the named hint sets the views answer.

#include "app/core/ViewHint.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewHint, PayloadOfAnswersTheRecordOfItsTypeAndNoneForAnother) {
    const int left = 3;
    const float fraction = 0.25F;
    const SCursorInfo cursor{0.5F, "12.3 s", "time base"};
    const HintPayload none;
    const HintPayload count = &left;
    const HintPayload position = &fraction;
    const HintPayload moved = &cursor;
    EXPECT_EQ(PayloadOf<int>(count), &left);
    EXPECT_EQ(PayloadOf<float>(position), &fraction);
    EXPECT_EQ(PayloadOf<SCursorInfo>(moved), &cursor);
    // A payload of another type, or none, reads as nothing.
    EXPECT_EQ(PayloadOf<int>(position), nullptr);
    EXPECT_EQ(PayloadOf<float>(count), nullptr);
    EXPECT_EQ(PayloadOf<SCursorInfo>(count), nullptr);
    EXPECT_EQ(PayloadOf<int>(none), nullptr);
    const HintPayload noInt = static_cast<const int*>(nullptr);
    EXPECT_EQ(PayloadOf<int>(noInt), nullptr);
}

TEST(ViewHint, IsHintInTellsMembersOfASetOfNames) {
    constexpr ViewHint kSet[] = {ViewHint::LapShown, ViewHint::Unused22,
                                 ViewHint::ChannelRangeChanged};
    static_assert(IsHintIn(ViewHint::LapShown, kSet));
    static_assert(!IsHintIn(ViewHint::Redraw, kSet));
    const struct {
        ViewHint hint;
        bool member;
    } cases[] = {{ViewHint::Redraw, false},
                 {ViewHint::LapShown, true},
                 {ViewHint::LapHidden, false},
                 {ViewHint::Unused22, true},
                 {ViewHint::ChannelScaleChanged, false},
                 {ViewHint::ChannelRangeChanged, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        EXPECT_EQ(IsHintIn(c.hint, kSet), c.member);
    }
}

} // namespace
