/*
 * Builds orthographic and pick-region projections and maps points between object and window space.
 * The pick and orthographic helpers come in two forms, one issuing calls on an IGLApi and one
 * returning a Matrix4. PickMatrix and PickMatrixOf share PickSteps, so both forms use the same
 * numbers. Project and UnProject work purely on the matrices and viewport passed in.
 */
#include "platform/gl/GluFunctions.h"

#include "platform/gl/IGLApi.h"

namespace gl {

void Ortho2D(IGLApi& api, double left, double right, double bottom, double top) {
    api.Ortho(left, right, bottom, top, -1.0, 1.0);
}

Matrix4 Ortho2DMatrix(double left, double right, double bottom, double top) {
    return OrthoMatrix(left, right, bottom, top, -1.0, 1.0);
}

namespace {

struct SPickSteps {
    double tx, ty, sx, sy;
};

// Computes the translation and scale that stretch the pick region over the whole viewport. The
// negated comparisons also reject NaN sizes. With viewport {0, 0, 800, 600}, x = 200 and width =
// 4, tx = (800 - 400) / 4 = 100 and sx = 200, so normalised x = -0.5, the pick centre, lands at
// -0.5 * 200 + 100 = 0.
bool PickSteps(double x, double y, double width, double height, const ViewportRect& viewport,
               SPickSteps& steps) {
    if (!(width > 0.0) || !(height > 0.0)) {
        return false;
    }
    steps.tx = (viewport[2] - 2.0 * (x - viewport[0])) / width;
    steps.ty = (viewport[3] - 2.0 * (y - viewport[1])) / height;
    steps.sx = viewport[2] / width;
    steps.sy = viewport[3] / height;
    return true;
}

} // namespace

void PickMatrix(IGLApi& api, double x, double y, double width, double height,
                const ViewportRect& viewport) {
    SPickSteps steps{};
    if (!PickSteps(x, y, width, height, viewport, steps)) {
        return;
    }
    // The translation is already in scaled units, so it must be issued before the scaling, which
    // then applies to vertices first.
    api.Translated(steps.tx, steps.ty, 0.0);
    api.Scaled(steps.sx, steps.sy, 1.0);
}

bool PickMatrixOf(double x, double y, double width, double height, const ViewportRect& viewport,
                  Matrix4& out) {
    SPickSteps steps{};
    if (!PickSteps(x, y, width, height, viewport, steps)) {
        return false;
    }
    out = Multiply(TranslationMatrix(steps.tx, steps.ty, 0.0),
                   ScalingMatrix(steps.sx, steps.sy, 1.0));
    return true;
}

bool Project(double objX, double objY, double objZ, const Matrix4& modelview,
             const Matrix4& projection, const ViewportRect& viewport, double& winX, double& winY,
             double& winZ) {
    const Vector4 eye = Transform(modelview, {objX, objY, objZ, 1.0});
    const Vector4 clip = Transform(projection, eye);
    if (clip[3] == 0.0) {
        return false;
    }
    const double nx = clip[0] / clip[3];
    const double ny = clip[1] / clip[3];
    const double nz = clip[2] / clip[3];
    // Maps -1 … 1 onto the viewport: nx = 0.5 with x = 0 and width 800 gives 0.75 * 800 = 600.
    winX = viewport[0] + (nx * 0.5 + 0.5) * viewport[2];
    winY = viewport[1] + (ny * 0.5 + 0.5) * viewport[3];
    winZ = nz * 0.5 + 0.5;
    return true;
}

bool UnProject(double winX, double winY, double winZ, const Matrix4& modelview,
               const Matrix4& projection, const ViewportRect& viewport, double& objX, double& objY,
               double& objZ) {
    Matrix4 inverse{};
    // An empty viewport is refused first because its sizes are divisors below.
    if (viewport[2] == 0 || viewport[3] == 0 || !Invert(Multiply(projection, modelview), inverse)) {
        return false;
    }
    const Vector4 ndc = {(winX - viewport[0]) / viewport[2] * 2.0 - 1.0,
                         (winY - viewport[1]) / viewport[3] * 2.0 - 1.0, winZ * 2.0 - 1.0, 1.0};
    const Vector4 obj = Transform(inverse, ndc);
    if (obj[3] == 0.0) {
        return false;
    }
    // The inverse of a perspective projection leaves w different from 1, so the division recovers
    // the actual point.
    objX = obj[0] / obj[3];
    objY = obj[1] / obj[3];
    objZ = obj[2] / obj[3];
    return true;
}

} // namespace gl
