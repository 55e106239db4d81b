/*
 * Holds an XML document as a pugixml tree with a cursor made of m_parent and m_current, and
 * converts it to and from text, files and typed values. SetDocText and LoadBytes both end in
 * Parse, which builds the tree inside m_buffer. The typed getters find a child through
 * FindElement, which searches forward from the cursor, so children have to be read in document
 * order or after a reset. The setters go through AddElement, which inserts at the cursor and moves
 * it to the new element. Saving runs through Serialize and Writer, with the encoding chosen in
 * WriteFormatted.
 */
#include "base/CMarkup.h"

#include "platform/FileIo.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

using base::MarkupEncoding;

namespace {

// Comments and processing instructions are kept so that a hand-edited file keeps them; a
// DOCTYPE is skipped, so no entity is declared or loaded. Fragment mode lets text outside the
// root reach us, so that it can be refused instead of dropped silently.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_declaration |
                                 pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;

// Bytes from 0x80 up are accepted unchecked, so names with UTF-8 letters pass without being
// decoded.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// An empty name fails too, since its first byte is the zero terminator. "a-2" passes and "2a" does
// not.
bool IsXmlName(const char* name) {
    if (name == nullptr || !IsNameStart(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (const char* p = name + 1; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!IsNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// Files written by the Windows program through a text-mode stream end their lines in CR CR LF.
void FoldDoubleCarriageReturns(std::string& text) {
    std::size_t at = text.find("\r\r\n");
    if (at == std::string::npos) {
        return;
    }
    std::size_t out = at;
    // Compacts in place: out never gets ahead of i, so the characters still to be examined are not
    // overwritten. "a", CR, CR, LF, "b" shrinks from 5 to 4 characters.
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            continue; // drop the first CR of CR CR LF
        }
        text[out++] = text[i];
    }
    text.resize(out);
}

void AppendNumericReference(std::string& out, unsigned char c) {
    out += "&#";
    out += std::to_string(static_cast<unsigned>(c));
    out += ';';
}

// Writes the tree as text: every element on its own line, CR LF line ends, optional tabs.
class Writer {
public:
    Writer(std::string& out, bool indent, MarkupEncoding encoding)
        : m_out(out), m_indent(indent), m_encoding(encoding) {}

    void Document(const pugi::xml_node& doc) {
        for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
            Block(n, 0);
        }
    }

private:
    void Tabs(int depth) {
        if (m_indent && depth > 0) {
            m_out.append(static_cast<std::size_t>(depth), '\t');
        }
    }
    void Raw(const char* ascii) { m_out += ascii; }
    // The last argument is false for names, comments and instructions and true for escaped text,
    // since XML recognises character references in text and attribute values but not in the
    // former.
    void Name(const char* name) { base::AppendEncoded(m_out, name, m_encoding, false); }

    // Writes unchanged characters in runs. start marks the first byte not yet written; a special
    // character flushes the run before it, then its replacement. For "a<b" that is "a", "&lt;"
    // and, after the loop, "b".
    void Escaped(std::string_view text, bool attribute) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            const char* rep = nullptr;
            switch (c) {
            case '&':
                rep = "&amp;";
                break;
            case '<':
                rep = "&lt;";
                break;
            case '>':
                rep = "&gt;";
                break;
            case '"':
                rep = attribute ? "&quot;" : nullptr;
                break;
            case '\n':
                // A parser turns a raw line break in an attribute into a space, so it needs a
                // reference there. In text, CR LF is read back as the single LF the tree held.
                rep = attribute ? "&#10;" : "\r\n";
                break;
            case '\r':
                // A raw CR would be changed to a line feed on the next load; the reference brings
                // it back as it was.
                rep = "&#13;";
                break;
            case '\t':
                rep = attribute ? "&#9;" : nullptr;
                break;
            default:
                break;
            }
            // The remaining control characters go out as numbers, for example 1 as "&#1;".
            const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
            if (rep == nullptr && !control) {
                continue;
            }
            base::AppendEncoded(m_out, text.substr(start, i - start), m_encoding, true);
            if (control) {
                AppendNumericReference(m_out, c);
            } else {
                m_out += rep;
            }
            start = i + 1;
        }
        base::AppendEncoded(m_out, text.substr(start), m_encoding, true);
    }

