/*
 * Checks how the encoding of a markup document is found, decoded and written back. Reading takes
 * the name from the XML declaration and turns the bytes into UTF-8 in place; writing goes from
 * UTF-8 to the chosen encoding and replaces what that encoding lacks. The expected text for
 * single-byte documents comes from platform::Cp1252ToUtf8, so those checks tie the two conversions
 * together.
 */
#include "base/MarkupEncoding.h"

#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::MarkupEncoding;

TEST(MarkupEncoding, DeclarationsNameTheEncoding) {
    struct Case {
        const char* text;
        MarkupEncoding expected;
    };
    // Quote style, letter case, leading blanks and spaces around the equals sign make no
    // difference. An encoding attribute on an element is not a declaration, so that row stays
    // UTF-8.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", MarkupEncoding::Latin1},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='latin1'?>", MarkupEncoding::Latin1},
        {"  <?xml version=\"1.0\" encoding = \"Windows-1252\"?>", MarkupEncoding::Cp1252},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", MarkupEncoding::Utf8},
        {"<?xml version=\"1.0\"?><a encoding=\"ISO-8859-1\"/>", MarkupEncoding::Utf8},
        {"<a/>", MarkupEncoding::Utf8},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1", MarkupEncoding::Utf8}, // unclosed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::DeclaredEncoding(c.text), c.expected);
    }
}

TEST(MarkupEncoding, SingleByteDocumentsDecodeEveryByte) {
    std::string high;
    // The counter is an int because a byte-sized one would wrap from 0xFF to 0 and the loop would
    // not end.
    for (int b = 0x80; b <= 0xFF; ++b) {
        high.push_back(static_cast<char>(b));
    }
    for (const char* declaration : {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                                    "<?xml version=\"1.0\"?>"}) { // not UTF-8: read as 1252
        SCOPED_TRACE(declaration);
        // After the letter x comes 0x80, a continuation byte with no lead byte, so the document
        // cannot be valid UTF-8 whatever it declares.
        std::string bytes = std::string(declaration) + "<a>x" + high + "y</a>";
        base::DecodeDocumentBytes(bytes);
        // ISO-8859-1 is expected to decode like 1252 too, and the declaration keeps its old
        // encoding name.
        EXPECT_EQ(bytes,
                  std::string(declaration) + "<a>x" + platform::Cp1252ToUtf8(high) + "y</a>");
    }
    // A valid UTF-8 document stays as it is; the byte order mark goes.
    std::string utf8 = "\xEF\xBB\xBF<a>\xC3\xA8</a>";
    base::DecodeDocumentBytes(utf8);
    EXPECT_EQ(utf8, "<a>\xC3\xA8</a>");
}

TEST(MarkupEncoding, EncodingWritesReferencesForWhatItCannotHold) {
    // e-grave, the euro sign, a C1 control and a CJK character.
    const std::string text = "\xC3\xA8\xE2\x82\xAC\xC2\x81\xE6\x97\xA5";
    struct Case {
        MarkupEncoding encoding;
        // When true, a character the encoding lacks becomes a decimal reference, such as U+20AC as
        // &#8364;; when false it becomes a question mark.
        bool refs;
        std::string expected;
    };
    const Case cases[] = {
        {MarkupEncoding::Latin1, true, "\xE8&#8364;&#129;&#26085;"},
        {MarkupEncoding::Cp1252, true, "\xE8\x80\x81&#26085;"},
        {MarkupEncoding::Cp1252, false, "\xE8\x80\x81?"},
        {MarkupEncoding::Utf8, true, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        std::string out;
        base::AppendEncoded(out, text, c.encoding, c.refs);
        EXPECT_EQ(out, c.expected);
        // The CJK character fits neither single-byte encoding, so only UTF-8 can hold the whole
        // text.
        EXPECT_EQ(base::IsRepresentable(text, c.encoding), c.encoding == MarkupEncoding::Utf8);
    }
}

} // namespace
