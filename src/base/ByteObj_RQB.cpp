/*
 * Computes on one unsigned byte by letting C++ promote the operands to int and narrowing the
 * result through Wrap. The assigning forms call the plain operation and store its result, and
 * FetchAdd and FetchSub build on those in turn. Div and Mod pass their divisor through
 * CheckedDivisor before the operator runs. IsGreater and IsLess accept a base object, so they look
 * at its type code before converting and comparing.
 */
#include "base/ByteObj_RQB.h"

#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

namespace {

// The conversion keeps the low 8 bits: 200 + 100 = 300 becomes 44, and 3 - 5 = -2 becomes 254.
uint8_t Wrap(int value) {
    return static_cast<uint8_t>(value);
}

// Runs before the division because dividing an integer by zero is undefined behaviour in C++, not
// an exception.
uint8_t CheckedDivisor(uint8_t value) {
    if (value == 0) {
        throw base::DivisionByZeroError();
    }
    return value;
}

} // namespace

IntObj_RQB ByteObj_RQB::GetTypeCode() const {
    return IntObj_RQB(kTypeCode);
}

StringObj_RQB ByteObj_RQB::GetClassName() const {
    return StringObj_RQB("ByteObj_RQB");
}

IntObj_RQB ByteObj_RQB::GetClassId() const {
    return IntObj_RQB(base::kValueObjClassId);
}

BufferObj_RQB ByteObj_RQB::ToBuffer() const {
    return BufferObj_RQB(&m_value, IntObj_RQB(1));
}

StringObj_RQB ByteObj_RQB::ToString() const {
    // The byte is taken as a character code, not printed as digits: 65 gives "A".
    return StringObj_RQB(static_cast<char>(m_value));
}

BoolObj_RQB ByteObj_RQB::IsGreater(const BaseObj_RQB& other) const {
    // Testing first keeps ConvertToCompatibleObject from throwing on a mismatch. IsLess answers
    // false for a foreign type too, so two false answers do not mean equal.
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return Greater(ConvertToCompatibleObject(other));
}

BoolObj_RQB ByteObj_RQB::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return Less(ConvertToCompatibleObject(other));
}

void ByteObj_RQB::Clear() {
    m_value = 0;
}

ByteObj_RQB ByteObj_RQB::Add(const ByteObj_RQB& x) const {
    return ByteObj_RQB(Wrap(m_value + x.m_value));
}

ByteObj_RQB ByteObj_RQB::Sub(const ByteObj_RQB& x) const {
    return ByteObj_RQB(Wrap(m_value - x.m_value));
}

ByteObj_RQB ByteObj_RQB::Mul(const ByteObj_RQB& x) const {
    return ByteObj_RQB(Wrap(m_value * x.m_value));
}

ByteObj_RQB ByteObj_RQB::Div(const ByteObj_RQB& x) const {
    return ByteObj_RQB(Wrap(m_value / CheckedDivisor(x.m_value)));
}

ByteObj_RQB ByteObj_RQB::Mod(const ByteObj_RQB& x) const {
    return ByteObj_RQB(Wrap(m_value % CheckedDivisor(x.m_value)));
}

ByteObj_RQB& ByteObj_RQB::AddAssign(const ByteObj_RQB& x) {
    // Add returns a finished value before the assignment, so x may be this same object.
    return *this = Add(x);
}
ByteObj_RQB& ByteObj_RQB::SubAssign(const ByteObj_RQB& x) {
    return *this = Sub(x);
}
ByteObj_RQB& ByteObj_RQB::MulAssign(const ByteObj_RQB& x) {
    return *this = Mul(x);
}
ByteObj_RQB& ByteObj_RQB::DivAssign(const ByteObj_RQB& x) {
    // When the divisor is zero the exception leaves before the assignment, and the old value
    // stays.
    return *this = Div(x);
}
ByteObj_RQB& ByteObj_RQB::ModAssign(const ByteObj_RQB& x) {
    return *this = Mod(x);
}

BoolObj_RQB ByteObj_RQB::Equal(const ByteObj_RQB& x) const {
    return BoolObj_RQB(m_value == x.m_value);
}

BoolObj_RQB ByteObj_RQB::NotEqual(const ByteObj_RQB& x) const {
    return BoolObj_RQB(m_value != x.m_value);
}

BoolObj_RQB ByteObj_RQB::GreaterOrEqual(const ByteObj_RQB& x) const {
    return BoolObj_RQB(m_value >= x.m_value);
}

BoolObj_RQB ByteObj_RQB::LessOrEqual(const ByteObj_RQB& x) const {
    return BoolObj_RQB(m_value <= x.m_value);
}

BoolObj_RQB ByteObj_RQB::Less(const ByteObj_RQB& x) const {
    return BoolObj_RQB(m_value < x.m_value);
}

BoolObj_RQB ByteObj_RQB::Greater(const ByteObj_RQB& x) const {
    return BoolObj_RQB(m_value > x.m_value);
}

ByteObj_RQB ByteObj_RQB::PostIncrement() {
    const ByteObj_RQB old = *this;
    // At 255 this stores 0, while the caller still gets 255.
    m_value = Wrap(m_value + 1);
    return old;
}

ByteObj_RQB& ByteObj_RQB::PreIncrement() {
    m_value = Wrap(m_value + 1);
    return *this;
}

ByteObj_RQB ByteObj_RQB::PostDecrement() {
    const ByteObj_RQB old = *this;
    m_value = Wrap(m_value - 1);
    return old;
}

ByteObj_RQB& ByteObj_RQB::PreDecrement() {
    // 0 - 1 is -1 as an int, which is stored as 255.
    m_value = Wrap(m_value - 1);
    return *this;
}

ByteObj_RQB ByteObj_RQB::FetchAdd(const ByteObj_RQB& x) {
    // Copied first, because AddAssign overwrites the value to be returned.
    const ByteObj_RQB old = *this;
    AddAssign(x);
    return old;
}

ByteObj_RQB ByteObj_RQB::FetchSub(const ByteObj_RQB& x) {
    const ByteObj_RQB old = *this;
    SubAssign(x);
    return old;
}

BoolObj_RQB ByteObj_RQB::AreBitsClear(int mask) const {
    return BoolObj_RQB((m_value & mask) == 0);
}

BoolObj_RQB ByteObj_RQB::TestBits(int mask) const {
    // One shared bit is enough: value 5 with mask 3 gives 1, so true. A mask of 0 gives false here
    // and true in AreBitsClear.
    return BoolObj_RQB((m_value & mask) != 0);
}

ByteObj_RQB& ByteObj_RQB::ClearBits(int mask) {
    m_value = Wrap(m_value & ~mask);
    return *this;
}

ByteObj_RQB& ByteObj_RQB::SetBits(int mask) {
    m_value = Wrap(m_value | mask);
    return *this;
}

const ByteObj_RQB& ByteObj_RQB::ConvertToCompatibleObject(const BaseObj_RQB& other) {
    const auto* p = dynamic_cast<const ByteObj_RQB*>(&other);
    // Both the code and the class must match. The result refers to other itself, so it is valid
    // only while other lives.
    if (other.GetTypeCode().GetValue() != kTypeCode || p == nullptr) {
        throw base::IncompatibleObjectError();
    }
    return *p;
}
