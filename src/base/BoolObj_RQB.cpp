/*
 * Implements the boolean value object around one 32-bit integer. The comparisons check the other
 * object's type code first and answer false on a mismatch, so ConvertToCompatibleObject, which
 * throws, is reached only for a matching code. Toggle, SetTrue and SetFalse change the object in
 * place and return it for chaining.
 */
#include "base/BoolObj_RQB.h"

#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

IntObj_RQB BoolObj_RQB::GetTypeCode() const {
    return IntObj_RQB(kTypeCode);
}

StringObj_RQB BoolObj_RQB::GetClassName() const {
    return StringObj_RQB("BoolObj_RQB");
}

IntObj_RQB BoolObj_RQB::GetClassId() const {
    return IntObj_RQB(base::kValueObjClassId);
}

BufferObj_RQB BoolObj_RQB::ToBuffer() const {
    const auto v = static_cast<uint32_t>(m_value);
    // Shifts fix the byte order whatever the machine's own: 1 gives 01 00 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    return BufferObj_RQB(bytes, IntObj_RQB(4));
}

StringObj_RQB BoolObj_RQB::ToString() const {
    return StringObj_RQB(m_value == 1 ? "True" : "False");
}

BoolObj_RQB BoolObj_RQB::IsGreater(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(m_value > ConvertToCompatibleObject(other).m_value);
}

BoolObj_RQB BoolObj_RQB::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(m_value < ConvertToCompatibleObject(other).m_value);
}

void BoolObj_RQB::Clear() {}

BoolObj_RQB BoolObj_RQB::Not() const {
    return BoolObj_RQB(m_value == 0);
}

int32_t BoolObj_RQB::GetValue() const {
    return m_value;
}

BoolObj_RQB& BoolObj_RQB::Toggle() {
    // Any nonzero raw value counts as set here: 5 becomes 0, then 1.
    m_value = m_value == 0 ? 1 : 0;
    return *this;
}

BoolObj_RQB BoolObj_RQB::PostToggle() {
    // Copied before the toggle, so the caller gets the former value.
    const BoolObj_RQB old = *this;
    Toggle();
    return old;
}

BoolObj_RQB& BoolObj_RQB::SetTrue() {
    m_value = 1;
    return *this;
}

BoolObj_RQB& BoolObj_RQB::SetFalse() {
    m_value = 0;
    return *this;
}

const BoolObj_RQB& BoolObj_RQB::ConvertToCompatibleObject(const BaseObj_RQB& other) {
    // The pointer form of the cast yields null instead of throwing std::bad_cast, so both
    // mismatches end in the same exception.
    const auto* p = dynamic_cast<const BoolObj_RQB*>(&other);
    if (other.GetTypeCode().GetValue() != kTypeCode || p == nullptr) {
        throw base::IncompatibleObjectError();
    }
    return *p;
}