    void Attributes(const pugi::xml_node& n) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            m_out.push_back(' ');
            Name(a.name());
            Raw("=\"");
            Escaped(a.value(), true);
            m_out.push_back('"');
        }
    }

    void CData(std::string_view text) {
        // References are not recognised inside a CDATA section, so this content has to leave it.
        // The next load then yields a plain text node instead.
        if (!base::IsRepresentable(text, m_encoding)) {
            Escaped(text, false); // the same characters, with references where needed
            return;
        }
        Raw("<![CDATA[");
        std::size_t start = 0;
        // "]]>" would end the section early, so it is split after "]]". For "a]]>b" the first
        // section gets "a]]", start becomes 3, and the second gets ">b". The parts join to the
        // same text when read.
        for (std::size_t at = text.find("]]>"); at != std::string_view::npos;
             at = text.find("]]>", start)) {
            m_out.append(text.substr(start, at + 2 - start));
            Raw("]]><![CDATA[");
            start = at + 2;
        }
        m_out.append(text.substr(start));
        Raw("]]>");
    }

    void Comment(const pugi::xml_node& n) {
        Raw("<!--");
        base::AppendEncoded(m_out, n.value(), m_encoding, false);
        Raw("-->");
    }

    void Instruction(const pugi::xml_node& n) {
        Raw("<?");
        Name(n.name());
        if (*n.value() != '\0') {
            m_out.push_back(' ');
            base::AppendEncoded(m_out, n.value(), m_encoding, false);
        }
        Raw("?>");
    }

    // A node on lines of its own at the given depth (number of enclosing elements).
    void Block(const pugi::xml_node& n, int depth) {
        switch (n.type()) {
        case pugi::node_declaration:
            Raw("<?xml");
            Attributes(n);
            Raw("?>\r\n");
            return;
        case pugi::node_comment:
            Tabs(depth);
            Comment(n);
            Raw("\r\n");
            return;
        case pugi::node_pi:
            Tabs(depth);
            Instruction(n);
            Raw("\r\n");
            return;
        case pugi::node_pcdata:
        // Text comes here only from the top level, because an element with text among its children
        // writes them through Inline.
        case pugi::node_cdata:
            Inline(n);
            return;
        case pugi::node_element:
            break;
        default:
            return;
        }
        Tabs(depth);
        m_out.push_back('<');
        Name(n.name());
        Attributes(n);
        // The children are scanned once before anything is written after the tag, because a single
        // text child, even the last, decides the layout for all of them.
        bool text = false;
        bool other = false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            const bool isText = c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata;
            text = text || isText;
            other = other || !isText;
        }
        // An element without children takes the short form, so "<a></a>" is saved as "<a/>".
        if (!text && !other) {
            Raw("/>\r\n");
            return;
        }
        m_out.push_back('>');
        // Text made of blanks alone is not kept by parse_default, so the line breaks and tabs of
        // an earlier save do not make a parent count as mixed.
        if (text) {
            // Text, or text mixed with elements: written as it stands, so nothing is added to
            // the text.
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                Inline(c);
            }
        } else {
            Raw("\r\n");
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                Block(c, depth + 1);
            }
            Tabs(depth);
        }
        Raw("</");
        Name(n.name());
        Raw(">\r\n");
    }

    // A node inside text content: no line breaks or tabs added.
    void Inline(const pugi::xml_node& n) {
        switch (n.type()) {
        case pugi::node_pcdata:
            Escaped(n.value(), false);
            return;
        case pugi::node_cdata:
            CData(n.value());
            return;
        case pugi::node_comment:
            Comment(n);
            return;
        case pugi::node_pi:
            Instruction(n);
            return;
        case pugi::node_element:
            break;
        default:
            return;
        }
        m_out.push_back('<');
        Name(n.name());
        Attributes(n);
        if (!n.first_child()) {
            Raw("/>");
            return;
        }
        m_out.push_back('>');
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            Inline(c);
        }
        Raw("</");
        Name(n.name());
        m_out.push_back('>');
    }

    std::string& m_out;
    bool m_indent;
    MarkupEncoding m_encoding;
};

