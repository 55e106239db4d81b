#pragma once
// The XML document interface of the program: load and save a document, move through its
// elements and read and write typed element values. Documents are made by CreateMarkup or
// CreateMarkupFromText and owned by the caller (delete, or DeleteMarkup).

#include <cstdint>
#include <string>

// The hexadecimal, 32-bit boolean and third unsigned accessors share their C types with the
// plain integer ones; these small tags select them:
//   xml->SetChildValue("COLOR", MarkupHex{color});
//   xml->GetChildValue(MarkupHexOut{color}, "COLOR", 0x00FF0000);
struct MarkupHex {
    uint32_t value;
};
struct MarkupHexOut {
    uint32_t& value;
};
struct MarkupBool32 {
    int32_t value;
};
struct MarkupBool32Out {
    int32_t& value;
};
struct MarkupUInt32 {
    uint32_t value;
};
struct MarkupUInt32Out {
    uint32_t& value;
};

// Position: a current parent element (none at the top level) and a current element (none
// right after loading, entering or resetting). Every read and write works on the children of
// the current parent. FindElement searches forward only, so values are read in the order in
// which they were written.
//
// Value formats: integers and booleans "%d", unsigned values "%u" (16- and 8-bit values keep
// the low bits of what was read), reals "%f" / "%lf", colours and masks "%08X", three reals
// "%lf,%lf,%lf"; numbers never depend on the user's locale. A missing element or an
// unreadable text gives the default. `long` and `unsigned long` hold 32-bit values.
//
// Text in memory is UTF-8. A document declared ISO-8859-1 or Windows-1252 is written back in
// that encoding (characters it cannot hold as numeric character references); no declaration
// means UTF-8. Files are written with CR LF line ends, atomically. No DTD is processed and no
// external entity is loaded.
class IMarkup {
public:
    virtual ~IMarkup() = default;

    // The document as text, each element on its own line (CR LF), without indentation.
    [[nodiscard]] virtual std::string GetDocText() const = 0;
    // Replaces the document by the parsed text and resets the position. False for an empty
    // text or a text without an element; a text that is not well-formed leaves an empty
    // document, a prolog without an element (an XML declaration) is kept.
    [[nodiscard]] virtual bool SetDocText(const char* text) = 0;
    // Next element of the name (any element for none) after the current one, or from the
    // first child when there is no current element. On failure the position stays.
    [[nodiscard]] virtual bool FindElement(const char* name) = 0;
    // Inserts <name>text</name> (text none or empty: <name/>) after the current element, or at
    // the end of the level when there is none, and makes it current. False for a name that is
    // not an XML name.
    virtual bool AddElement(const char* name, const char* text) = 0;
    virtual bool EnterElement() = 0;
    virtual bool LeaveElement() = 0;
    virtual void ResetPosition() = 0;
    // Sets an attribute of the current element; false without one or for a bad name.
    virtual bool SetAttribute(const char* name, const char* value) = 0;
    // The document with every start and end tag indented by one tab per enclosing element;
    // the declaration and the root stay at the margin.
    virtual void FormatDocText(std::string& out) const = 0;
    // Reads the file (up to its first zero byte), parses it and enters the root element.
    // A file that cannot be read leaves the document as it was; the answer tells whether the
    // file was read and parsed (the program's callers look with FindElement instead).
    [[nodiscard]] virtual bool LoadFile(const char* path) = 0;
    // As LoadFile, but unless the file's second character is 'm' or 'k' its first `skip`
    // bytes are left out before parsing.
    [[nodiscard]] virtual bool LoadFileSkipping(const char* path, int skip) = 0;
    // Writes the formatted document atomically; false leaves an existing file untouched.
    [[nodiscard]] virtual bool SaveFile(const char* path) const = 0;
    // As SaveFile with `header` written before the formatted text.
    [[nodiscard]] virtual bool SaveFileWithHeader(const char* path,
                                                  const std::string& header) const = 0;

