#pragma once
// One component of the version file: three numbers and a zero-terminated text of at most 2047
// bytes, held in its file form (Windows-1252).

#include "app/IVersioni.h"

#include <array>
#include <cstddef>

class CVersione : public IVersione {
public:
    static constexpr std::size_t kTextBytes = 2048;
    static constexpr int kTextLimit = 2038;

    [[nodiscard]] int32_t GetA() const override { return m_a; }
    [[nodiscard]] int32_t GetB() const override { return m_b; }
    [[nodiscard]] int32_t GetC() const override { return m_c; }
    [[nodiscard]] std::string GetText() const override;
    void SetA(int32_t value) override { m_a = value; }
    void SetB(int32_t value) override { m_b = value; }
    void SetC(int32_t value) override { m_c = value; }
    void SetText(const std::string& utf8) override;
    [[nodiscard]] int GetTextLimit() const override { return kTextLimit; }

    // The file form: read straight into, written straight from; the last byte stays zero.
    [[nodiscard]] const std::array<char, kTextBytes>& TextBytes() const { return m_text; }
    void SetTextBytes(const char* bytes);

private:
    int32_t m_a = 0;
    int32_t m_b = 0;
    int32_t m_c = 0;
    std::array<char, kTextBytes> m_text{};
};
