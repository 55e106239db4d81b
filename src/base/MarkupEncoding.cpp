#include "base/MarkupEncoding.h"

#include "platform/TextEncoding.h"

namespace base {
namespace {

// The byte of a code point in the encoding, or -1.
int ByteOf(char32_t cp, MarkupEncoding encoding) {
    if (cp < 0x80) {
        return static_cast<int>(cp);
    }
    if (encoding == MarkupEncoding::Latin1) {
        // C1 controls are written as references: a reader that takes the bytes as
        // Windows-1252 (as this program does) would see other characters.
        return cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : -1;
    }
    return platform::Cp1252ByteOf(cp);
}

std::string_view StripBom(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return bytes;
}

void StripBom(std::string& bytes) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
}

// Windows-1252 to UTF-8 as platform::Cp1252ToUtf8, copying runs of ASCII in one piece: a
// profile is almost all ASCII, and this is most of the time a load takes.
std::string Cp1252DocumentToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 16);
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t j = i;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x80) {
            ++j;
        }
        out.append(bytes.data() + i, j - i);
        if (j == bytes.size()) {
            break;
        }
        const char32_t cp = platform::Cp1252CodePoint(static_cast<unsigned char>(bytes[j]));
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        i = j + 1;
    }
    return out;
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

MarkupEncoding DeclaredEncoding(std::string_view text) {
    text = StripBom(text);
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
        ++i;
    }
    if (text.substr(i, 5) != "<?xml") {
        return MarkupEncoding::Utf8;
    }
    const std::size_t end = text.find("?>", i);
    const std::string_view decl = text.substr(i, end == std::string_view::npos ? 200 : end - i);
    const std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) {
        return MarkupEncoding::Utf8;
    }
    std::size_t p = at + 8;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '=')) {
        ++p;
    }
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) {
        return MarkupEncoding::Utf8;
    }
    const char quote = decl[p];
    const std::size_t close = decl.find(quote, p + 1);
    if (close == std::string_view::npos) {
        return MarkupEncoding::Utf8;
    }
    return EncodingNamed(decl.substr(p + 1, close - p - 1));
}

MarkupEncoding EncodingNamed(std::string_view name) {
    for (const char* n :
         {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "latin1", "latin-1", "l1", "IBM819", "CP819"}) {
        if (platform::EqualsNoCase(name, n)) {
            return MarkupEncoding::Latin1;
        }
    }
    for (const char* n : {"windows-1252", "cp1252", "x-cp1252"}) {
        if (platform::EqualsNoCase(name, n)) {
            return MarkupEncoding::Cp1252;
        }
    }
    return MarkupEncoding::Utf8;
}

void DecodeDocumentBytes(std::string& bytes) {
    StripBom(bytes);
    if (IsAscii(bytes)) {
        return;
    }
    if (DeclaredEncoding(bytes) != MarkupEncoding::Utf8 || !platform::IsValidUtf8(bytes)) {
        // Both single-byte encodings are read as Windows-1252: files of the Windows program
        // declare ISO-8859-1 and hold Windows-1252 bytes.
        bytes = Cp1252DocumentToUtf8(bytes);
    }
}

void NormaliseDocumentText(std::string& text) {
    StripBom(text);
    if (!IsAscii(text) && !platform::IsValidUtf8(text)) {
        text = Cp1252DocumentToUtf8(text);
    }
}

void AppendEncoded(std::string& out, std::string_view utf8, MarkupEncoding encoding,
                   bool charRefs) {
    if (encoding == MarkupEncoding::Utf8) {
        out.append(utf8);
        return;
    }
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Runs of ASCII go across in one piece.
        std::size_t j = i;
        while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) {
            ++j;
        }
        out.append(utf8.substr(i, j - i));
        i = j;
        if (i >= utf8.size()) {
            break;
        }
        const char32_t cp = platform::DecodeUtf8(utf8, i);
        const int byte = cp == platform::kBadUtf8 ? -1 : ByteOf(cp, encoding);
        if (byte >= 0) {
            out.push_back(static_cast<char>(byte));
        } else if (charRefs && cp != platform::kBadUtf8) {
            out += "&#";
            out += std::to_string(static_cast<unsigned long>(cp));
            out += ';';
        } else {
            out.push_back('?');
        }
    }
}

bool IsRepresentable(std::string_view utf8, MarkupEncoding encoding) {
    if (encoding == MarkupEncoding::Utf8) {
        return true;
    }
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const char32_t cp = platform::DecodeUtf8(utf8, i);
        if (cp == platform::kBadUtf8 || ByteOf(cp, encoding) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace base
