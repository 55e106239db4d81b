// Font objects from LOGFONT descriptions, with the framework's point-size conversion.

#include "platform/gdi/CFont.h"

#include "platform/gdi/CDC.h"

#include <cmath>

bool CFont::CreateFontIndirect(const LOGFONT* logFont) {
    if (logFont == nullptr || m_data) {
        return false;
    }
    auto data = std::make_shared<LOGFONT>(*logFont);
    data->lfFaceName = CutFaceName(data->lfFaceName);
    m_data = std::move(data);
    return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                       std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                       std::uint8_t quality, std::uint8_t pitchAndFamily,
                       std::string_view faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = std::string(faceName);
    return CreateFontIndirect(&lf);
}

bool CFont::CreatePointFont(int pointSize, std::string_view faceName, CDC* dc) {
    LOGFONT lf;
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = std::string(faceName);
    return CreatePointFontIndirect(&lf, dc);
}

bool CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
    if (logFont == nullptr) {
        return false;
    }
    LOGFONT lf = *logFont;
    // Tenths of a point to device pixels, then to the context's logical units.
    const int dpiY =
        dc != nullptr && dc->GetSafeHdc() != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    const int pixels = static_cast<int>(std::lround(lf.lfHeight * dpiY / 720.0));
    CPoint pt(0, pixels);
    CPoint origin(0, 0);
    if (dc != nullptr && dc->GetSafeHdc() != nullptr) {
        dc->DPtoLP(&pt);
        dc->DPtoLP(&origin);
    }
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&lf);
}

bool CFont::GetLogFont(LOGFONT* logFont) const {
    if (!m_data || logFont == nullptr) {
        return false;
    }
    *logFont = *m_data;
    return true;
}

bool CFont::DeleteObject() {
    const bool had = m_data != nullptr;
    m_data.reset();
    return had;
}
