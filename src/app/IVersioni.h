#pragma once
// The version file's interfaces, in the slot order of their virtual operations: one component
// record (three numbers and a text) and the whole file (the program's version and three
// components).

#include <cstdint>
#include <string>

class IVersione {
public:
    virtual ~IVersione() = default;
    [[nodiscard]] virtual int32_t GetA() const = 0;
    [[nodiscard]] virtual int32_t GetB() const = 0;
    [[nodiscard]] virtual int32_t GetC() const = 0;
    // UTF-8.
    [[nodiscard]] virtual std::string GetText() const = 0;
    virtual void SetA(int32_t value) = 0;
    virtual void SetB(int32_t value) = 0;
    virtual void SetC(int32_t value) = 0;
    // Keeps at most 2047 bytes of the text's Windows-1252 form.
    virtual void SetText(const std::string& utf8) = 0;
    // 2038: the limit callers give their edit fields.
    [[nodiscard]] virtual int GetTextLimit() const = 0;
};

class IVersioni {
public:
    virtual ~IVersioni() = default;
    // True when the whole file was read and valid; the values read before a failure stay.
    [[nodiscard]] virtual bool Read() = 0;
    virtual void GetVersion(int32_t& major, int32_t& minor, int32_t& build) const = 0;
    // "%d.%02d.%02d" of major, minor and build.
    [[nodiscard]] virtual std::string GetVersionText() const = 0;
    [[nodiscard]] virtual int32_t GetMajor() const = 0;
    [[nodiscard]] virtual int32_t GetMinor() const = 0;
    [[nodiscard]] virtual int32_t GetBuild() const = 0;
    virtual void SetMajor(int32_t value) = 0;
    virtual void SetMinor(int32_t value) = 0;
    virtual void SetBuild(int32_t value) = 0;
    [[nodiscard]] virtual IVersione& GetComponent0() = 0;
    [[nodiscard]] virtual IVersione& GetComponent1() = 0;
    [[nodiscard]] virtual IVersione& GetComponent2() = 0;
    // Replaces the file atomically; false leaves the old file byte for byte.
    [[nodiscard]] virtual bool Write() = 0;
};
