#pragma once
// Character encodings of XML documents at the file boundary: the declared encoding, decoding
// file bytes into UTF-8 and encoding UTF-8 back with numeric character references.

#include <string>
#include <string_view>

namespace base {

enum class MarkupEncoding {
    Utf8 = 0,
    Latin1 = 1, // ISO-8859-1: code points up to U+00FF, bytes 0x80-0x9F read as Windows-1252
    Cp1252 = 2,
};

// The encoding named by the XML declaration at the start of the text (after an optional UTF-8
// byte order mark); UTF-8 when there is no declaration or it names another encoding.
MarkupEncoding DeclaredEncoding(std::string_view text);

// The encoding of an encoding name as a declaration gives it (case-insensitive).
MarkupEncoding EncodingNamed(std::string_view name);

// File bytes to UTF-8: a byte order mark is dropped; a document declared ISO-8859-1 or
// Windows-1252 is converted; a UTF-8 document that is not valid UTF-8 is read as
// Windows-1252 rather than kept malformed.
// Converts in place; a text of ASCII only is left as it is.
void DecodeDocumentBytes(std::string& bytes);

// A text meant to be UTF-8: kept when it is valid UTF-8, else read as Windows-1252.
void NormaliseDocumentText(std::string& text);

// Appends UTF-8 text in the target encoding. A character the encoding cannot hold becomes
// "&#N;" when charRefs (texts and attribute values), else '?' (names, comments).
void AppendEncoded(std::string& out, std::string_view utf8, MarkupEncoding encoding, bool charRefs);

// True when every character of the UTF-8 text has a byte in the encoding.
[[nodiscard]] bool IsRepresentable(std::string_view utf8, MarkupEncoding encoding);

} // namespace base
