#pragma once
// A font made from a LOGFONT description. The face names of the old dialog fonts map to the
// desktop's sans font; any other face (Arial, ...) is resolved by fontconfig, which also supplies
// fallback glyphs. The character set is kept as given (128 marks Shift-JIS fonts).

#include "platform/gdi/CGdiObject.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <string_view>

class CDC;

class CFont : public CGdiObject {
public:
    CFont() = default;
    // Shares data that another object (or a context) holds.
    explicit CFont(std::shared_ptr<const LOGFONT> data) : m_data(std::move(data)) {}

    bool CreateFontIndirect(const LOGFONT* logFont);
    bool CreateFont(int height, int width, int escapement, int orientation, int weight,
                    std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                    std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                    std::uint8_t quality, std::uint8_t pitchAndFamily, std::string_view faceName);
    // pointSize in tenths of a point; the height is converted with the context's vertical
    // resolution (96 dpi without a context).
    bool CreatePointFont(int pointSize, std::string_view faceName, CDC* dc = nullptr);
    bool CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    bool GetLogFont(LOGFONT* logFont) const;

    Kind GetKind() const override { return Kind::Font; }
    const void* GetSafeHandle() const override { return m_data.get(); }
    bool DeleteObject() override;

    const std::shared_ptr<const LOGFONT>& Data() const { return m_data; }

private:
    std::shared_ptr<const LOGFONT> m_data;
};
