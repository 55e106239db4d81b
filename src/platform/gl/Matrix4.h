#pragma once
// Plain 4 × 4 matrices in OpenGL's column-major order (element of row r, column c at
// [c * 4 + r]): the products, transforms and inverse that the GLU formulas and the GL view's
// own copies of its matrices use without a context.

#include <array>

namespace gl {

using Matrix4 = std::array<double, 16>;
using Vector4 = std::array<double, 4>;
// x, y, width, height, as glViewport takes them.
using ViewportRect = std::array<int, 4>;

[[nodiscard]] Matrix4 IdentityMatrix();
// a · b: applying the result applies b first.
[[nodiscard]] Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
[[nodiscard]] Vector4 Transform(const Matrix4& m, const Vector4& v);
// The matrices glTranslated, glScaled, glRotated (degrees about an axis, normalised; a zero
// axis gives the identity) and glOrtho multiply in.
[[nodiscard]] Matrix4 TranslationMatrix(double x, double y, double z);
[[nodiscard]] Matrix4 ScalingMatrix(double x, double y, double z);
[[nodiscard]] Matrix4 RotationMatrix(double degrees, double x, double y, double z);
[[nodiscard]] Matrix4 OrthoMatrix(double left, double right, double bottom, double top,
                                  double nearZ, double farZ);
// False, and inverse untouched, when m is singular (or its determinant is not finite).
[[nodiscard]] bool Invert(const Matrix4& m, Matrix4& inverse);

} // namespace gl
