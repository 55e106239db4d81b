/*
 * Turns a range of GPS samples into OpenGL line strips. Display stores the requested mode and
 * normally goes on to Draw, which picks the thin overview line or the thick one. The thick path
 * sets up line width, offset and height factor once, then draws the optional curtain and the line
 * with them. All paths read the samples through the range pointer at drawing time and take their
 * upper bound from EndIndex, so a range that reaches beyond the stored samples is cut short.
 */
#include "view3d/CGLTrajectory.h"

#include "gps/CGPSTrackRange.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"

#include <algorithm>

namespace {

// The samples first … first + count − 1 that the track holds.
std::size_t EndIndex(const CGPSTrackRange& range) {
    // Returning first makes an empty interval, so the loops from first to the end run zero times
    // and never touch a null sample pointer.
    if (range.trackSamples == nullptr || range.count <= 0) {
        return range.first;
    }
    // Both parts are widened before the addition so that the sum can't wrap in a narrower type.
    // With first 10, count 5 and 12 stored samples the sum 15 is cut to 12, leaving samples 10 and
    // 11.
    const std::size_t end = std::size_t{range.first} + static_cast<std::size_t>(range.count);
    return std::min(end, range.trackSamples->size());
}

// The colour table's entry as glColor3ub; nothing when the table has no such entry, so the
// vertex keeps the colour in effect.
void ColourOfEntry(IGLApi& api, const CGPSTrackRange& range, std::size_t index) {
    if (range.trackColours == nullptr || index >= range.trackColours->size()) {
        return;
    }
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    const std::uint32_t c = (*range.trackColours)[index];
    api.Color3ub(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                 static_cast<unsigned char>((c >> 16) & 0xFF));
}

} // namespace

CGLTrajectory::CGLTrajectory(const CData3DCurve& curve, double groundLevel, double heightScale,
                             bool curtain)
    : m_range(curve.GetRange()), m_curve(curve), m_groundLevel(groundLevel),
      m_heightScale(heightScale), m_curtain(curtain) {
    SetTypeAndPickName(GLObjectType::Trajectory);
    SetColour(255, 255, 255);
    // The initial mode makes the first Display call store its mode without drawing.
    SetDisplayMode(static_cast<int>(GLDisplayMode::Initial));
    if (m_range == nullptr || m_range->trackSamples == nullptr) {
        return;
    }
    const std::size_t end = EndIndex(*m_range);
    if (end <= m_range->first) {
        return;
    }
    const auto& samples = *m_range->trackSamples;
    // The box is seeded with the first sample, not with a default box, so that no point outside
    // the track widens it. Neither the display offset nor the height factor used for drawing
    // enters it.
    CBoundingBox box(CPoint3D(samples[m_range->first].posEast, samples[m_range->first].posNorth,
                              samples[m_range->first].posUp));
    for (std::size_t i = m_range->first + 1; i < end; ++i) {
        box.Extend(CPoint3D(samples[i].posEast, samples[i].posNorth, samples[i].posUp));
    }
    SetBoundingBox(box);
}

std::unique_ptr<CGLObject> CGLTrajectory::Clone() const {
    // The copy is built from the curve and therefore refers to the same range object and beacon.
    // It starts again in the initial mode, whatever mode this object is in, so its first Display
    // call draws nothing.
    auto copy = std::make_unique<CGLTrajectory>(m_curve, m_groundLevel, m_heightScale, m_curtain);
    copy->SetColour(Colour()[0], Colour()[1], Colour()[2]);
    copy->m_beacon = m_beacon;
    copy->SetPickName(GetPickName());
    return copy;
}

std::unique_ptr<CGeometry> CGLTrajectory::CloneGeometry() const {
    return m_curve.Copy();
}

void CGLTrajectory::Display(const int* mode) {
    if (mode == nullptr) {
        return;
    }
    // Has to be read before SetDisplayMode overwrites it. From mode 2, Display(3) only stores 3; a
    // second Display(3) finds 3 and draws.
    const int replaced = GetDisplayMode();
    SetDisplayMode(*mode);
    if (replaced != static_cast<int>(GLDisplayMode::Initial)) {
        Draw();
    }
}

void CGLTrajectory::Draw() {
    if (m_range == nullptr) {
        return;
    }
    switch (static_cast<GLDisplayMode>(GetDisplayMode())) {
    case GLDisplayMode::Overview:
        DrawOverview();
        break;
    case GLDisplayMode::Thick:
        DrawThick(false);
        break;
    case GLDisplayMode::Coloured:
        DrawThick(true);
        break;
    default:
        break;
    }
}

