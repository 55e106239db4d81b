/*
 * Derives a beacon's frame from a GPS range and prepares the drawable built on such a frame. The
 * frame is computed on construction and again by SetRange, so a range that changes in between
 * needs another SetRange before the beacon follows it.
 */
#include "view3d/CBeacon.h"

#include "gps/CGPSTrackRange.h"
#include "view3d/CGLBeacon.h"
#include "view3d/SceneFrames.h"

CBeacon::CBeacon(const CGPSTrackRange* range) : m_range(range) {
    Recompute();
}

std::unique_ptr<CGeometry> CBeacon::Copy() const {
    return std::make_unique<CBeacon>(*this);
}

void CBeacon::SetRange(const CGPSTrackRange* range) {
    m_range = range;
    Recompute();
}

void CBeacon::Recompute() {
    // Without a range the previous origin and axes stay as they were.
    if (m_range == nullptr) {
        return;
    }
    SGpsSample sample;
    SXYZ origin = m_range->startPos;
    const std::vector<SGpsSample>* samples = m_range->trackSamples;
    if (m_sampleIndex >= 0) {
        // Only the velocity lookup below is checked against the sample list; the position comes
        // from the range itself, so an index past the list still moves the origin.
        origin = m_range->GetPosition(static_cast<std::uint32_t>(m_sampleIndex));
        if (samples != nullptr && static_cast<std::size_t>(m_sampleIndex) < samples->size()) {
            sample = (*samples)[static_cast<std::size_t>(m_sampleIndex)];
        }
    } else if (samples != nullptr && m_range->GetLastIndex() < samples->size()) {
        sample = (*samples)[m_range->GetLastIndex()];
    }
    SetOrigin({origin.x, origin.y, origin.z});
    // No speed limits here; a zero velocity turns the frame east.
    view3d::OrientAlong(*this, {sample.velEast, sample.velNorth, sample.velUp});
}

CGLBeacon::CGLBeacon(const CBeacon& frame, int kindFlags, double value, double sizeA, double sizeB)
    : m_kindFlags(kindFlags), m_frame(frame), m_value(value) {
    SetTypeAndPickName(GLObjectType::Beacon);
    SetColour(192, 192, 192);
    if (sizeA != 0.0 || sizeB != 0.0) {
        m_derivedSize = sizeB * 0.125;
        SetSizes(sizeA, sizeB);
    }
}

void CGLBeacon::SetSizes(double sizeA, double sizeB) {
    // A zero second size means not set yet. The first non-zero one fixes it and the derived size;
    // later calls change only the first size. Sizes 4 and 8 derive 0.5, or 1.0 with the
    // kSizeFromSecond flag.
    if (m_sizeB == 0.0) {
        m_sizeB = sizeB;
        m_derivedSize = 0.125 * ((m_kindFlags & kSizeFromSecond) != 0 ? sizeB : sizeA);
    }
    m_sizeA = sizeA;
}

void CGLBeacon::Display(const int* mode) {
    // The pointer only switches drawing on; the value behind it is not read.
    if (mode != nullptr) {
        Draw();
    }
}

void CGLBeacon::Highlight(const int* value) {
    if (value == nullptr) {
        return;
    }
    InvertColour();
    Draw();
}
