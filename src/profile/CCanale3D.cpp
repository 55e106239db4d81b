#include "profile/CCanale3D.h"

#include "base/IMarkup.h"
#include "platform/NumberText.h"
#include "profile/ProfileFloat.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <cmath>

namespace k = profile::keys::canale3d;

namespace {

// Legend precision kept printable: the decimals come from files and settings.
constexpr int kMaxLegendDecimals = 20;

std::uint8_t ComponentByte(double unit) {
    return static_cast<std::uint8_t>(std::clamp(unit, 0.0, 1.0) * 255.0);
}

SColourBytes FromColour(COLORREF colour) {
    return SColourBytes{static_cast<std::uint8_t>(GetRValue(colour)),
                        static_cast<std::uint8_t>(GetGValue(colour)),
                        static_cast<std::uint8_t>(GetBValue(colour)), 0};
}

} // namespace

ICanale3D::~ICanale3D() = default;

CCanale3D::CCanale3D(float minimum, float maximum, int decimals)
    : m_min(minimum), m_max(maximum), m_decimals(decimals), m_bandMin(minimum), m_bandMax(maximum),
      m_bandWidth((maximum - minimum) * 0.25f) {
    ComputeBands(true);
    MakeContinuousLegends();
    RecolourBands();
}

int CCanale3D::Slot(int band) {
    const int r = band % kBands;
    return r < 0 ? r + kBands : r;
}

SColourBytes CCanale3D::Hue(float value, float low, float high) {
    double hue = 240.0;
    if (std::isnan(value) || value < low) {
        hue = 240.0;
    } else if (value >= high) {
        hue = 0.0;
    } else {
        // low <= value < high, so high - low is positive.
        hue =
            240.0 - (static_cast<double>(value) - low) * 240.0 / (static_cast<double>(high) - low);
        if (!std::isfinite(hue)) {
            hue = 240.0;
        }
        hue = std::clamp(hue, 0.0, 240.0);
    }
    const double h = hue / 60.0;
    const int sector = std::min(static_cast<int>(std::floor(h)), 5);
    const double f = h - sector;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    switch (sector) {
    case 0:
        r = 1;
        g = f;
        b = 0;
        break;
    case 1:
        r = 1 - f;
        g = 1;
        b = 0;
        break;
    case 2:
        r = 0;
        g = 1;
        b = f;
        break;
    case 3:
        r = 0;
        g = 1 - f;
        b = 1;
        break;
    case 4:
        r = f;
        g = 0;
        b = 1;
        break;
    default:
        r = 1;
        g = 0;
        b = 1 - f;
        break;
    }
    return SColourBytes{ComponentByte(r), ComponentByte(g), ComponentByte(b), 255};
}

float CCanale3D::SetMin(float value) {
    m_min = value;
    MakeContinuousLegends();
    return value;
}

float CCanale3D::SetMax(float value) {
    m_max = value;
    MakeContinuousLegends();
    return value;
}

int CCanale3D::SetDecimals(int decimals) {
    m_decimals = decimals;
    ComputeBands(true);
    MakeContinuousLegends();
    return decimals;
}

int CCanale3D::GetBandCount() const {
    return m_continuous ? kBands : m_bandCount;
}

int CCanale3D::SetBandCount(int count) {
    if (m_continuous) {
        return kBands;
    }
    m_bandCount = std::clamp(count, 3, kBands);
    ComputeBands(true);
    return m_bandCount;
}

float CCanale3D::SetBandMin(float value) {
    m_bandMin = value;
    if (m_bandMode == 0) {
        m_bandMax = m_bandMin + static_cast<float>(m_bandCount) * m_bandWidth;
    }
    ComputeBands(true);
    return value;
}

float CCanale3D::SetBandMax(float value) {
    m_bandMax = value;
    if (m_bandMode == 1) {
        m_bandWidth = (m_bandMax - m_bandMin) / static_cast<float>(m_bandCount);
    }
    ComputeBands(true);
    return value;
}

float CCanale3D::SetBandWidth(float value) {
    m_bandWidth = value;
    if (m_bandMode == 0) {
        m_bandMax = m_bandWidth * static_cast<float>(m_bandCount) + m_bandMin;
    }
    ComputeBands(true);
    return value;
}

void CCanale3D::SetUseLower(bool flag) {
    m_useLower = flag;
    ComputeBands(true);
}

void CCanale3D::SetUseGreater(bool flag) {
    m_useGreater = flag;
    ComputeBands(true);
}

