/*
 * Keeps a scale bar of two equal steps, each a digit times a power of ten in the user's unit, and
 * draws it in overlay pixels. SetViewport drives it: it derives pixels per metre, lets
 * NextNiceStep replace a step that no longer fits, places the bar and calls Rebuild for ticks and
 * labels. Draw replays the stored points, so there are no ticks until SetViewport has accepted a
 * view. The step in units, metres and pixels is one length kept three ways and must change
 * together.
 */
#include "view3d/CGLRuler.h"

#include "platform/NumberText.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"

#include <cmath>

namespace {

// The inner searches end long before this; it only bounds them against a scale that no view
// gives (a step crossing the whole range of doubles).
constexpr int kMaxDigitSteps = 10000;

} // namespace

CGLRuler::CGLRuler(float unitFactor) : m_unitFactor(unitFactor) {
    SetTypeAndPickName(GLObjectType::Ruler);
    const double u = unitFactor;
    if (Metres()) {
        m_stepM = 100.0;
        m_stepUnits = 100.0 * u;
    } else {
        m_stepUnits = 300.0;
        m_stepM = 300.0 / u;
    }
    m_stepPixels = m_stepM * m_pixelsPerMetre;
    const double l = m_stepPixels;
    m_labels[0] = std::make_unique<CGLFont>("0", CPoint3D(m_origin.x - l, m_origin.y, 0.0), 16, 1,
                                            "MS Sans Serif", 0, 0);
    m_labels[1] = std::make_unique<CGLFont>(LengthText(), CPoint3D(m_origin.x + l, m_origin.y, 0.0),
                                            16, 1, "MS Sans Serif", 0, 0);
    SetBoundingBox(CBoundingBox(CPoint3D(-l, -l, -l), CPoint3D(l, l, l)));
}

std::unique_ptr<CGLObject> CGLRuler::Clone() const {
    auto copy = std::make_unique<CGLRuler>(m_unitFactor);
    copy->SetPickName(GetPickName());
    return copy;
}

std::string CGLRuler::LengthText() const {
    return Metres() ? platform::FormatC("%g m", 2.0 * m_stepM)
                    : platform::FormatC("%g ft", 2.0 * m_stepUnits);
}

// Both bounds are exclusive: a view 800 pixels wide accepts steps above 40 and below 100.
bool CGLRuler::Fits(double pixels) const {
    return pixels > m_viewWidth / 20.0 && pixels < m_viewWidth / 8.0;
}

double CGLRuler::PixelsOf(double stepUnits) const {
    return std::trunc(stepUnits / static_cast<double>(m_unitFactor) * m_pixelsPerMetre);
}

void CGLRuler::SetViewport(double width, double height, double halfExtentM) {
    // The negated comparisons also refuse NaN, and a refused call leaves the old bar in place.
    if (!(width >= 1.0) || !(height >= 1.0) || !std::isfinite(width) || !std::isfinite(height) ||
        !(halfExtentM > 0.0) || !std::isfinite(halfExtentM)) {
        return;
    }
    // The half extent belongs to the smaller side. For 800 by 400 pixels and 500 m the width shows
    // 2000 m, so a metre is 0.4 pixels; a 100 m step gives 40, which does not fit, and the search
    // takes 200 m, 80 pixels.
    const double visible = width <= height ? 2.0 * halfExtentM : 2.0 * halfExtentM * width / height;
    m_pixelsPerMetre = width / visible;
    m_viewWidth = width;
    m_stepPixels = std::trunc(m_stepM * m_pixelsPerMetre);
    const double u = m_unitFactor;
    for (int steps = 0; steps < kMaxSearchSteps && !Fits(m_stepPixels); ++steps) {
        // The nice value is in the user's unit and metres are derived from it, so the label shows
        // a round number.
        const double v = NextNiceStep();
        if (Metres()) {
            m_stepM = v;
            m_stepUnits = v * u;
        } else {
            m_stepUnits = v;
            m_stepM = v / u;
        }
        m_stepPixels = std::trunc(m_stepM * m_pixelsPerMetre);
    }
    // The right end lies 16 pixels from the view's right edge: 800 − (80 + 16) = 704, plus 80 is
    // 784.
    m_origin = {width - (m_stepPixels + 16.0), 20.0, 0.0};
    Rebuild();
}

