/*
 * Draws the three-armed cross that marks a cursor or a lap line. Draw asks the derived class for
 * its frame, brings that frame up to date from its range and sends one line per direction; Display
 * and Highlight both end in Draw. The derived classes own the frame and set the bounding box from
 * it once, at construction.
 */
#include "view3d/CGLCross.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "view3d/CCursor.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLLapLine.h"

CGLCross::CGLCross(GLObjectType type, double halfLength, double secondValue, double secondFraction)
    : m_halfLength(halfLength), m_secondValue(secondValue), m_secondFraction(secondFraction) {
    SetTypeAndPickName(type);
    SetColour(125, 125, 220);
}

void CGLCross::SetBoxFrom(const CCursor& frame) {
    const CPoint3D& o = frame.GetOrigin();
    const double h = m_halfLength;
    CBoundingBox box(o);
    box.Extend(CPoint3D((o + frame.GetYDirection() * h).x, (o + frame.GetZDirection() * h).y,
                        (o + frame.GetXDirection() * h).z));
    SetBoundingBox(box);
}

// Overwrites both lengths given at construction. A size of 1000 gives a half length of 40, and a
// second value of 10 for a cursor (0.25) or 6 for a lap line (0.15).
void CGLCross::SetSize(double size) {
    m_halfLength = kSizeFraction * size;
    m_secondValue = m_secondFraction * m_halfLength;
}

void CGLCross::Display(const int* mode) {
    if (mode != nullptr) {
        Draw();
    }
}

void CGLCross::Highlight(const int* value) {
    if (value == nullptr) {
        return;
    }
    SetColour(0, 255, 255);
    Draw();
}

void CGLCross::Draw() {
    CCursor& frame = Frame();
    // Must come before the offset, origin and directions are read, or the cross would be drawn
    // where the range stood at the last update.
    frame.UpdateFromRange();
    IGLApi& api = gl::Api();
    PushUnlitStateInColour();
    api.PushMatrix();
    const SXYZ& offset = frame.GetDisplayOffset();
    api.Translated(offset.x, offset.y, offset.z);
    const CPoint3D& o = frame.GetOrigin();
    for (const CVector3D& d :
         {frame.GetXDirection(), frame.GetYDirection(), frame.GetZDirection()}) {
        // Each arm passes through the origin, so with a direction of length 1 it is two half
        // lengths long.
        const CPoint3D a = o - d * m_halfLength;
        const CPoint3D b = o + d * m_halfLength;
        api.Begin(gl::kLines);
        api.Vertex3d(a.x, a.y, a.z);
        api.Vertex3d(b.x, b.y, b.z);
        api.End();
    }
    api.PopMatrix();
    // Balances the attribute push made by PushUnlitStateInColour.
    api.PopAttrib();
}

CGLCursor::CGLCursor(const CCursor& frame, double halfLength, double secondValue)
    : CGLCross(GLObjectType::Cursor, halfLength, secondValue, 0.25), m_frame(frame) {
    // Done here and not in the base constructor, because m_frame does not exist until the base
    // part is built.
    SetBoxFrom(m_frame);
}

std::unique_ptr<CGLObject> CGLCursor::Clone() const {
    auto copy = std::make_unique<CGLCursor>(m_frame, GetHalfLength(), GetSecondValue());
    // The constructor sets the default colour and pick name, so the clone needs both copied
    // afterwards.
    copy->SetColour(Colour()[0], Colour()[1], Colour()[2]);
    copy->SetPickName(GetPickName());
    return copy;
}

std::unique_ptr<CGeometry> CGLCursor::CloneGeometry() const {
    return std::make_unique<CCursor>(m_frame.GetRange());
}

CGLLapLine::CGLLapLine(const CLapLine& frame, double halfLength, double secondValue)
    : CGLCross(GLObjectType::LapLine, halfLength, secondValue, 0.15), m_frame(frame) {
    SetBoxFrom(m_frame);
}

std::unique_ptr<CGLObject> CGLLapLine::Clone() const {
    auto copy = std::make_unique<CGLLapLine>(m_frame, GetHalfLength(), GetSecondValue());
    copy->SetColour(Colour()[0], Colour()[1], Colour()[2]);
    copy->SetPickName(GetPickName());
    return copy;
}

std::unique_ptr<CGeometry> CGLLapLine::CloneGeometry() const {
    return std::make_unique<CLapLine>(m_frame.GetRange());
}