// Numbers as "%d", "%u", "%f" and "%08X" write them in the C locale, through std::to_chars
// (the same digits as printf, without its cost or the process locale).
class FormattedNumber {
public:
    // std::to_chars writes no terminating zero, so Finish puts one where the digits end.
    explicit FormattedNumber(int32_t v) { Finish(std::to_chars(m_text, End(), v).ptr); }
    explicit FormattedNumber(uint32_t v) { Finish(std::to_chars(m_text, End(), v).ptr); }
    explicit FormattedNumber(double v) { Finish(Fixed(m_text, v)); }
    FormattedNumber(double a, double b, double c) {
        char* p = Fixed(m_text, a);
        *p++ = ',';
        p = Fixed(p, b);
        *p++ = ',';
        Finish(Fixed(p, c));
    }
    static FormattedNumber Hex(uint32_t v) {
        // The zero only creates an object to fill; its text is overwritten below.
        FormattedNumber t(0u);
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < 8; ++i) {
            // Takes four bits at a time from the top: the shift is 28 for i = 0 and 0 for i = 7.
            // 0x1AF becomes "000001AF".
            t.m_text[i] = kDigits[(v >> (28 - 4 * i)) & 0xF];
        }
        t.m_text[8] = '\0';
        return t;
    }
    const char* c_str() const { return m_text; }

private:
    // The longest "%f" of a double is 317 characters.
    static constexpr std::size_t kRoom = 3 * 320 + 3;

    // Stops one byte short of the array's end, which leaves room for the zero that Finish writes.
    char* End() { return m_text + kRoom - 1; }
    char* Fixed(char* at, double v) {
        const std::to_chars_result r = std::to_chars(at, End(), v, std::chars_format::fixed, 6);
        // On failure the start position is returned, so the number comes out empty instead of half
        // written.
        return r.ec == std::errc() ? r.ptr : at;
    }
    void Finish(char* end) { *end = '\0'; }

    char m_text[kRoom];
};

// The first declaration node decides; a document without one counts as UTF-8.
MarkupEncoding DocumentEncoding(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_declaration) {
            return base::EncodingNamed(n.attribute("encoding").value());
        }
    }
    return MarkupEncoding::Utf8;
}

bool HasDeclaration(const pugi::xml_document& doc) {
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_declaration) {
            return true;
        }
    }
    return false;
}

// A header's bare LF line ends become CR LF like the rest of the file.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the source text, so an existing CR LF is not given a second CR. The test i
        // == 0 comes first because there is no earlier character to look at.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(text[i]);
    }
    return out;
}

// Copies into a caller's buffer of `size` bytes, always ending with a zero byte inside it.
void CopyToBuffer(char* out, int size, std::string_view text) {
    // Without room for even the zero byte nothing is written.
    if (out == nullptr || size <= 0) {
        return;
    }
    // One byte is held back for the terminator: with size 4, "abcdef" becomes "abc".
    const std::string cut = platform::TruncateUtf8(text, static_cast<std::size_t>(size) - 1);
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = '\0';
}

// sscanf "%08X": at most eight characters after the leading blanks.
bool ScanHex8(std::string_view text, uint32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                               text[i] == '\n' || text[i] == '\v' || text[i] == '\f')) {
        ++i;
    }
    // The limit counts from the first character that is not a blank, so "  12345678AB" is scanned
    // as "12345678". At the end of the text substr gives an empty piece and does not throw.
    return platform::ScanHex(text.substr(i, 8), value);
}

// When min is greater than max the result is max, since that test runs last. A floating NaN fails
// both tests and passes through.
template <class T> void Clamp(T& value, T min, T max) {
    if (value < min) {
        value = min;
    }
    if (value > max) {
        value = max;
    }
}

} // namespace

CMarkup::CMarkup() {
    ResetPosition();
}

CMarkup::~CMarkup() = default;

std::string CMarkup::GetDocText() const {
    std::string out;
    // Without indentation only the tabs are left out; elements still stand on lines of their own.
    // The text is UTF-8 whatever the declaration names.
    Serialize(out, false, MarkupEncoding::Utf8);
    return out;
}

bool CMarkup::SetDocText(const char* text) {
    if (text == nullptr) {
        // The tree goes before the buffer, because its nodes point into the buffer's characters.
        // The cursor is reset last, as its old nodes no longer exist.
        m_doc.reset();
        m_buffer.clear();
        ResetPosition();
        return false;
    }
    std::string copy(text);
    base::NormaliseDocumentText(copy);
    return Parse(std::move(copy));
}