double CGLRuler::NextNiceStep() const {
    double n = std::trunc(m_stepM * m_pixelsPerMetre);
    double current = m_stepM * static_cast<double>(m_unitFactor);
    if (!(current > 0.0) || !std::isfinite(current)) {
        current = 1.0;
    }
    // d × 10^k from the floor of the logarithm, so that steps below one unit have a digit too;
    // the tolerance keeps 0.003 at 3 × 10^−3 rather than 2.
    const double lg = std::log10(current);
    int k = static_cast<int>(std::floor(lg));
    int d = static_cast<int>(std::trunc(std::pow(10.0, lg - k) + 1e-9));
    // A value a hair below a power of ten can come out as digit 10, which is 1 of the next decade.
    if (d > 9) {
        d = 1;
        ++k;
    } else if (d < 1) {
        d = 1;
    }
    const auto valueOf = [&] { return d * std::pow(10.0, k); };
    double value = valueOf();
    const double low = m_viewWidth / 20.0;
    const double high = m_viewWidth / 8.0;
    // Goes up 8, 9, 10, 20 … until the step is wider than the lower bound. Neighbours differ by at
    // most a factor of 2 and the bounds by 2.5; where whole-pixel truncation in a tiny view still
    // overshoots, the second search walks back.
    if (n <= low) {
        for (int i = 0; i < kMaxDigitSteps && n <= low; ++i) {
            if (++d > 9) {
                d = 1;
                ++k;
            }
            value = valueOf();
            n = PixelsOf(value);
        }
    }
    // At 4 pixels per metre in an 800 pixel view, 200 m is 800 pixels; the search goes 100, 90, 80
    // … 20 m, which is 80 pixels.
    if (n >= high) {
        for (int i = 0; i < kMaxDigitSteps && n >= high; ++i) {
            if (--d == 0) {
                d = 9;
                --k;
            }
            value = valueOf();
            n = PixelsOf(value);
        }
    }
    return value;
}

void CGLRuler::Rebuild() {
    const CPoint3D& o = m_origin;
    const double l = m_stepPixels;
    m_majorTicks.clear();
    m_minorTicks.clear();
    const auto major = [&](double x) {
        m_majorTicks.emplace_back(x, o.y, o.z);
        m_majorTicks.emplace_back(x, o.y - kMajorTick, o.z);
    };
    const auto minor = [&](double x) {
        m_minorTicks.emplace_back(x, o.y, o.z);
        m_minorTicks.emplace_back(x, o.y - kMinorTick, o.z);
    };
    major(o.x - l);
    m_labels[0]->SetPosition({o.x - l - 2.0, o.y - 18.0, 0.0});
    major(o.x + l);
    m_labels[1]->SetText(LengthText());
    m_labels[1]->SetPosition({o.x + l - 24.0, o.y - 18.0, 0.0});
    // With the bar from 624 to 784, major ticks fall at 624, 664, 704, 744 and 784 and minor ones
    // midway, at 644, 684, 724 and 764.
    minor(o.x - l + l / 4.0);
    for (int j = 1; j <= 3; ++j) {
        const double x = o.x - l + j * l / 2.0;
        major(x);
        minor(x + l / 4.0);
    }
    // The right end is listed twice, as the bar always had it.
    major(o.x - l + 4.0 * l / 2.0);
}

void CGLRuler::Display(const int* mode) {
    if (mode != nullptr) {
        Draw();
    }
}

void CGLRuler::Draw() {
    IGLApi& api = gl::Api();
    PushUnlitState();
    api.Color3f(1.0F, 1.0F, 0.0F);
    const CPoint3D& o = m_origin;
    const double l = m_stepPixels;
    api.Begin(gl::kLines);
    api.Vertex3d(o.x - l, o.y, o.z);
    api.Vertex3d(o.x + l, o.y, o.z);
    for (const CPoint3D& p : m_majorTicks) {
        api.Vertex3d(p.x, p.y, p.z);
    }
    for (const CPoint3D& p : m_minorTicks) {
        api.Vertex3d(p.x, p.y, p.z);
    }
    api.End();
    const int mode = static_cast<int>(GLDisplayMode::Outline);
    // The labels wait until after End, since GL allows little more than vertex calls between Begin
    // and End.
    for (const auto& label : m_labels) {
        label->Display(&mode);
    }
    api.PopAttrib();
}
