#pragma once
// An owned byte buffer value object (type code 5) with a cursor and a copy of the byte under
// it. Buffers order by size only.

#include "base/BaseObj_RQB.h"
#include "base/BoolObj_RQB.h"
#include "base/ByteObj_RQB.h"
#include "base/IntObj_RQB.h"

#include <cstdint>
#include <vector>

class BufferObj_RQB : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 5;

    // A size above 0 gives that many bytes, zeroed, then copied from source when one is given.
    explicit BufferObj_RQB(const void* source = nullptr, const IntObj_RQB& size = IntObj_RQB(0));
    // size bytes, every one set to fill.
    BufferObj_RQB(const IntObj_RQB& size, uint8_t fill);

    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override; // a copy
    StringObj_RQB ToString() const override; // the bytes as a text of the same length
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override; // leaves the bytes as they are (see Free)

    virtual BufferObj_RQB Concat(const BufferObj_RQB& x) const;
    virtual BufferObj_RQB& Append(const BufferObj_RQB& x);
    virtual BoolObj_RQB Equal(const BufferObj_RQB& x) const;
    virtual BoolObj_RQB NotEqual(const BufferObj_RQB& x) const;
    // Moves the cursor to index; the buffer's byte object takes the byte there and is
    // answered (changing it does not change the buffer). Throws std::out_of_range outside
    // 0 to size - 1.
    virtual ByteObj_RQB& ByteAt(const IntObj_RQB& index);
    virtual IntObj_RQB GetSize() const;
    virtual BufferObj_RQB& Fill(uint8_t value);
    virtual BoolObj_RQB IsEmpty() const;
    // Releases the bytes; n > 0 gives n zero bytes.
    virtual BufferObj_RQB& Allocate(const IntObj_RQB& n);
    virtual BufferObj_RQB& Free();
    // Copies n bytes of source to the buffer from offset; nothing for no source or n = 0.
    // Throws std::out_of_range when the bytes would not fit inside the buffer.
    virtual BufferObj_RQB& WriteAt(const IntObj_RQB& offset, const void* source,
                                   const IntObj_RQB& n);
    // Copies n bytes (the ranges may overlap); nothing when either is none or n <= 0.
    virtual void CopyBytes(void* destination, const void* source, const IntObj_RQB& n) const;
    // Address of the byte at index; index == size gives the end. Throws std::out_of_range
    // outside 0 to size.
    virtual uint8_t* PointerAt(const IntObj_RQB& index);
    virtual uint8_t* GetData(); // null when empty
    // True when n bytes from offset exist in the buffer and equal the n bytes of other.
    virtual BoolObj_RQB EqualAt(const IntObj_RQB& offset, const void* other,
                                const IntObj_RQB& n) const;
    // True when the counts are equal and the ranges hold the same bytes; unequal counts read
    // no byte.
    virtual BoolObj_RQB EqualRanges(const void* first, const void* second,
                                    const IntObj_RQB& firstCount,
                                    const IntObj_RQB& secondCount) const;

    const uint8_t* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    int32_t GetCursor() const { return m_cursor; }

    // The object as a buffer; throws base::IncompatibleObjectError for another type code.
    static const BufferObj_RQB& ConvertToCompatibleObject(const BaseObj_RQB& other);

private:
    int32_t Size() const { return static_cast<int32_t>(m_bytes.size()); }

    std::vector<uint8_t> m_bytes;
    int32_t m_cursor = 0;
    ByteObj_RQB m_byte;
};