bool CMarkup::Parse(std::string&& text) {
    // The old tree must be gone before m_buffer is replaced, or its nodes would point to freed or
    // changed characters.
    m_doc.reset();
    ResetPosition();
    m_buffer = std::move(text);
    if (m_buffer.empty()) {
        return false;
    }
    // Has to precede parsing: moving characters afterwards would shift the text under the tree's
    // pointers.
    FoldDoubleCarriageReturns(m_buffer);
    // Parsed in place: the tree points into m_buffer, which lives as long as this tree.
    const pugi::xml_parse_result result = m_doc.load_buffer_inplace(
        m_buffer.data(), m_buffer.size(), kParseFlags, pugi::encoding_utf8);
    // Fragment mode accepts a document without a root, so the presence of an element is checked
    // separately. A declaration alone then returns false, but its tree is kept.
    bool hasElement = false;
    bool strayText = false;
    for (pugi::xml_node n = m_doc.first_child(); n; n = n.next_sibling()) {
        hasElement = hasElement || n.type() == pugi::node_element;
        strayText = strayText || n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
    }
    // A parse error or text outside the root empties the document, so no partly read tree remains.
    if (!result || strayText) {
        m_doc.reset();
        m_buffer.clear();
        ResetPosition();
        return false;
    }
    ResetPosition();
    return hasElement;
}

// The search starts behind the current element, not at it. With children a, b, c and the cursor on
// b, "c" is found and "a" is not. A miss leaves the cursor where it was, so another name can be
// tried. A null or empty name matches the next element of any name.
bool CMarkup::FindElement(const char* name) {
    const bool any = name == nullptr || *name == '\0';
    for (pugi::xml_node n = m_current ? m_current.next_sibling() : m_parent.first_child(); n;
         n = n.next_sibling()) {
        if (n.type() == pugi::node_element && (any || std::strcmp(n.name(), name) == 0)) {
            m_current = n;
            return true;
        }
    }
    return false;
}

// Looks ahead as FindElement does but leaves the cursor in place, so the same element can still be
// found afterwards.
std::string CMarkup::GetNextElementName() const {
    for (pugi::xml_node n = m_current ? m_current.next_sibling() : m_parent.first_child(); n;
         n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            return n.name();
        }
    }
    return std::string();
}

bool CMarkup::AddElement(const char* name, const char* text) {
    if (!IsXmlName(name)) {
        return false;
    }
    // Without a current element the new one goes to the end of the parent, otherwise right behind
    // the current one. Since the new element becomes current, successive calls keep their order.
    pugi::xml_node e = m_current ? m_parent.insert_child_after(pugi::node_element, m_current)
                                 : m_parent.append_child(pugi::node_element);
    if (!e || !e.set_name(name)) {
        return false;
    }
    // An empty text adds no text node, so the element is later written as "<name/>". pugixml
    // copies the name and text, so callers may pass temporary strings.
    if (text != nullptr && *text != '\0') {
        pugi::xml_node t = e.append_child(pugi::node_pcdata);
        if (!t || !t.set_value(text)) {
            // Takes the element out again, so a failure to store its text leaves neither an empty
            // element nor a moved cursor.
            m_parent.remove_child(e);
            return false;
        }
    }
    m_current = e;
    return true;
}

bool CMarkup::EnterElement() {
    if (!m_current) {
        return false;
    }
    m_parent = m_current;
    // An empty current node means "before the first child", which is where the next FindElement or
    // GetNextElementName then begins.
    m_current = pugi::xml_node();
    return true;
}

bool CMarkup::LeaveElement() {
    if (m_parent == m_doc) {
        return false;
    }
    // The element just left becomes current, so the next search goes on with its following
    // sibling. Each successful EnterElement needs one LeaveElement to get back to the same level.
    m_current = m_parent;
    m_parent = m_parent.parent();
    return true;
}

void CMarkup::ResetPosition() {
    // The document node itself is the parent here, so the root element has to be found and entered
    // before its children can be read.
    m_parent = m_doc;
    m_current = pugi::xml_node();
}

bool CMarkup::SetAttribute(const char* name, const char* value) {
    if (!m_current || !IsXmlName(name)) {
        return false;
    }
    // An existing attribute is reused and changed in place, so setting a name twice does not
    // produce a duplicate, which XML forbids.
    pugi::xml_attribute a = m_current.attribute(name);
    if (!a) {
        a = m_current.append_attribute(name);
    }
    return a && a.set_value(value != nullptr ? value : "");
}

bool CMarkup::SetAttribute(const char* name, int value) {
    return SetAttribute(name, FormattedNumber(static_cast<int32_t>(value)).c_str());
}

