#pragma once
// Our formulas for the four GLU functions the scene uses (gluOrtho2D, gluPickMatrix,
// gluProject, gluUnProject): over the GL call layer, and on plain matrices, so that the GL
// view's projection math runs and is tested without a context.

#include "platform/gl/Matrix4.h"

class IGLApi;

namespace gl {

// An Ortho with near −1 and far 1.
void Ortho2D(IGLApi& api, double left, double right, double bottom, double top);
[[nodiscard]] Matrix4 Ortho2DMatrix(double left, double right, double bottom, double top);

// Restricts drawing to a width × height region around window point (x, y) (y upwards): the
// translation and scaling GLU multiplies into the projection. Nothing happens for a width or
// height that is not positive (GLU's rule).
void PickMatrix(IGLApi& api, double x, double y, double width, double height,
                const ViewportRect& viewport);
// The same as a matrix; false, and out untouched, when nothing would happen.
[[nodiscard]] bool PickMatrixOf(double x, double y, double width, double height,
                                const ViewportRect& viewport, Matrix4& out);

// Object coordinates to window coordinates (y upwards, depth 0 … 1) and back. False, and the
// outputs untouched, when the point maps to infinity or the matrix is singular.
[[nodiscard]] bool Project(double objX, double objY, double objZ, const Matrix4& modelview,
                           const Matrix4& projection, const ViewportRect& viewport, double& winX,
                           double& winY, double& winZ);
[[nodiscard]] bool UnProject(double winX, double winY, double winZ, const Matrix4& modelview,
                             const Matrix4& projection, const ViewportRect& viewport, double& objX,
                             double& objY, double& objZ);

} // namespace gl
