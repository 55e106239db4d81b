#pragma once
// A boolean value object: a 32-bit value, 1 for true and 0 for false (type code 3).

#include "base/BaseObj_RQB.h"

#include <cstdint>

class BoolObj_RQB : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 3;

    // The raw value is stored as given (callers use 0 and 1); only 1 prints "True".
    explicit BoolObj_RQB(int32_t raw) : m_value(raw) {}
    explicit BoolObj_RQB(bool flag) : m_value(flag ? 1 : 0) {}

    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override; // 4 bytes, little-endian
    StringObj_RQB ToString() const override; // "True" for 1, else "False"
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override; // leaves the value as it is

    virtual BoolObj_RQB Not() const;
    virtual int32_t GetValue() const;
    virtual BoolObj_RQB& Toggle();
    virtual BoolObj_RQB PostToggle();
    virtual BoolObj_RQB& SetTrue();
    virtual BoolObj_RQB& SetFalse();

    // The object as a boolean; throws base::IncompatibleObjectError for another type code.
    static const BoolObj_RQB& ConvertToCompatibleObject(const BaseObj_RQB& other);

private:
    int32_t m_value;
};