    virtual void GetChildValueClamped(int& out, const char* name, int def, int min, int max) = 0;
    virtual void GetChildValue(int& out, const char* name, int def) = 0;
    virtual bool SetChildValue(const char* name, int value) = 0;
    virtual void GetChildValueClamped(long& out, const char* name, long def, long min,
                                      long max) = 0;
    virtual void GetChildValue(long& out, const char* name, long def) = 0;
    virtual bool SetChildValue(const char* name, long value) = 0;
    virtual void GetChildValueClamped(unsigned int& out, const char* name, unsigned int def,
                                      unsigned int min, unsigned int max) = 0;
    virtual void GetChildValue(unsigned int& out, const char* name, unsigned int def) = 0;
    virtual bool SetChildValue(const char* name, unsigned int value) = 0;
    virtual void GetChildValueClamped(unsigned long& out, const char* name, unsigned long def,
                                      unsigned long min, unsigned long max) = 0;
    virtual void GetChildValue(unsigned long& out, const char* name, unsigned long def) = 0;
    virtual bool SetChildValue(const char* name, unsigned long value) = 0;
    virtual void GetChildValueClamped(uint16_t& out, const char* name, uint16_t def, uint16_t min,
                                      uint16_t max) = 0;
    virtual void GetChildValue(uint16_t& out, const char* name, uint16_t def) = 0;
    virtual bool SetChildValue(const char* name, uint16_t value) = 0;
    virtual void GetChildValueClamped(uint8_t& out, const char* name, uint8_t def, uint8_t min,
                                      uint8_t max) = 0;
    virtual void GetChildValue(uint8_t& out, const char* name, uint8_t def) = 0;
    virtual bool SetChildValue(const char* name, uint8_t value) = 0;
    virtual void GetChildValueClamped(float& out, const char* name, float def, float min,
                                      float max) = 0;
    virtual void GetChildValue(float& out, const char* name, float def) = 0;
    virtual bool SetChildValue(const char* name, float value) = 0;
    virtual void GetChildValueClamped(double& out, const char* name, double def, double min,
                                      double max) = 0;
    virtual void GetChildValue(double& out, const char* name, double def) = 0;
    virtual bool SetChildValue(const char* name, double value) = 0;
    // 32-bit boolean: out is 0 or 1; the setter writes 1 for any non-zero value.
    virtual void GetChildValue(MarkupBool32Out out, const char* name, int32_t def) = 0;
    virtual bool SetChildValue(const char* name, MarkupBool32 value) = 0;
    virtual void GetChildValue(bool& out, const char* name, bool def) = 0;
    virtual bool SetChildValue(const char* name, bool value) = 0;
    virtual void GetChildValue(MarkupUInt32Out out, const char* name, uint32_t def) = 0;
    virtual bool SetChildValue(const char* name, MarkupUInt32 value) = 0;
    virtual void GetChildValue(MarkupHexOut out, const char* name, uint32_t def) = 0;
    virtual bool SetChildValue(const char* name, MarkupHex value) = 0;
    // Text into a buffer of `size` bytes, always ending with a zero byte inside it: a longer
    // text is cut (never inside a UTF-8 character). The default when the element is absent or
    // empty.
    virtual void GetChildValue(unsigned char* out, int size, const char* name, const char* def) = 0;
    // The element's text; the default when the element is absent or its text is empty.
    virtual void GetChildValue(std::string& out, const char* name, const char* def) = 0;
    virtual bool SetChildValue(const char* name, const char* text) = 0;
    virtual void GetChildValue(char* out, int size, const char* name, const char* def) = 0;
    virtual bool SetChildValue(const char* name, const std::string& text) = 0;
    // "%lf,%lf,%lf": the fields read are stored; none read gives `def` to all three; a missing
    // element leaves the three outputs unchanged.
    virtual void GetChildValue(double& out1, double& out2, double& out3, const char* name,
                               double def) = 0;
    virtual bool SetChildValue(const char* name, double v1, double v2, double v3) = 0;

    // An attribute of the current element; empty when absent or without a current element.
    [[nodiscard]] virtual std::string GetAttribute(const char* name) const = 0;
    // The attribute as "%d".
    virtual bool SetAttribute(const char* name, int value) = 0;
    // Writes the formatted document, as SaveFile.
    [[nodiscard]] virtual bool WriteDocFile(const char* path) const = 0;
    // The name of the element FindElement(nullptr) would find next, without moving; empty when
    // there is none. Lets a reader carry elements it does not know through unchanged.
    [[nodiscard]] virtual std::string GetNextElementName() const = 0;
};

// A new empty document; none when memory is exhausted.
IMarkup* CreateMarkup();
// A new document whose text is set as SetDocText does (a declaration alone is kept); none when
// memory is exhausted.
IMarkup* CreateMarkupFromText(const char* text);
// Frees a document made by either factory (none is accepted).
void DeleteMarkup(IMarkup* markup);
