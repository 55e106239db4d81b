#pragma once
// Checks on a group of text constants: its size as documented and no text twice, so that a
// slip in copying a list shows up.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <string_view>

namespace testsupport {

struct ConstantGroup {
    std::string name;
    std::span<const std::string_view> texts;
    std::size_t expectedSize = 0;
    std::size_t expectedDistinct = 0; // 0: every text differs
};

inline void ExpectGroups(std::span<const ConstantGroup> groups) {
    for (const ConstantGroup& g : groups) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.texts.size(), g.expectedSize);
        std::set<std::string_view> distinct;
        for (std::string_view t : g.texts) {
            distinct.insert(t);
            EXPECT_EQ(t.find('\0'), std::string_view::npos);
        }
        EXPECT_EQ(distinct.size(), g.expectedDistinct != 0 ? g.expectedDistinct : g.expectedSize);
    }
}

} // namespace testsupport
