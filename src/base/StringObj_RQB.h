#pragma once
// A byte-text value object (type code 6): any byte values, UTF-8 for texts in memory. Texts
// compare byte by byte as unsigned bytes; a prefix of another text is the smaller.

#include "base/BaseObj_RQB.h"
#include "base/BoolObj_RQB.h"
#include "base/ByteObj_RQB.h"
#include "base/IntObj_RQB.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class StringObj_RQB : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 6;

    StringObj_RQB() = default;
    // Implicit: texts stand for text objects in every argument; a null text is empty.
    StringObj_RQB(std::string text) : m_text(std::move(text)) {}
    StringObj_RQB(const char* text) : m_text(text != nullptr ? text : "") {}
    explicit StringObj_RQB(std::string_view text) : m_text(text) {}
    explicit StringObj_RQB(int32_t value); // decimal, "%d"
    explicit StringObj_RQB(char c) : m_text(1, c) {}

    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override; // the text's bytes, no terminator
    StringObj_RQB ToString() const override; // a copy
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override; // the text becomes empty

    virtual StringObj_RQB Concat(const StringObj_RQB& x) const;
    virtual StringObj_RQB& Append(const StringObj_RQB& x);
    virtual BoolObj_RQB Equal(const StringObj_RQB& x) const;
    virtual BoolObj_RQB NotEqual(const StringObj_RQB& x) const;
    virtual BoolObj_RQB LessOrEqual(const StringObj_RQB& x) const;
    virtual BoolObj_RQB GreaterOrEqual(const StringObj_RQB& x) const;
    virtual BoolObj_RQB Less(const StringObj_RQB& x) const;
    virtual BoolObj_RQB Greater(const StringObj_RQB& x) const;
    // The text's byte object, now holding the byte at index (0 for index == length); changing
    // it does not change the text. Throws std::out_of_range outside 0 to the length.
    virtual ByteObj_RQB& ByteAt(const IntObj_RQB& index);
    virtual IntObj_RQB Length() const;
    virtual BoolObj_RQB IsEmpty() const;

    const std::string& GetString() const { return m_text; }

    // The object as a text; throws base::IncompatibleObjectError for another type code.
    static const StringObj_RQB& ConvertToCompatibleObject(const BaseObj_RQB& other);

private:
    // Negative, zero or positive as for memcmp over unsigned bytes.
    [[nodiscard]] int Compare(const StringObj_RQB& x) const;

    std::string m_text;
    ByteObj_RQB m_byte;
};