std::string CMarkup::GetAttribute(const char* name) const {
    if (!m_current || name == nullptr) {
        return {};
    }
    // pugixml answers an empty text for an absent attribute, so the caller cannot tell absent from
    // empty.
    return m_current.attribute(name).value();
}

void CMarkup::FormatDocText(std::string& out) const {
    out.clear();
    Serialize(out, true, MarkupEncoding::Utf8);
}

// Appends to out and does not clear it; WriteFormatted relies on this to have the header stand
// before the document.
void CMarkup::Serialize(std::string& out, bool indent, MarkupEncoding encoding) const {
    Writer writer(out, indent, encoding);
    writer.Document(m_doc);
}

bool CMarkup::LoadBytes(const char* path, int skip) {
    std::string bytes;
    // If the file cannot be read, the present document and cursor stay as they are. Once Parse is
    // reached they are replaced, even when it fails.
    if (path == nullptr || !platform::ReadWholeFile(path, bytes)) {
        return false;
    }
    // The leading bytes stay when the second byte is "m" or "k", so a file that begins with "<m"
    // is not cut. The minimum lets a file shorter than skip end up empty.
    if (skip > 0 && !(bytes.size() >= 2 && (bytes[1] == 'm' || bytes[1] == 'k'))) {
        bytes.erase(0, std::min(bytes.size(), static_cast<std::size_t>(skip)));
    }
    // Searched after the skip, so a zero byte among the skipped ones does not cut the text.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        bytes.resize(zero);
    }
    base::DecodeDocumentBytes(bytes);
    const bool ok = Parse(std::move(bytes));
    // At the root's content when there is a root; an empty document stays at the top.
    (void)FindElement(nullptr);
    // After a load the getters can read the root's children at once, whereas after SetDocText the
    // cursor is still above the root. With no element found this call changes nothing.
    EnterElement();
    return ok;
}

bool CMarkup::LoadFile(const char* path) {
    return LoadBytes(path, 0);
}

bool CMarkup::LoadFileSkipping(const char* path, int skip) {
    return LoadBytes(path, skip);
}

bool CMarkup::WriteFormatted(const char* path, const std::string* header) const {
    if (path == nullptr || *path == '\0') {
        return false;
    }
    MarkupEncoding encoding = DocumentEncoding(m_doc);
    // The document's own declaration takes precedence; the header's encoding counts only when the
    // document has none.
    if (header != nullptr && !HasDeclaration(m_doc)) {
        encoding = base::DeclaredEncoding(*header);
    }
    std::string bytes;
    if (header != nullptr) {
        // Encoded like the body, so the file does not mix two encodings.
        base::AppendEncoded(bytes, WithCrLf(*header), encoding, false);
    }
    Serialize(bytes, true, encoding);
    return platform::WriteFileAtomic(path, bytes);
}

bool CMarkup::SaveFile(const char* path) const {
    return WriteFormatted(path, nullptr);
}

bool CMarkup::SaveFileWithHeader(const char* path, const std::string& header) const {
    return WriteFormatted(path, &header);
}

bool CMarkup::WriteDocFile(const char* path) const {
    return WriteFormatted(path, nullptr);
}

// Collects the direct text and CDATA children, passing over comments: "12<!--x-->3" gives "123".
// The cursor stays on the element found, so repeated calls with one name step through a list of
// equal elements. When nothing is found, text and cursor are unchanged.
bool CMarkup::FindChildText(const char* name, std::string& text) {
    if (!FindElement(name)) {
        return false;
    }
    text.clear();
    for (pugi::xml_node c = m_current.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            text.clear(); // an element with child elements has no text of its own
            return true;
        }
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            text += c.value();
        }
    }
    return true;
}

// --- typed accessors --------------------------------------------------------------------

namespace {

// The stored files hold 32-bit numbers: every integer type is read and written as a signed or
// unsigned 32-bit value (narrower types keep the low bits), floating types as a double.
template <typename T>
using MarkupWire = std::conditional_t<std::is_floating_point_v<T>, double,
                                      std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>>;

// The type of v selects the overload, so GetNumber needs no branch of its own for signed, unsigned
// and floating values.
bool ScanWire(const std::string& text, int32_t& v) {
    return platform::ScanInt(text, v);
}
bool ScanWire(const std::string& text, uint32_t& v) {
    return platform::ScanUnsigned(text, v);
}
bool ScanWire(const std::string& text, double& v) {
    return platform::ScanDouble(text, v);
}

} // namespace

