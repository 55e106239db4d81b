#pragma once
// The version file "VEKsftwv.dll" beside the executable (a data file despite its name): the
// program's version and three components, guarded by a checksum and two magic numbers.
//
// Layout, 6204 bytes, little-endian:
//    0 u32 opening magic 0xAABBCCDD
//    4 i32 major                 8 i32 minor                12 i32 build
//   16 i32 component 0 a        20 i32 component 0 b        24 i32 component 0 c
//   28 i32 component 1 a        32 i32 component 1 b        36 i32 component 1 c
//   40 i32 component 2 a        44 i32 component 2 b        48 i32 component 2 c
//   52 u32 checksum: the twelve numbers at 4 to 48 summed modulo 2^32
//   56 char[2048] component 0 text (Windows-1252, zero-terminated)
// 2104 char[2048] component 1 text
// 4152 char[2048] component 2 text
// 6200 u32 closing magic 0xEEFF1122

#include "app/CVersione.h"

#include <array>
#include <memory>
#include <string>

class CVersioni : public IVersioni {
public:
    static constexpr std::uint32_t kOpeningMagic = 0xAABBCCDDu;
    static constexpr std::uint32_t kClosingMagic = 0xEEFF1122u;
    static constexpr std::size_t kFileSize = 6204;
    static constexpr std::size_t kChecksumOffset = 52;
    static constexpr std::size_t kTextsOffset = 56;
    static constexpr std::size_t kClosingMagicOffset = 6200;

    // The file beside the executable.
    CVersioni();
    explicit CVersioni(std::string path);

    [[nodiscard]] bool Read() override;
    void GetVersion(int32_t& major, int32_t& minor, int32_t& build) const override;
    [[nodiscard]] std::string GetVersionText() const override;
    [[nodiscard]] int32_t GetMajor() const override { return m_major; }
    [[nodiscard]] int32_t GetMinor() const override { return m_minor; }
    [[nodiscard]] int32_t GetBuild() const override { return m_build; }
    void SetMajor(int32_t value) override { m_major = value; }
    void SetMinor(int32_t value) override { m_minor = value; }
    void SetBuild(int32_t value) override { m_build = value; }
    [[nodiscard]] IVersione& GetComponent0() override { return m_components[0]; }
    [[nodiscard]] IVersione& GetComponent1() override { return m_components[1]; }
    [[nodiscard]] IVersione& GetComponent2() override { return m_components[2]; }
    [[nodiscard]] bool Write() override;

    [[nodiscard]] const std::string& GetPath() const { return m_path; }
    // The twelve numbers summed modulo 2^32.
    [[nodiscard]] std::uint32_t Checksum() const;

private:
    [[nodiscard]] bool ReadNumbers(const std::string& bytes, std::size_t& offset);
    [[nodiscard]] std::string Serialise() const;

    std::string m_path;
    int32_t m_major = 0;
    int32_t m_minor = 0;
    int32_t m_build = 0;
    std::array<CVersione, 3> m_components;
};

// A new version object for the file beside the executable; null when memory runs out.
[[nodiscard]] std::unique_ptr<IVersioni> CreateVersionInfo();
