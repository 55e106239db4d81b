/*
 * Keeps an XML document as a tree and lets callers read, edit and save it through a movable
 * position instead of node objects. Text or file bytes are parsed into m_doc. m_parent and
 * m_current then mark the place that navigation, attribute and child calls share, so the result of
 * a call depends on the calls before it. The typed child accessors rest on a few private helpers,
 * and output goes back to text through Serialize.
 */
#pragma once
// The XML document behind IMarkup: a pugixml tree (parser) with a position and a serializer of
// our own that writes every element on its own line.

#include "base/IMarkup.h"
#include "base/MarkupEncoding.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

class CMarkup final : public IMarkup {
public:
    CMarkup();
    ~CMarkup() override;
    // m_parent and m_current are handles into this object's own m_doc, and the tree points into
    // its own m_buffer. A memberwise copy would refer to the other object's storage, so copying is
    // ruled out.
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    [[nodiscard]] std::string GetDocText() const override;
    [[nodiscard]] bool SetDocText(const char* text) override;
    [[nodiscard]] bool FindElement(const char* name) override;
    bool AddElement(const char* name, const char* text) override;
    bool EnterElement() override;
    bool LeaveElement() override;
    void ResetPosition() override;
    bool SetAttribute(const char* name, const char* value) override;
    void FormatDocText(std::string& out) const override;
    [[nodiscard]] bool LoadFile(const char* path) override;
    [[nodiscard]] bool LoadFileSkipping(const char* path, int skip) override;
    [[nodiscard]] bool SaveFile(const char* path) const override;
    [[nodiscard]] bool SaveFileWithHeader(const char* path,
                                          const std::string& header) const override;

    // The child getters are not const, unlike GetAttribute and GetNextElementName, so a const
    // CMarkup cannot call them. An out argument binds by reference and must have exactly the
    // overload's type; a short or a long long variable matches none of them.
    void GetChildValueClamped(int& out, const char* name, int def, int min, int max) override;
    void GetChildValue(int& out, const char* name, int def) override;
    bool SetChildValue(const char* name, int value) override;
    void GetChildValueClamped(long& out, const char* name, long def, long min, long max) override;
    void GetChildValue(long& out, const char* name, long def) override;
    // int and long are distinct types even where both have 32 bits, so each needs its own
    // overload. A long long value matches none exactly, and the call is ambiguous until the caller
    // casts it.
    bool SetChildValue(const char* name, long value) override;
    void GetChildValueClamped(unsigned int& out, const char* name, unsigned int def,
                              unsigned int min, unsigned int max) override;
    void GetChildValue(unsigned int& out, const char* name, unsigned int def) override;
    bool SetChildValue(const char* name, unsigned int value) override;
    void GetChildValueClamped(unsigned long& out, const char* name, unsigned long def,
                              unsigned long min, unsigned long max) override;
    void GetChildValue(unsigned long& out, const char* name, unsigned long def) override;
    bool SetChildValue(const char* name, unsigned long value) override;
    void GetChildValueClamped(uint16_t& out, const char* name, uint16_t def, uint16_t min,
                              uint16_t max) override;
    void GetChildValue(uint16_t& out, const char* name, uint16_t def) override;
    bool SetChildValue(const char* name, uint16_t value) override;
    void GetChildValueClamped(uint8_t& out, const char* name, uint8_t def, uint8_t min,
                              uint8_t max) override;
    void GetChildValue(uint8_t& out, const char* name, uint8_t def) override;
    // Arithmetic on uint8_t or uint16_t operands yields int, so passing a sum of two uint8_t
    // values picks the int overload unless the result is cast back.
    bool SetChildValue(const char* name, uint8_t value) override;
    void GetChildValueClamped(float& out, const char* name, float def, float min,
                              float max) override;
    void GetChildValue(float& out, const char* name, float def) override;
    bool SetChildValue(const char* name, float value) override;
    void GetChildValueClamped(double& out, const char* name, double def, double min,
                              double max) override;
    void GetChildValue(double& out, const char* name, double def) override;
    bool SetChildValue(const char* name, double value) override;
    // A plain int32_t is normally the same type as int, so this form needs a wrapper type to be an
    // overload of its own. The same holds for the uint32_t and hex forms below, which otherwise
    // could not be told apart from each other either.
    void GetChildValue(MarkupBool32Out out, const char* name, int32_t def) override;
    bool SetChildValue(const char* name, MarkupBool32 value) override;
    void GetChildValue(bool& out, const char* name, bool def) override;
    bool SetChildValue(const char* name, bool value) override;
    void GetChildValue(MarkupUInt32Out out, const char* name, uint32_t def) override;
    bool SetChildValue(const char* name, MarkupUInt32 value) override;
    void GetChildValue(MarkupHexOut out, const char* name, uint32_t def) override;
    bool SetChildValue(const char* name, MarkupHex value) override;
    void GetChildValue(unsigned char* out, int size, const char* name, const char* def) override;
    void GetChildValue(std::string& out, const char* name, const char* def) override;
    // Needed beside the std::string overload: without it a string literal would convert to bool,
    // because a built-in conversion is preferred to constructing a std::string.
    bool SetChildValue(const char* name, const char* text) override;
    void GetChildValue(char* out, int size, const char* name, const char* def) override;
    bool SetChildValue(const char* name, const std::string& text) override;
    void GetChildValue(double& out1, double& out2, double& out3, const char* name,
                       double def) override;
    bool SetChildValue(const char* name, double v1, double v2, double v3) override;

    [[nodiscard]] std::string GetAttribute(const char* name) const override;
    // A literal 0 as the value picks this overload, since int is an exact match and a null pointer
    // needs a conversion.
    bool SetAttribute(const char* name, int value) override;
    [[nodiscard]] bool WriteDocFile(const char* path) const override;
    // Being const, it cannot reassign m_current, so asking for the name does not move the
    // position.
    [[nodiscard]] std::string GetNextElementName() const override;

private:
    // Parses UTF-8 text into the tree; the answer of SetDocText.
    [[nodiscard]] bool Parse(std::string&& text);
    // Finds the child element and gives its text; false when absent.
    [[nodiscard]] bool FindChildText(const char* name, std::string& text);
    // The one form of the numeric child accessors (defined and instantiated in CMarkup.cpp).
    template <typename T> void GetNumber(T& out, const char* name, T def);
    // T is deduced from out, def, min and max together, so all four must have one type. A uint8_t
    // out with plain int literals would not compile; the public overloads fix the types first.
    template <typename T> void GetNumberClamped(T& out, const char* name, T def, T min, T max);
    template <typename T> bool SetNumber(const char* name, T value);
    // The document as text: indented (FormatDocText) or not, in memory (UTF-8) or in the
    // declared encoding for a file.
    void Serialize(std::string& out, bool indent, base::MarkupEncoding encoding) const;
    [[nodiscard]] bool WriteFormatted(const char* path, const std::string* header) const;
    [[nodiscard]] bool LoadBytes(const char* path, int skip);

    // The text must be in its final place before it is parsed and stay unchanged while the tree
    // lives. Moving a short std::string can copy its characters to new storage, which would leave
    // the tree pointing at the old ones. Declared before m_doc, it is also destroyed after it.
    std::string m_buffer; // the parsed text, which the tree points into
    pugi::xml_document m_doc;
    // Both handles own nothing. Resetting or reloading m_doc destroys the nodes they refer to, so
    // they have to be set again whenever the tree is replaced.
    pugi::xml_node m_parent;  // the document node at the top level
    pugi::xml_node m_current; // none right after loading, entering or resetting
};
