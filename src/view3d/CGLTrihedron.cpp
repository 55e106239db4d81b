/*
 * Draws three labelled axes with cone tips, all measured as fractions of one size so that the
 * figure scales as a whole. Display serves only as a gate in front of Draw: the mode's value is
 * not looked at, and a null pointer draws nothing. Draw saves the GL state, places the labels,
 * then runs one loop over a small axis table and restores the state.
 */
#include "view3d/CGLTrihedron.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "platform/gl/WireCone.h"

CGLTrihedron::CGLTrihedron(std::string xLabel, std::string yLabel, std::string zLabel)
    : m_xLabel(std::move(xLabel)), m_yLabel(std::move(yLabel)), m_zLabel(std::move(zLabel)) {
    SetTypeAndPickName(GLObjectType::Trihedron);
}

CGLTrihedron::CGLTrihedron(float size, std::string xLabel, std::string yLabel, std::string zLabel)
    : CGLTrihedron(std::move(xLabel), std::move(yLabel), std::move(zLabel)) {
    m_size = size;
    const double s = size;
    SetBoundingBox(CBoundingBox(CPoint3D(-s, -s, -s), CPoint3D(s, s, s)));
}

std::unique_ptr<CGLObject> CGLTrihedron::Clone() const {
    // The sized constructor gives the copy a box that fits the current size. It also sets a pick
    // name of its own, so the original's name must be copied afterwards.
    auto copy = std::make_unique<CGLTrihedron>(m_size, m_xLabel, m_yLabel, m_zLabel);
    copy->SetPickName(GetPickName());
    return copy;
}

void CGLTrihedron::Display(const int* mode) {
    if (mode != nullptr) {
        Draw();
    }
}

void CGLTrihedron::Draw() {
    IGLApi& api = gl::Api();
    const float s = m_size;
    // Paired with the PopAttrib at the end; an early return in between would leave the attribute
    // stack unbalanced.
    PushUnlitState();
    // The colour must be set before RasterPos3f, because OpenGL fixes a bitmap's colour when the
    // raster position is set.
    api.Color3f(1.0F, 1.0F, 0.0F);
    api.RasterPos3f(0.5F * s, 0.0F, 0.0F);
    api.BitmapString(gl::kBitmapHelvetica12, m_xLabel);
    api.RasterPos3f(0.05F * s, 0.4F * s, 0.0F);
    api.BitmapString(gl::kBitmapHelvetica12, m_yLabel);
    api.RasterPos3f(0.05F * s, 0.0F, 0.4F * s);
    api.BitmapString(gl::kBitmapHelvetica12, m_zLabel);
    // OpenGL clamps the blue component to 1.
    api.Color3f(0.7F, 0.7F, 1.7F);
    // At size 10 the axes end at 4, the cones reach on to 4.9 and the first label starts at 5,
    // just clear of its cone.
    const float tip = 0.8F * 0.5F * s;
    struct SAxis {
        float x, y, z;       // unit axis
        float angle, rx, ry; // the cone's turn onto the axis (about (rx, ry, 0))
    };
    const SAxis axes[3] = {{1, 0, 0, 90.0F, 0, 1}, {0, 1, 0, -90.0F, 1, 0}, {0, 0, 1, 0, 0, 0}};
    for (const SAxis& a : axes) {
        api.Begin(gl::kLines);
        api.Vertex3f(0.0F, 0.0F, 0.0F);
        api.Vertex3f(tip * a.x, tip * a.y, tip * a.z);
        api.End();
        api.PushMatrix();
        api.Translatef(tip * a.x, tip * a.y, tip * a.z);
        // The cone already points along z, so the third axis needs no turn, and its table row has
        // no valid rotation axis to pass on.
        if (a.angle != 0.0F) {
            api.Rotatef(a.angle, a.rx, a.ry, 0.0F);
        }
        gl::WireCone(api, 0.027 * s, 0.09 * s, 10, 10);
        api.PopMatrix();
    }
    api.PopAttrib();
}
