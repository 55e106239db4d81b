#include "platform/TextFill.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFill, PlaceholdersTakeTheArgumentsInOrder) {
    struct Case {
        const char* format;
        std::initializer_list<std::string_view> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"Operation failed at line %d, due to '%s'. Message: %s",
         {"3", "a.pdf", "No"},
         "Operation failed at line 3, due to 'a.pdf'. Message: No"},
        {"%s%% of %s Completed", {"42", "m.pdf"}, "42% of m.pdf Completed"},
        {"Invalid ftp address: '%s%'. Please", {"host"}, "Invalid ftp address: 'host%'. Please"},
        // Arguments are never formats themselves, and missing ones leave the placeholder.
        {"%s and %s", {"%d%s"}, "%d%s and %s"},
        {"%x %n 100%", {"a"}, "%x %n 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(platform::FillPlaceholders(c.format, c.arguments), c.expected);
    }
}

} // namespace