template <typename T> void CMarkup::GetNumber(T& out, const char* name, T def) {
    std::string text;
    MarkupWire<T> v{};
    // A missing element and an unreadable text both give def. Narrowing happens after the scan:
    // 300 read for a uint8_t becomes 44.
    out = FindChildText(name, text) && ScanWire(text, v) ? static_cast<T>(v) : def;
}

template <typename T>
void CMarkup::GetNumberClamped(T& out, const char* name, T def, T min, T max) {
    // The default is clamped as well: def 0 with min 1 gives 1. Because narrowing comes first, 300
    // in a uint8_t limited to 0 to 100 gives 44, not 100.
    GetNumber(out, name, def);
    Clamp(out, min, max);
}

template <typename T> bool CMarkup::SetNumber(const char* name, T value) {
    // The cast picks the matching FormattedNumber constructor, and AddElement makes a new element
    // even if one of that name exists.
    return AddElement(name, FormattedNumber(static_cast<MarkupWire<T>>(value)).c_str());
}

// This and the following numeric overloads only fix the type T; the behaviour lies in GetNumber,
// GetNumberClamped and SetNumber.
void CMarkup::GetChildValue(int& out, const char* name, int def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(int& out, const char* name, int def, int min, int max) {
    GetNumberClamped(out, name, def, min, max);
}

bool CMarkup::SetChildValue(const char* name, int value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(long& out, const char* name, long def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(long& out, const char* name, long def, long min, long max) {
    GetNumberClamped(out, name, def, min, max);
}

// Where long has 64 bits only the low 32 are written: 4294967301 is stored as 5.
bool CMarkup::SetChildValue(const char* name, long value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(unsigned int& out, const char* name, unsigned int def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(unsigned int& out, const char* name, unsigned int def,
                                   unsigned int min, unsigned int max) {
    GetNumberClamped(out, name, def, min, max);
}

bool CMarkup::SetChildValue(const char* name, unsigned int value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(unsigned long& out, const char* name, unsigned long def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(unsigned long& out, const char* name, unsigned long def,
                                   unsigned long min, unsigned long max) {
    GetNumberClamped(out, name, def, min, max);
}

bool CMarkup::SetChildValue(const char* name, unsigned long value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(uint16_t& out, const char* name, uint16_t def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(uint16_t& out, const char* name, uint16_t def, uint16_t min,
                                   uint16_t max) {
    GetNumberClamped(out, name, def, min, max);
}

bool CMarkup::SetChildValue(const char* name, uint16_t value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(uint8_t& out, const char* name, uint8_t def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(uint8_t& out, const char* name, uint8_t def, uint8_t min,
                                   uint8_t max) {
    GetNumberClamped(out, name, def, min, max);
}

// Widened to 32 bits before formatting, so 65 is written as "65" and not as the letter "A".
bool CMarkup::SetChildValue(const char* name, uint8_t value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(float& out, const char* name, float def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(float& out, const char* name, float def, float min, float max) {
    GetNumberClamped(out, name, def, min, max);
}

// Six decimals are written, so 0.0000001 is stored as "0.000000" and reads back as 0.
bool CMarkup::SetChildValue(const char* name, float value) {
    return SetNumber(name, value);
}

void CMarkup::GetChildValue(double& out, const char* name, double def) {
    GetNumber(out, name, def);
}

void CMarkup::GetChildValueClamped(double& out, const char* name, double def, double min,
                                   double max) {
    GetNumberClamped(out, name, def, min, max);
}

bool CMarkup::SetChildValue(const char* name, double value) {
    return SetNumber(name, value);
}

// The default and the result are both reduced to 0 or 1, so a stored "5" reads as 1.
void CMarkup::GetChildValue(MarkupBool32Out out, const char* name, int32_t def) {
    int32_t v = def != 0 ? 1 : 0;
    std::string text;
    if (FindChildText(name, text)) {
        (void)platform::ScanInt(text, v); // an unreadable text leaves the default
    }
    out.value = v != 0 ? 1 : 0;
}

bool CMarkup::SetChildValue(const char* name, MarkupBool32 value) {
    return AddElement(name, value.value != 0 ? "1" : "0");
}

void CMarkup::GetChildValue(bool& out, const char* name, bool def) {
    int32_t v = def ? 1 : 0;
    std::string text;
    if (FindChildText(name, text)) {
        (void)platform::ScanInt(text, v); // an unreadable text leaves the default
    }
    // Any number other than zero counts as true, also a negative one.
    out = v != 0;
}

bool CMarkup::SetChildValue(const char* name, bool value) {
    return AddElement(name, value ? "1" : "0");
}

void CMarkup::GetChildValue(MarkupUInt32Out out, const char* name, uint32_t def) {
    std::string text;
    uint32_t v = 0;
    out.value = FindChildText(name, text) && platform::ScanUnsigned(text, v) ? v : def;
}

bool CMarkup::SetChildValue(const char* name, MarkupUInt32 value) {
    return AddElement(name, FormattedNumber(value.value).c_str());
}

// Reads at most the eight digits that the matching setter writes, for example "000000FF" for 255.
void CMarkup::GetChildValue(MarkupHexOut out, const char* name, uint32_t def) {
    std::string text;
    uint32_t v = 0;
    out.value = FindChildText(name, text) && ScanHex8(text, v) ? v : def;
}

bool CMarkup::SetChildValue(const char* name, MarkupHex value) {
    return AddElement(name, FormattedNumber::Hex(value.value).c_str());
}

void CMarkup::GetChildValue(unsigned char* out, int size, const char* name, const char* def) {
    GetChildValue(reinterpret_cast<char*>(out), size, name, def);
}

void CMarkup::GetChildValue(std::string& out, const char* name, const char* def) {
    std::string text;
    // An empty text counts as missing, so an empty string stored with SetChildValue reads back as
    // the default. An element with child elements gives the default too.
    if (FindChildText(name, text) && !text.empty()) {
        out = std::move(text);
    } else {
        out = def != nullptr ? def : "";
    }
}

bool CMarkup::SetChildValue(const char* name, const char* text) {
    return AddElement(name, text);
}

// size is the whole buffer including the terminating zero, and the default is cut to fit in the
// same way as a stored text.
void CMarkup::GetChildValue(char* out, int size, const char* name, const char* def) {
    std::string text;
    if (FindChildText(name, text) && !text.empty()) {
        CopyToBuffer(out, size, text);
    } else {
        CopyToBuffer(out, size, def != nullptr ? def : "");
    }
}

bool CMarkup::SetChildValue(const char* name, const std::string& text) {
    // Passed as a C string, so the text ends at its first zero byte.
    return AddElement(name, text.c_str());
}

void CMarkup::GetChildValue(double& out1, double& out2, double& out3, const char* name,
                            double def) {
    std::string text;
    // A missing element leaves the three outputs unchanged; def applies only when the element
    // exists but its first number cannot be read.
    if (!FindChildText(name, text)) {
        return;
    }
    double* outs[3] = {&out1, &out2, &out3};
    std::string_view rest = text;
    int read = 0;
    // used tells how far the scan went, and the next round expects a comma exactly there. "1.5,2"
    // sets out1 to 1.5 and out2 to 2, then stops at the end of the text and leaves out3 as it was.
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (rest.empty() || rest.front() != ',') {
                break;
            }
            rest.remove_prefix(1);
        }
        double v = 0;
        std::size_t used = 0;
        if (!platform::ScanDouble(rest, v, &used)) {
            break;
        }
        *outs[k] = v;
        ++read;
        rest.remove_prefix(used);
    }
    if (read == 0) {
        out1 = out2 = out3 = def;
    }
}

bool CMarkup::SetChildValue(const char* name, double v1, double v2, double v3) {
    // The temporary lives until the call returns, so its text is valid while AddElement copies it.
    return AddElement(name, FormattedNumber(v1, v2, v3).c_str());
}

// --- factories --------------------------------------------------------------------------

IMarkup* CreateMarkup() {
    // A failed allocation of the object gives null. The caller owns the result and ends it with
    // DeleteMarkup.
    return new (std::nothrow) CMarkup();
}

IMarkup* CreateMarkupFromText(const char* text) {
    try {
        // The unique_ptr frees the object if SetDocText runs out of memory; release then hands
        // ownership to the caller. Malformed text still yields an object, with an empty document.
        auto markup = std::make_unique<CMarkup>();
        (void)markup->SetDocText(text); // a declaration alone answers false and is kept
        return markup.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DeleteMarkup(IMarkup* markup) {
    // Deleting a null pointer does nothing, so the null results of the factories may be passed in.
    delete markup;
}
