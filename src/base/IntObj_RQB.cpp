#include "base/IntObj_RQB.h"

#include "base/BufferObj_RQB.h"
#include "base/StringObj_RQB.h"

#include <climits>

namespace {

// Two's-complement wrapping: the unsigned arithmetic is defined, and the conversion back to a
// signed value is modular since C++20.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t WrapDiv(int32_t a, int32_t b) {
    if (b == 0) {
        throw base::DivisionByZeroError();
    }
    if (a == INT32_MIN && b == -1) {
        return INT32_MIN; // the one quotient that does not fit wraps to itself
    }
    return a / b;
}

int32_t WrapMod(int32_t a, int32_t b) {
    if (b == 0) {
        throw base::DivisionByZeroError();
    }
    if (b == -1) {
        return 0; // INT32_MIN % -1 would trap
    }
    return a % b;
}

} // namespace

IntObj_RQB IntObj_RQB::GetTypeCode() const {
    return IntObj_RQB(kTypeCode);
}

StringObj_RQB IntObj_RQB::GetClassName() const {
    return StringObj_RQB("IntObj_RQB");
}

IntObj_RQB IntObj_RQB::GetClassId() const {
    return IntObj_RQB(base::kValueObjClassId);
}

BufferObj_RQB IntObj_RQB::ToBuffer() const {
    const auto v = static_cast<uint32_t>(m_value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return BufferObj_RQB(bytes, IntObj_RQB(4));
}

StringObj_RQB IntObj_RQB::ToString() const {
    return StringObj_RQB(m_value);
}

BoolObj_RQB IntObj_RQB::IsGreater(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return Greater(ConvertToCompatibleObject(other));
}

BoolObj_RQB IntObj_RQB::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return Less(ConvertToCompatibleObject(other));
}

void IntObj_RQB::Clear() {}

IntObj_RQB IntObj_RQB::Add(const IntObj_RQB& x) const {
    return WrapAdd(m_value, x.m_value);
}
IntObj_RQB IntObj_RQB::Sub(const IntObj_RQB& x) const {
    return WrapSub(m_value, x.m_value);
}
IntObj_RQB IntObj_RQB::Mul(const IntObj_RQB& x) const {
    return WrapMul(m_value, x.m_value);
}
IntObj_RQB IntObj_RQB::Div(const IntObj_RQB& x) const {
    return WrapDiv(m_value, x.m_value);
}
IntObj_RQB IntObj_RQB::Mod(const IntObj_RQB& x) const {
    return WrapMod(m_value, x.m_value);
}

IntObj_RQB& IntObj_RQB::AddAssign(const IntObj_RQB& x) {
    m_value = WrapAdd(m_value, x.m_value);
    return *this;
}

IntObj_RQB& IntObj_RQB::SubAssign(const IntObj_RQB& x) {
    m_value = WrapSub(m_value, x.m_value);
    return *this;
}

IntObj_RQB& IntObj_RQB::MulAssign(const IntObj_RQB& x) {
    m_value = WrapMul(m_value, x.m_value);
    return *this;
}

IntObj_RQB& IntObj_RQB::DivAssign(const IntObj_RQB& x) {
    m_value = WrapDiv(m_value, x.m_value);
    return *this;
}

IntObj_RQB& IntObj_RQB::ModAssign(const IntObj_RQB& x) {
    m_value = WrapMod(m_value, x.m_value);
    return *this;
}

BoolObj_RQB IntObj_RQB::Equal(const IntObj_RQB& x) const {
    return BoolObj_RQB(m_value == x.m_value);
}
BoolObj_RQB IntObj_RQB::NotEqual(const IntObj_RQB& x) const {
    return BoolObj_RQB(m_value != x.m_value);
}
BoolObj_RQB IntObj_RQB::GreaterOrEqual(const IntObj_RQB& x) const {
    return BoolObj_RQB(m_value >= x.m_value);
}
BoolObj_RQB IntObj_RQB::LessOrEqual(const IntObj_RQB& x) const {
    return BoolObj_RQB(m_value <= x.m_value);
}
BoolObj_RQB IntObj_RQB::Less(const IntObj_RQB& x) const {
    return BoolObj_RQB(m_value < x.m_value);
}
BoolObj_RQB IntObj_RQB::Greater(const IntObj_RQB& x) const {
    return BoolObj_RQB(m_value > x.m_value);
}

IntObj_RQB IntObj_RQB::PostIncrement() {
    const IntObj_RQB old = *this;
    m_value = WrapAdd(m_value, 1);
    return old;
}

IntObj_RQB& IntObj_RQB::PreIncrement() {
    m_value = WrapAdd(m_value, 1);
    return *this;
}

IntObj_RQB IntObj_RQB::PostDecrement() {
    const IntObj_RQB old = *this;
    m_value = WrapSub(m_value, 1);
    return old;
}

IntObj_RQB& IntObj_RQB::PreDecrement() {
    m_value = WrapSub(m_value, 1);
    return *this;
}

IntObj_RQB IntObj_RQB::FetchAdd(const IntObj_RQB& x) {
    const IntObj_RQB old = *this;
    m_value = WrapAdd(m_value, x.m_value);
    return old;
}

IntObj_RQB IntObj_RQB::FetchSub(const IntObj_RQB& x) {
    const IntObj_RQB old = *this;
    m_value = WrapSub(m_value, x.m_value);
    return old;
}

int32_t IntObj_RQB::GetValue() const {
    return m_value;
}

void IntObj_RQB::SplitAsDate(int& year, int& month, int& day) const {
    year = m_value / 372;
    month = (m_value % 372) / 31;
    day = m_value % 31;
}

void IntObj_RQB::SplitAsTime(int& hours, int& minutes, int& seconds) const {
    hours = m_value / 3600;
    minutes = (m_value % 3600) / 60;
    seconds = m_value % 60;
}

BoolObj_RQB IntObj_RQB::IsDifferent(const IntObj_RQB& x) const {
    return NotEqual(x);
}

const IntObj_RQB& IntObj_RQB::ConvertToCompatibleObject(const BaseObj_RQB& other) {
    const auto* p = dynamic_cast<const IntObj_RQB*>(&other);
    if (other.GetTypeCode().GetValue() != kTypeCode || p == nullptr) {
        throw base::IncompatibleObjectError();
    }
    return *p;
}
