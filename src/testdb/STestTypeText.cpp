/*
 * Keeps the built-in test types in one compile-time table and hands it out by reference.
 */
#include "testdb/STestTypeText.h"

namespace testdb {

// The position of a row is its test-type code, so inserting or moving a row changes the meaning of
// codes already stored. Display order runs ahead of the code after each gap: Superpole is code 7
// with order 8, Practice 1 is code 12 with order 14.
const std::array<STestTypeText, kTestTypeCount>& TestTypeTexts() {
    // Display orders 7 and 13 are not used.
    static constexpr auto kTexts = std::to_array<STestTypeText>({
        {"Generic testing", "APP_MESSAGES", "IDS_10246_GENERTESTING", 0},
        {"Qualifying testing", "APP_MESSAGES", "IDS_10248_QUALIFTESTING", 1},
        {"Warm-up", "APP_MESSAGES", "IDS_10249_WARMUP", 2},
        {"Race", "APP_MESSAGES", "IDS_10250_RACE", 3},
        {"Heat Race", "MSG_TABLE", "MSG_HEATRACE", 4},
        {"1st Race", "MSG_TABLE", "MSG_1ST_RACE", 5},
        {"2nd Race", "MSG_TABLE", "MSG_2ND_RACE", 6},
        {"Superpole", "MSG_TABLE", "MSG_SUPERPOLE", 8},
        {"Pre-final", "MSG_TABLE", "MSG_PREFINAL", 9},
        {"Final", "MSG_TABLE", "MSG_FINAL", 10},
        {"1st Final", "MSG_TABLE", "MSG_FINAL1", 11},
        {"2nd Final", "MSG_TABLE", "MSG_FINAL2", 12},
        {"Practice 1", "MSG_TABLE", "MSG_PRACTICE1", 14},
        {"Practice 2", "MSG_TABLE", "MSG_PRACTICE2", 15},
        {"Practice 3", "MSG_TABLE", "MSG_PRACTICE3", 16},
        {"Practice 4", "MSG_TABLE", "MSG_PRACTICE4", 17},
        {"Qualifying 1", "MSG_TABLE", "MSG_QUALIFYING1", 18},
        {"Qualifying 2", "MSG_TABLE", "MSG_QUALIFYING2", 19},
        {"Qualifying 3", "MSG_TABLE", "MSG_QUALIFYING3", 20},
        {"Qualifying 4", "MSG_TABLE", "MSG_QUALIFYING4", 21},
        {"Top-Six", "MSG_TABLE", "MSG_TOPSIX", 22},
    });
    // to_array takes its size from the rows, so a forgotten row stops the build here instead of
    // becoming an entry with null texts.
    static_assert(kTexts.size() == kTestTypeCount);
    return kTexts;
}

} // namespace testdb
