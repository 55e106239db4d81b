#pragma once
// The records of a math-channel set: a channel definition and a named constant. Plain,
// fixed-width and copied whole between the engine, the tests and the math-channel dialog.
// Texts are zero-terminated Windows-1252 bytes, as in a test's channel records.

#include <cstdint>
#include <cstring>
#include <type_traits>

struct SCanaleMath {
    char m_name[20] = "New Channel";
    char m_unit[10] = "unit";
    int32_t m_insert = 0;         // 1: insert the channel automatically into the tests
    int32_t m_overwrite = 0;      // 1: overwrite a derived test channel of the same name
    int32_t m_speedReference = 0; // 1: may become the test's reference speed when inserted
    int32_t m_makerFlag = 0;      // 1 in the built-in set, 0 in channels made by the user
    int16_t m_filter = 0;         // filter code 0..5 for the test's channel record
    int16_t m_channelClass = 1;   // 1 ordinary channel, 3 speed channel
    int16_t m_rateCode = 2;       // sampling-rate code (2 = 10 Hz)
    int32_t m_reserved = 0;
    float m_zeroScale = 0.0f; // low end of the display range
    float m_fullScale = 0.0f; // high end of the display range
    char m_formula[256] = {};
    char m_secondText[256] = {}; // carried for the test and the dialog, never read here
    int32_t m_extraValue = 0;    // carried into the test's channel record, never read here
    int32_t m_sensorFunction = 0;
    int32_t m_sensorPosition = 0;

    // A record with every byte zero (what a set-file reader starts each channel from).
    static SCanaleMath Zeroed() {
        SCanaleMath c;
        std::memset(static_cast<void*>(&c), 0, sizeof c);
        return c;
    }
};

struct SCostanteMath {
    char m_name[33] = {};
    float m_value = 0.0f;
};

static_assert(std::is_trivially_copyable_v<SCanaleMath>);
static_assert(std::is_trivially_copyable_v<SCostanteMath>);
