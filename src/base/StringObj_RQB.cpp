/*
 * Implements a byte-text value object whose ordering tests share one three-way Compare, while
 * Equal and NotEqual use std::string's own operators. The comparisons that take a base object
 * check the type code, convert the argument to a text and pass it to Greater or Less. Append
 * changes the text in place and returns the object itself, while Concat builds a new one.
 */
#include "base/StringObj_RQB.h"

#include "base/BufferObj_RQB.h"

#include <cstring>
#include <stdexcept>

StringObj_RQB::StringObj_RQB(int32_t value) : m_text(std::to_string(value)) {}

IntObj_RQB StringObj_RQB::GetTypeCode() const {
    return IntObj_RQB(kTypeCode);
}

StringObj_RQB StringObj_RQB::GetClassName() const {
    return StringObj_RQB("StringObj_RQB");
}

IntObj_RQB StringObj_RQB::GetClassId() const {
    return IntObj_RQB(base::kValueObjClassId);
}

BufferObj_RQB StringObj_RQB::ToBuffer() const {
    return BufferObj_RQB(m_text.data(), IntObj_RQB(static_cast<int32_t>(m_text.size())));
}

StringObj_RQB StringObj_RQB::ToString() const {
    return *this;
}

BoolObj_RQB StringObj_RQB::IsGreater(const BaseObj_RQB& other) const {
    // An object of another type code is neither greater nor less, so both tests answer false.
    // Without this check ConvertToCompatibleObject would throw, and sorting a mixed VecPtrObj
    // would fail.
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return Greater(ConvertToCompatibleObject(other));
}

BoolObj_RQB StringObj_RQB::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return Less(ConvertToCompatibleObject(other));
}

void StringObj_RQB::Clear() {
    m_text.clear();
}

StringObj_RQB StringObj_RQB::Concat(const StringObj_RQB& x) const {
    return StringObj_RQB(m_text + x.m_text);
}

StringObj_RQB& StringObj_RQB::Append(const StringObj_RQB& x) {
    m_text += x.m_text;
    return *this;
}

int StringObj_RQB::Compare(const StringObj_RQB& x) const {
    const std::size_t common = std::min(m_text.size(), x.m_text.size());
    // memcmp compares as unsigned char, so 0xE0 sorts after 0x41 whatever char's sign is.
    const int c = common == 0 ? 0 : std::memcmp(m_text.data(), x.m_text.data(), common);
    if (c != 0) {
        return c;
    }
    if (m_text.size() == x.m_text.size()) {
        return 0;
    }
    // The shared bytes are equal here, so length decides: "ab" against "abc" ties over 2 bytes,
    // and 2 < 3 gives -1.
    return m_text.size() < x.m_text.size() ? -1 : 1;
}

BoolObj_RQB StringObj_RQB::Equal(const StringObj_RQB& x) const {
    return BoolObj_RQB(m_text == x.m_text);
}

BoolObj_RQB StringObj_RQB::NotEqual(const StringObj_RQB& x) const {
    return BoolObj_RQB(m_text != x.m_text);
}

BoolObj_RQB StringObj_RQB::LessOrEqual(const StringObj_RQB& x) const {
    return BoolObj_RQB(Compare(x) <= 0);
}

BoolObj_RQB StringObj_RQB::GreaterOrEqual(const StringObj_RQB& x) const {
    return BoolObj_RQB(Compare(x) >= 0);
}

BoolObj_RQB StringObj_RQB::Less(const StringObj_RQB& x) const {
    return BoolObj_RQB(Compare(x) < 0);
}

BoolObj_RQB StringObj_RQB::Greater(const StringObj_RQB& x) const {
    return BoolObj_RQB(Compare(x) > 0);
}

ByteObj_RQB& StringObj_RQB::ByteAt(const IntObj_RQB& index) {
    const int32_t i = index.GetValue();
    if (i < 0 || static_cast<std::size_t>(i) > m_text.size()) {
        throw std::out_of_range("StringObj_RQB::ByteAt: index outside the text");
    }
    const auto byte = static_cast<std::size_t>(i) == m_text.size()
                          ? uint8_t{0}
                          : static_cast<uint8_t>(m_text[static_cast<std::size_t>(i)]);
    // There is one m_byte per text object, so each call overwrites it. A reference kept from an
    // earlier call then shows the newest byte, and it is valid only as long as this object lives.
    m_byte = ByteObj_RQB(byte);
    return m_byte;
}

IntObj_RQB StringObj_RQB::Length() const {
    return IntObj_RQB(static_cast<int32_t>(m_text.size()));
}

BoolObj_RQB StringObj_RQB::IsEmpty() const {
    return BoolObj_RQB(m_text.empty());
}

const StringObj_RQB& StringObj_RQB::ConvertToCompatibleObject(const BaseObj_RQB& other) {
    const auto* p = dynamic_cast<const StringObj_RQB*>(&other);
    // Both tests are needed: the code refuses a derived class that reports another type, and the
    // cast refuses an unrelated class that reports 6. The result refers to the caller's object,
    // not to a copy.
    if (other.GetTypeCode().GetValue() != kTypeCode || p == nullptr) {
        throw base::IncompatibleObjectError();
    }
    return *p;
}