void CGLTrajectory::DrawOverview() const {
    IGLApi& api = gl::Api();
    // The depth buffer group also saves whether the depth test is enabled, so the matching
    // PopAttrib undoes both the Disable and the line width. The current colour is not part of it
    // and stays changed.
    api.PushAttrib(gl::kDepthBufferBit | gl::kLineBit);
    api.LineWidth(1.0F);
    api.Disable(gl::kDepthTest);
    ApplyColour();
    const std::size_t end = EndIndex(*m_range);
    if (end > m_range->first) {
        const auto& samples = *m_range->trackSamples;
        api.Begin(gl::kLineStrip);
        // Only stored samples are drawn here, at their true heights and without the display
        // offset; the range's separate start and end samples take part in the thick line alone.
        for (std::size_t i = m_range->first; i < end; ++i) {
            api.Vertex3d(samples[i].posEast, samples[i].posNorth, samples[i].posUp);
        }
        api.End();
    }
    api.PopAttrib();
}

void CGLTrajectory::DrawThick(bool coloured) const {
    IGLApi& api = gl::Api();
    // Heights are exaggerated only together with the curtain: with a scale of 3, a sample at
    // height 10 is drawn at 30 with the curtain and at 10 without.
    const double k = m_curtain ? m_heightScale : 1.0;
    api.PushAttrib(gl::kDepthBufferBit | gl::kLineBit);
    api.LineWidth(m_range->selected != 0 ? kSelectedLineWidth : kLineWidth);
    api.Disable(gl::kDepthTest);
    api.PushMatrix();
    // The offset goes into the matrix, so curtain and line move together and the vertices can stay
    // in track coordinates.
    api.Translated(m_range->displayOffset.x, m_range->displayOffset.y, m_range->displayOffset.z);
    // With the depth test off, later drawing covers earlier drawing, so the curtain has to come
    // before the line.
    if (m_curtain) {
        DrawCurtain(k);
    }
    DrawLine(k, coloured);
    api.PopMatrix();
    api.PopAttrib();
}

void CGLTrajectory::DrawCurtain(double k) const {
    IGLApi& api = gl::Api();
    api.ShadeModel(gl::kSmooth);
    api.Color4ub(224, 224, 224, 128);
    api.Begin(gl::kQuadStrip);
    // Each sample adds a ground vertex and then a top vertex; the quad strip joins successive
    // pairs into wall panels, so this order must be the same for every pair. The height factor
    // applies to the top only, the ground level is used as given.
    const auto pair = [&](const SGpsSample& s) {
        api.Vertex3d(s.posEast, s.posNorth, m_groundLevel);
        api.Vertex3d(s.posEast, s.posNorth, k * s.posUp);
    };
    pair(m_range->startSample);
    const std::size_t end = EndIndex(*m_range);
    for (std::size_t i = m_range->first; i < end; ++i) {
        pair((*m_range->trackSamples)[i]);
    }
    pair(m_range->endSample);
    api.End();
}

void CGLTrajectory::DrawLine(double k, bool coloured) const {
    IGLApi& api = gl::Api();
    if (!coloured) {
        ApplyColour();
    }
    const std::size_t first = m_range->first;
    const std::size_t end = EndIndex(*m_range);
    api.Begin(gl::kLineStrip);
    const SGpsSample& start = m_range->startSample;
    // The start sample has no colour entry of its own and borrows that of the first stored sample.
    if (coloured) {
        ColourOfEntry(api, *m_range, first);
    }
    api.Vertex3d(start.posEast, start.posNorth, k * start.posUp);
    for (std::size_t i = first; i < end; ++i) {
        const SGpsSample& s = (*m_range->trackSamples)[i];
        if (coloured) {
            ColourOfEntry(api, *m_range, i);
        }
        api.Vertex3d(s.posEast, s.posNorth, k * s.posUp);
    }
    // The end sample takes the entry just after the range: with first 10 and count 5 the line uses
    // entries 10 … 14 and the end uses 15. If the table stops at 14, the end keeps the colour of
    // entry 14.
    if (coloured && m_range->count > 0) {
        ColourOfEntry(api, *m_range,
                      std::size_t{m_range->first} + static_cast<std::size_t>(m_range->count));
    }
    const SGpsSample& stop = m_range->endSample;
    api.Vertex3d(stop.posEast, stop.posNorth, k * stop.posUp);
    api.End();
}
