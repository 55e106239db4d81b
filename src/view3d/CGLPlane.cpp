/*
 * Draws a width by height rectangle centred on PointAt(0, 0) of a plane, as a lit fill or a flat
 * outline. The stored display mode steers Draw: Display and Highlight set it and draw at once, and
 * SetColor draws too, so these calls need a current GL layer. Draw saves the GL state, lets
 * BeginFilled or BeginOutline change it, emits one quad and restores the state, so the two helpers
 * must stay between its PushAttrib and PopAttrib.
 */
#include "view3d/CGLPlane.h"

#include "platform/geom3d/CPlaneSurface.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"

namespace {

// Groups the system's GL header names and our constants leave out.
constexpr gl::Bitfield kAccumBufferBit = 0x00000200;
constexpr gl::Enum kAutoNormal = 0x0D80;

} // namespace

CGLPlane::CGLPlane(const CPlane& plane, double width, double height)
    : m_plane(plane), m_width(width), m_height(height) {
    SetTypeAndPickName(GLObjectType::Plane);
    SetColour(225, 225, 0);
    SetSecondColour(0, 0, 128);
    SetMaterial(1);
    // Plane coordinates count from the centre, so a 10 by 4 rectangle has its corners at ±5 and
    // ±2.
    const double w = width / 2.0;
    const double h = height / 2.0;
    CBoundingBox box(m_plane.PointAt(-w, -h));
    box.Extend(m_plane.PointAt(w, -h));
    box.Extend(m_plane.PointAt(-w, h));
    box.Extend(m_plane.PointAt(w, h));
    SetBoundingBox(box);
}

void CGLPlane::SetWidthHeight(double width, double height) {
    m_width = width;
    m_height = height;
}

void CGLPlane::MoveOriginToNegated(double x, double y, double z) {
    m_plane.SetOrigin({-x, -y, -z});
}

std::unique_ptr<CGLObject> CGLPlane::Clone() const {
    auto copy = std::make_unique<CGLPlane>(m_plane, m_width, m_height);
    const auto& c = Colour();
    copy->SetColour(c[0], c[1], c[2]);
    copy->SetSecondColour(c[0], c[1], c[2]);
    copy->SetMaterial(GetMaterial());
    copy->SetPickName(GetPickName());
    return copy;
}

std::unique_ptr<CGeometry> CGLPlane::CloneGeometry() const {
    const CVector3D& n = m_plane.Normal();
    // With a normal n of unit length and constant term d, n * −d is the foot of the perpendicular
    // from the coordinate origin: n = (0, 0, 1) and d = −5 give the point (0, 0, 5).
    return std::make_unique<CPlaneSurface>(
        CPlane(CPoint3D::FromVector(n * -m_plane.ConstantTerm()), n));
}

void CGLPlane::Display(const int* mode) {
    if (mode == nullptr) {
        return;
    }
    SetDisplayMode(*mode);
    Draw();
}

void CGLPlane::Highlight(const int* value) {
    if (value == nullptr) {
        return;
    }
    SetDisplayMode(static_cast<int>(GLDisplayMode::Outline));
    Draw();
}

void CGLPlane::SetColor(const unsigned char* red, const unsigned char* green,
                        const unsigned char* blue) {
    if (red == nullptr || green == nullptr || blue == nullptr) {
        return;
    }
    SetColour(*red, *green, *blue);
    SetSecondColour(*red, *green, *blue);
    Draw();
}

unsigned char* CGLPlane::GetColor(unsigned char* out) {
    if (out == nullptr) {
        return out;
    }
    const auto& c =
        GetDisplayMode() == static_cast<int>(GLDisplayMode::Outline) ? Colour() : SecondColour();
    out[0] = c[0];
    out[1] = c[1];
    out[2] = c[2];
    return out;
}

void CGLPlane::BeginFilled() {
    IGLApi& api = gl::Api();
    api.PolygonMode(gl::kFrontAndBack, gl::kFill);
    // ApplyMaterial comes first because later lines replace part of it: shininess becomes 128, and
    // with colour material on, the fill colour set last takes over ambient and diffuse. What lasts
    // of the table row is the colours of light 0.
    ApplyMaterial();
    api.LightModeli(gl::kLightModelTwoSide, 1);
    api.Enable(gl::kLighting);
    api.Enable(gl::kColorMaterial);
    api.ColorMaterial(gl::kFrontAndBack, gl::kAmbientAndDiffuse);
    const float specular[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    api.Materialfv(gl::kFrontAndBack, gl::kSpecular, specular);
    api.Materialf(gl::kFrontAndBack, gl::kShininess, 128.0F);
    api.ShadeModel(gl::kSmooth);
    api.Enable(kAutoNormal);
    api.Enable(gl::kNormalize);
    const auto& fill = SecondColour();
    api.Color4ub(fill[0], fill[1], fill[2], 192);
}

void CGLPlane::BeginOutline() const {
    IGLApi& api = gl::Api();
    api.PolygonMode(gl::kFrontAndBack, gl::kLine);
    api.Disable(gl::kLighting);
    api.Disable(gl::kColorMaterial);
    api.Disable(gl::kDepthTest);
    ApplyColour();
}

void CGLPlane::Draw() {
    const double w = m_width / 2.0;
    const double h = m_height / 2.0;
    const CPoint3D a = m_plane.PointAt(-w, -h);
    const CPoint3D b = m_plane.PointAt(w, -h);
    const CPoint3D c = m_plane.PointAt(-w, h);
    const CPoint3D d = m_plane.PointAt(w, h);
    const CVector3D n = (b - a).Cross(c - a).Normalized();
    IGLApi& api = gl::Api();
    // The enable group too, so that the automatic normals do not outlive the draw.
    api.PushAttrib(gl::kCurrentBit | gl::kPolygonBit | gl::kLightingBit | gl::kDepthBufferBit |
                   kAccumBufferBit | gl::kViewportBit | gl::kTransformBit | gl::kEnableBit);
    switch (static_cast<GLDisplayMode>(GetDisplayMode())) {
    case GLDisplayMode::Filled:
        BeginFilled();
        break;
    case GLDisplayMode::Outline:
    case GLDisplayMode::Initial:
        BeginOutline();
        break;
    // Any other mode draws the quad with the polygon mode, lighting and colour already in force.
    default:
        break;
    }
    api.Begin(gl::kQuads);
    api.Normal3d(n.x, n.y, n.z);
    // The corners go round the edge: (−w, −h), (w, −h), (w, h), (−w, h). Taking c before d would
    // make the quad cross itself.
    for (const CPoint3D* p : {&a, &b, &d, &c}) {
        api.Vertex3d(p->x, p->y, p->z);
    }
    api.End();
    api.Disable(gl::kColorMaterial);
    api.PopAttrib();
}