SColourBytes CCanale3D::HueColour(float value, float low, float high) const {
    return Hue(value, low, high);
}

SColourBytes CCanale3D::BandHueColour(float value) const {
    return Hue(value, m_bandMin, m_bandMax);
}

int CCanale3D::FindBand(float value) const {
    const int n = std::clamp(m_bandCount, 3, kBands);
    if (m_useLower && value < m_bands[0].m_low) {
        return 0;
    }
    if (m_useGreater && value >= m_bands[static_cast<std::size_t>(n - 1)].m_high) {
        return n - 1;
    }
    for (int i = 0; i < n; ++i) {
        const SBand& b = m_bands[static_cast<std::size_t>(i)];
        if (b.m_low <= value && value < b.m_high) {
            return i;
        }
    }
    return -1;
}

SColourBytes CCanale3D::GetColourBytes(float value) const {
    if (m_continuous) {
        return Hue(value, m_min, m_max);
    }
    const int band = FindBand(value);
    return band < 0 ? SColourBytes{} : m_bands[static_cast<std::size_t>(band)].m_bytes;
}

COLORREF CCanale3D::GetColourAt(float value) const {
    const SColourBytes c = GetColourBytes(value);
    return RGB(c.m_red, c.m_green, c.m_blue);
}

bool CCanale3D::IsValueDrawn(float value) const {
    if (m_continuous) {
        return true;
    }
    const int band = FindBand(value);
    return band >= 0 && m_bands[static_cast<std::size_t>(band)].m_used;
}

bool CCanale3D::GetDrawnColourBytes(float value, SColourBytes& bytes) const {
    if (m_continuous) {
        bytes = Hue(value, m_min, m_max);
        return true;
    }
    const int band = FindBand(value);
    if (band < 0 || !m_bands[static_cast<std::size_t>(band)].m_used) {
        return false;
    }
    bytes = m_bands[static_cast<std::size_t>(band)].m_bytes;
    return true;
}

const std::string& CCanale3D::GetBandLabel(int band) const {
    if (m_legendsDirty) {
        MakeLegends();
    }
    const SBand& b = m_bands[Slot(band)];
    return m_continuous ? b.m_continuousLegend : b.m_legend;
}

COLORREF CCanale3D::SetBandColour(int band, COLORREF colour) {
    SBand& b = m_bands[Slot(band)];
    b.m_colour = colour;
    b.m_bytes = FromColour(colour);
    return colour;
}

void CCanale3D::SetBandColourBytes(int band, std::uint32_t value) {
    SBand& b = m_bands[Slot(band)];
    b.m_bytes = FromColour(value);
}

bool CCanale3D::IsBandUsed(int band) const {
    return m_continuous || m_bands[Slot(band)].m_used;
}

bool CCanale3D::SetBandUsed(int band, bool used) {
    if (m_continuous) {
        return true;
    }
    m_bands[Slot(band)].m_used = used;
    return used;
}

void CCanale3D::RecolourBands() {
    const int n = std::clamp(m_bandCount, 3, kBands);
    for (int i = 0; i < n; ++i) {
        SBand& b = m_bands[static_cast<std::size_t>(i)];
        b.m_bytes = BandHueColour((b.m_low + b.m_high) / 2.0f);
        b.m_colour = RGB(b.m_bytes.m_red, b.m_bytes.m_green, b.m_bytes.m_blue);
    }
}

std::string CCanale3D::Number(float value) const {
    const int decimals = std::clamp(m_decimals, 0, kMaxLegendDecimals);
    return platform::FormatC("%.*f", decimals, static_cast<double>(value));
}

void CCanale3D::ComputeBands(bool recolour) {
    const int n = std::clamp(m_bandCount, 3, kBands);
    m_legendsDirty = true;
    if (m_bandMode == 1) {
        m_bandWidth = (m_bandMax - m_bandMin) / static_cast<float>(n);
    } else if (m_bandMode == 0) {
        m_bandMax = m_bandMin + static_cast<float>(n) * m_bandWidth;
    }
    for (int i = 0; i < n; ++i) {
        SBand& b = m_bands[static_cast<std::size_t>(i)];
        b.m_low = static_cast<float>(i) * m_bandWidth + m_bandMin;
        b.m_high = static_cast<float>(i + 1) * m_bandWidth + m_bandMin;
        if (recolour) {
            b.m_bytes = BandHueColour((b.m_low + b.m_high) / 2.0f);
            b.m_colour = RGB(b.m_bytes.m_red, b.m_bytes.m_green, b.m_bytes.m_blue);
        }
    }
}

