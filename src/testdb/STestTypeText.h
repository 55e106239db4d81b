#pragma once
// The 21 built-in test types: for each code its English default text, language table and key,
// and the display order its row is seeded with.

#include <array>

struct STestTypeText {
    const char* defaultText;
    const char* table;
    const char* key;
    int displayOrder;
};

namespace testdb {

inline constexpr int kTestTypeCount = 21;

// Indexed by test-type code.
[[nodiscard]] const std::array<STestTypeText, kTestTypeCount>& TestTypeTexts();

} // namespace testdb
