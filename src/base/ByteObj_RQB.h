#pragma once
// An unsigned 8-bit value object (type code 4): arithmetic wraps modulo 256, division,
// remainder and comparisons are unsigned; division by zero throws base::DivisionByZeroError.

#include "base/BaseObj_RQB.h"
#include "base/BoolObj_RQB.h"

#include <cstdint>

class ByteObj_RQB : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 4;

    ByteObj_RQB() = default;
    explicit ByteObj_RQB(uint8_t value) : m_value(value) {}

    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override; // the byte
    StringObj_RQB ToString() const override; // a text of one character, the byte itself
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override; // value 0

    virtual ByteObj_RQB Add(const ByteObj_RQB& x) const;
    virtual ByteObj_RQB Sub(const ByteObj_RQB& x) const;
    virtual ByteObj_RQB Mul(const ByteObj_RQB& x) const;
    virtual ByteObj_RQB Div(const ByteObj_RQB& x) const;
    virtual ByteObj_RQB Mod(const ByteObj_RQB& x) const;
    virtual ByteObj_RQB& AddAssign(const ByteObj_RQB& x);
    virtual ByteObj_RQB& SubAssign(const ByteObj_RQB& x);
    virtual ByteObj_RQB& MulAssign(const ByteObj_RQB& x);
    virtual ByteObj_RQB& DivAssign(const ByteObj_RQB& x);
    virtual ByteObj_RQB& ModAssign(const ByteObj_RQB& x);
    virtual BoolObj_RQB Equal(const ByteObj_RQB& x) const;
    virtual BoolObj_RQB NotEqual(const ByteObj_RQB& x) const;
    virtual BoolObj_RQB GreaterOrEqual(const ByteObj_RQB& x) const;
    virtual BoolObj_RQB LessOrEqual(const ByteObj_RQB& x) const;
    virtual BoolObj_RQB Less(const ByteObj_RQB& x) const;
    virtual BoolObj_RQB Greater(const ByteObj_RQB& x) const;
    virtual ByteObj_RQB PostIncrement();
    virtual ByteObj_RQB& PreIncrement();
    virtual ByteObj_RQB PostDecrement();
    virtual ByteObj_RQB& PreDecrement();
    virtual ByteObj_RQB FetchAdd(const ByteObj_RQB& x);
    virtual ByteObj_RQB FetchSub(const ByteObj_RQB& x);
    // Bit operations with an integer mask (only its low 8 bits can touch the value).
    virtual BoolObj_RQB AreBitsClear(int mask) const;
    virtual BoolObj_RQB TestBits(int mask) const;
    virtual ByteObj_RQB& ClearBits(int mask);
    virtual ByteObj_RQB& SetBits(int mask);

    uint8_t GetValue() const { return m_value; }

    // The object as a byte; throws base::IncompatibleObjectError for another type code.
    static const ByteObj_RQB& ConvertToCompatibleObject(const BaseObj_RQB& other);

private:
    uint8_t m_value = 0;
};
