#pragma once
// A signed 32-bit integer value object (type code 1). Arithmetic wraps like the machine's
// (INT_MAX + 1 is INT_MIN, INT_MIN / -1 is INT_MIN); division and remainder by zero throw
// base::DivisionByZeroError.

#include "base/BaseObj_RQB.h"
#include "base/BoolObj_RQB.h"

#include <cstdint>

class IntObj_RQB : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 1;

    // Implicit: integers stand for integer objects in every argument.
    IntObj_RQB(int32_t value = 0) : m_value(value) {}
    // From another object whose value is a 32-bit word.
    explicit IntObj_RQB(const BoolObj_RQB& value) : m_value(value.GetValue()) {}

    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override; // 4 bytes, little-endian
    StringObj_RQB ToString() const override; // "%d"
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override; // leaves the value as it is

    virtual IntObj_RQB Add(const IntObj_RQB& x) const;
    virtual IntObj_RQB Sub(const IntObj_RQB& x) const;
    virtual IntObj_RQB Mul(const IntObj_RQB& x) const;
    virtual IntObj_RQB Div(const IntObj_RQB& x) const; // truncates toward 0
    virtual IntObj_RQB Mod(const IntObj_RQB& x) const; // sign of the dividend
    virtual IntObj_RQB& AddAssign(const IntObj_RQB& x);
    virtual IntObj_RQB& SubAssign(const IntObj_RQB& x);
    virtual IntObj_RQB& MulAssign(const IntObj_RQB& x);
    virtual IntObj_RQB& DivAssign(const IntObj_RQB& x);
    virtual IntObj_RQB& ModAssign(const IntObj_RQB& x);
    virtual BoolObj_RQB Equal(const IntObj_RQB& x) const;
    virtual BoolObj_RQB NotEqual(const IntObj_RQB& x) const;
    virtual BoolObj_RQB GreaterOrEqual(const IntObj_RQB& x) const;
    virtual BoolObj_RQB LessOrEqual(const IntObj_RQB& x) const;
    virtual BoolObj_RQB Less(const IntObj_RQB& x) const;
    virtual BoolObj_RQB Greater(const IntObj_RQB& x) const;
    virtual IntObj_RQB PostIncrement();
    virtual IntObj_RQB& PreIncrement();
    virtual IntObj_RQB PostDecrement();
    virtual IntObj_RQB& PreDecrement();
    virtual IntObj_RQB FetchAdd(const IntObj_RQB& x);
    virtual IntObj_RQB FetchSub(const IntObj_RQB& x);
    virtual int32_t GetValue() const;
    // A packed date year * 372 + month * 31 + day.
    virtual void SplitAsDate(int& year, int& month, int& day) const;
    // A count of seconds.
    virtual void SplitAsTime(int& hours, int& minutes, int& seconds) const;
    virtual BoolObj_RQB IsDifferent(const IntObj_RQB& x) const;

    // The object as an integer; throws base::IncompatibleObjectError for another type code.
    static const IntObj_RQB& ConvertToCompatibleObject(const BaseObj_RQB& other);

private:
    int32_t m_value;
};
