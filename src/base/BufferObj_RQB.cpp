/*
 * Implements the owned byte buffer on a vector whose length is read back as a 32-bit count. Concat
 * builds a new buffer and Append takes over its bytes; Equal and NotEqual both rest on
 * EqualRanges. Methods that take an offset or index check it against the current size before
 * touching memory. Pointers from GetData and PointerAt stay good only until Allocate, Free or
 * Append replaces the storage.
 */
#include "base/BufferObj_RQB.h"

#include "base/StringObj_RQB.h"

#include <cstring>
#include <limits>
#include <stdexcept>

// A size of zero or less leaves the buffer empty; a null source with a positive size leaves the
// zeros in place.
BufferObj_RQB::BufferObj_RQB(const void* source, const IntObj_RQB& size) {
    const int32_t n = size.GetValue();
    if (n > 0) {
        m_bytes.assign(static_cast<std::size_t>(n), 0);
        if (source != nullptr) {
            std::memcpy(m_bytes.data(), source, static_cast<std::size_t>(n));
        }
    }
}

BufferObj_RQB::BufferObj_RQB(const IntObj_RQB& size, uint8_t fill) {
    const int32_t n = size.GetValue();
    if (n > 0) {
        m_bytes.assign(static_cast<std::size_t>(n), fill);
    }
}

IntObj_RQB BufferObj_RQB::GetTypeCode() const {
    return IntObj_RQB(kTypeCode);
}

StringObj_RQB BufferObj_RQB::GetClassName() const {
    return StringObj_RQB("BufferObj_RQB");
}

IntObj_RQB BufferObj_RQB::GetClassId() const {
    return IntObj_RQB(base::kValueObjClassId);
}

BufferObj_RQB BufferObj_RQB::ToBuffer() const {
    return *this;
}

StringObj_RQB BufferObj_RQB::ToString() const {
    // Built from the byte range, not a C string, so zero bytes do not end the text early.
    return StringObj_RQB(std::string(m_bytes.begin(), m_bytes.end()));
}

BoolObj_RQB BufferObj_RQB::IsGreater(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    // Compares sizes, not contents: two different buffers of 4 bytes are neither greater nor less
    // than each other, yet Equal answers false.
    return BoolObj_RQB(Size() > ConvertToCompatibleObject(other).Size());
}

BoolObj_RQB BufferObj_RQB::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(Size() < ConvertToCompatibleObject(other).Size());
}

void BufferObj_RQB::Clear() {}

BufferObj_RQB BufferObj_RQB::Concat(const BufferObj_RQB& x) const {
    // Keeps the joined length within what Size can return as int32_t; the sum is made in size_t,
    // before anything is allocated.
    if (m_bytes.size() + x.m_bytes.size() >
        static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("BufferObj_RQB::Concat: buffer too large");
    }
    BufferObj_RQB out;
    out.m_bytes.reserve(m_bytes.size() + x.m_bytes.size());
    out.m_bytes.insert(out.m_bytes.end(), m_bytes.begin(), m_bytes.end());
    out.m_bytes.insert(out.m_bytes.end(), x.m_bytes.begin(), x.m_bytes.end());
    return out;
}

BufferObj_RQB& BufferObj_RQB::Append(const BufferObj_RQB& x) {
    // The joined copy is complete before the old bytes are replaced, so appending a buffer to
    // itself works (2 bytes become 4) and a throw from Concat leaves this buffer unchanged.
    BufferObj_RQB joined = Concat(x);
    m_bytes = std::move(joined.m_bytes);
    return *this;
}

BoolObj_RQB BufferObj_RQB::Equal(const BufferObj_RQB& x) const {
    // Two empty buffers pass null pointers with count 0, which EqualRanges answers as equal.
    return EqualRanges(GetData(), x.GetData(), GetSize(), x.GetSize());
}

BoolObj_RQB BufferObj_RQB::NotEqual(const BufferObj_RQB& x) const {
    return Equal(x).Not();
}

ByteObj_RQB& BufferObj_RQB::ByteAt(const IntObj_RQB& index) {
    const int32_t i = index.GetValue();
    if (i < 0 || i >= Size()) {
        throw std::out_of_range("BufferObj_RQB::ByteAt: index outside the buffer");
    }
    m_cursor = i;
    // The one m_byte is reused, so the next ByteAt call overwrites what an earlier returned
    // reference shows.
    m_byte = ByteObj_RQB(m_bytes[static_cast<std::size_t>(i)]);
    return m_byte;
}