void CCanale3D::MakeContinuousLegends() {
    m_legendsDirty = true;
}

void CCanale3D::MakeLegends() const {
    const int n = std::clamp(m_bandCount, 3, kBands);
    for (int i = 0; i < n; ++i) {
        SBand& b = m_bands[static_cast<std::size_t>(i)];
        if (i == 0 && m_useLower) {
            b.m_legend = "< " + Number(b.m_high);
        } else if (i == n - 1 && m_useGreater) {
            b.m_legend = "> " + Number(b.m_low);
        } else {
            b.m_legend = Number(b.m_low) + "  -/-  " + Number(b.m_high);
        }
    }
    const float step = (m_max - m_min) / 10.0f;
    for (int i = 0; i < kBands; ++i) {
        const float low = m_min + static_cast<float>(i) * step;
        const float high = m_min + static_cast<float>(i + 1) * step;
        m_bands[static_cast<std::size_t>(i)].m_continuousLegend =
            Number(low) + "  -/-  " + Number(high);
    }
    m_legendsDirty = false;
}

void CCanale3D::Load(IMarkup& markup) {
    if (!markup.FindElement(k::kCCanale3D.data()) || !markup.EnterElement()) {
        return;
    }
    m_min = profile::ReadFloat(markup, k::kMinimo.data(), m_min);
    m_max = profile::ReadFloat(markup, k::kMassimo.data(), m_max);
    markup.GetChildValue(m_continuous, k::kSmooth.data(), true);
    markup.GetChildValueClamped(m_bandCount, k::kNBande.data(), 4, 3, kBands);
    markup.GetChildValueClamped(m_bandMode, k::kTipoBande.data(), 1, 0, 1);
    m_bandMin = profile::ReadFloat(markup, k::kBMinimo.data(), m_bandMin);
    m_bandMax = profile::ReadFloat(markup, k::kBMassimo.data(), m_bandMax);
    m_bandWidth = profile::ReadFloat(markup, k::kBWidth.data(), m_bandWidth);
    markup.GetChildValue(m_useLower, k::kUsaLower.data(), true);
    markup.GetChildValue(m_useGreater, k::kUsaGreater.data(), true);
    ComputeBands(true);
    MakeContinuousLegends();
    RecolourBands();
    for (SBand& b : m_bands) {
        if (!markup.FindElement(k::kBanda3D.data()) || !markup.EnterElement()) {
            continue;
        }
        std::uint32_t colour = b.m_colour;
        markup.GetChildValue(MarkupHexOut{colour}, k::kColoreBanda.data(), b.m_colour);
        b.m_colour = colour;
        b.m_bytes = FromColour(colour);
        markup.GetChildValue(b.m_used, k::kUsataBanda.data(), true);
        (void)markup.LeaveElement(); // back to "CCanale3D", which was entered above
    }
    (void)markup.LeaveElement();
}

void CCanale3D::Save(IMarkup& markup) const {
    if (!markup.AddElement(k::kCCanale3D.data(), nullptr) || !markup.EnterElement()) {
        return;
    }
    (void)profile::WriteFloat(markup, k::kMinimo.data(), m_min);
    (void)profile::WriteFloat(markup, k::kMassimo.data(), m_max);
    (void)markup.SetChildValue(k::kSmooth.data(), m_continuous);
    (void)markup.SetChildValue(k::kNBande.data(), m_bandCount);
    (void)markup.SetChildValue(k::kTipoBande.data(), m_bandMode);
    (void)profile::WriteFloat(markup, k::kBMinimo.data(), m_bandMin);
    (void)profile::WriteFloat(markup, k::kBMassimo.data(), m_bandMax);
    (void)profile::WriteFloat(markup, k::kBWidth.data(), m_bandWidth);
    (void)markup.SetChildValue(k::kUsaLower.data(), m_useLower);
    (void)markup.SetChildValue(k::kUsaGreater.data(), m_useGreater);
    for (const SBand& b : m_bands) {
        (void)markup.AddElement(k::kBanda3D.data(), nullptr);
        (void)markup.EnterElement();
        (void)markup.SetChildValue(k::kColoreBanda.data(), MarkupHex{b.m_colour});
        (void)markup.SetChildValue(k::kUsataBanda.data(), b.m_used);
        (void)markup.LeaveElement();
    }
    (void)markup.LeaveElement();
}

void CCanale3D::CopyFrom(const CCanale3D& other) {
    if (&other != this) {
        *this = other;
    }
}