IntObj_RQB BufferObj_RQB::GetSize() const {
    return IntObj_RQB(Size());
}

BufferObj_RQB& BufferObj_RQB::Fill(uint8_t value) {
    std::fill(m_bytes.begin(), m_bytes.end(), value);
    return *this;
}

BoolObj_RQB BufferObj_RQB::IsEmpty() const {
    return BoolObj_RQB(m_bytes.empty());
}

BufferObj_RQB& BufferObj_RQB::Allocate(const IntObj_RQB& n) {
    Free();
    if (n.GetValue() > 0) {
        m_bytes.assign(static_cast<std::size_t>(n.GetValue()), 0);
    }
    return *this;
}

BufferObj_RQB& BufferObj_RQB::Free() {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_bytes);
    m_cursor = 0;
    return *this;
}

BufferObj_RQB& BufferObj_RQB::WriteAt(const IntObj_RQB& offset, const void* source,
                                      const IntObj_RQB& n) {
    const int64_t count = n.GetValue();
    // Tested before the bounds, so an empty write returns quietly even with an offset outside the
    // buffer.
    if (source == nullptr || count == 0) {
        return *this;
    }
    const int64_t at = offset.GetValue();
    // Summed in 64 bits, so a large offset cannot wrap past the check. With 8 bytes, offset 6
    // takes 2 bytes (8 > 8 is false) but throws for 3.
    if (count < 0 || at < 0 || at + count > Size()) {
        throw std::out_of_range("BufferObj_RQB::WriteAt: bytes outside the buffer");
    }
    // memmove, since source may point into this same buffer.
    std::memmove(m_bytes.data() + at, source, static_cast<std::size_t>(count));
    return *this;
}

void BufferObj_RQB::CopyBytes(void* destination, const void* source, const IntObj_RQB& n) const {
    // Works only on the caller's two ranges, not on this buffer, so the caller must ensure that
    // both hold n bytes.
    if (destination == nullptr || source == nullptr || n.GetValue() <= 0) {
        return;
    }
    std::memmove(destination, source, static_cast<std::size_t>(n.GetValue()));
}

uint8_t* BufferObj_RQB::PointerAt(const IntObj_RQB& index) {
    const int32_t i = index.GetValue();
    // Unlike ByteAt, accepts index == size; that end address may be compared but not read.
    if (i < 0 || i > Size()) {
        throw std::out_of_range("BufferObj_RQB::PointerAt: index outside the buffer");
    }
    return m_bytes.data() + i;
}

uint8_t* BufferObj_RQB::GetData() {
    return m_bytes.empty() ? nullptr : m_bytes.data();
}

BoolObj_RQB BufferObj_RQB::EqualAt(const IntObj_RQB& offset, const void* other,
                                   const IntObj_RQB& n) const {
    // The count alone bounds the comparison: a range that runs past the buffer is not equal.
    const int64_t at = offset.GetValue();
    const int64_t count = n.GetValue();
    if (at < 0 || count < 0 || at + count > Size()) {
        return BoolObj_RQB(false);
    }
    // Comes before the null test, so zero bytes at a valid offset match even when other is null.
    if (count == 0) {
        return BoolObj_RQB(true);
    }
    if (other == nullptr) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(std::memcmp(m_bytes.data() + at, other, static_cast<std::size_t>(count)) ==
                       0);
}

BoolObj_RQB BufferObj_RQB::EqualRanges(const void* first, const void* second,
                                       const IntObj_RQB& firstCount,
                                       const IntObj_RQB& secondCount) const {
    const int32_t count = firstCount.GetValue();
    if (count != secondCount.GetValue() || count < 0) {
        return BoolObj_RQB(false);
    }
    if (count == 0) {
        return BoolObj_RQB(true);
    }
    if (first == nullptr || second == nullptr) {
        // With a positive count, two null ranges are equal, and a null one never equals a real
        // one.
        return BoolObj_RQB(first == second);
    }
    return BoolObj_RQB(std::memcmp(first, second, static_cast<std::size_t>(count)) == 0);
}

const BufferObj_RQB& BufferObj_RQB::ConvertToCompatibleObject(const BaseObj_RQB& other) {
    const auto* p = dynamic_cast<const BufferObj_RQB*>(&other);
    // Both the type code and the actual class must match before the reference is handed out.
    if (other.GetTypeCode().GetValue() != kTypeCode || p == nullptr) {
        throw base::IncompatibleObjectError();
    }
    return *p;
}
