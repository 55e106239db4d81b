/*
 * Builds and combines 4 × 4 matrices in memory, with no GL calls and no shared state. The builders
 * for translation, scaling and projection start from IdentityMatrix and overwrite only the
 * elements they need. Their results can be chained through Multiply, applied to points with
 * Transform, and undone with Invert, whose return value must be checked before its output is used.
 */
#include "platform/gl/Matrix4.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace gl {

Matrix4 IdentityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 m{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Row r of a times column c of b; k walks a across its columns and b down its
                // rows.
                sum += a[k * 4 + r] * b[c * 4 + k];
            }
            m[c * 4 + r] = sum;
        }
    }
    return m;
}

Vector4 Transform(const Matrix4& m, const Vector4& v) {
    Vector4 out{};
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
    }
    return out;
}

Matrix4 TranslationMatrix(double x, double y, double z) {
    Matrix4 m = IdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix4 ScalingMatrix(double x, double y, double z) {
    Matrix4 m = IdentityMatrix();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

Matrix4 RotationMatrix(double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // The negated test catches a zero or NaN length; the second catches a length so tiny that its
    // reciprocal overflows. Both fall back to no rotation.
    if (!(length > 0.0) || !std::isfinite(1.0 / length)) {
        return IdentityMatrix();
    }
    x /= length;
    y /= length;
    z /= length;
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    // The matrix of the glRotate reference page.
    return {x * x * t + c,
            y * x * t + z * s,
            x * z * t - y * s,
            0.0,
            x * y * t - z * s,
            y * y * t + c,
            y * z * t + x * s,
            0.0,
            x * z * t + y * s,
            y * z * t - x * s,
            z * z * t + c,
            0.0,
            0.0,
            0.0,
            0.0,
            1.0};
}

Matrix4 OrthoMatrix(double left, double right, double bottom, double top, double nearZ,
                    double farZ) {
    Matrix4 m = IdentityMatrix();
    // Equal bounds would divide by zero. Returning the identity means that multiplying the result
    // in changes nothing.
    if (right == left || top == bottom || farZ == nearZ) {
        return m;
    }
    // With left = 0 and right = 800, m[0] = 0.0025 and m[12] = -1, so x = 0 maps to -1 and x = 800
    // to 1.
    m[0] = 2.0 / (right - left);
    m[5] = 2.0 / (top - bottom);
    // The sign is negative because the view looks down -z: with near -1 and far 1, z = 1 maps to
    // -1, the near side.
    m[10] = -2.0 / (farZ - nearZ);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return m;
}

bool Invert(const Matrix4& m, Matrix4& inverse) {
    // Gauss-Jordan elimination with partial pivoting on [m | I], rows as a[row][column].
    double a[4][8] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[c * 4 + r];
        }
        a[r][4 + r] = 1.0;
    }
    for (int column = 0; column < 4; ++column) {
        // Picks the largest remaining entry in the column, which avoids dividing by a small or
        // zero diagonal and limits rounding error.
        int pivot = column;
        for (int r = column + 1; r < 4; ++r) {
            if (std::abs(a[r][column]) > std::abs(a[pivot][column])) {
                pivot = r;
            }
        }
        if (a[pivot][column] == 0.0 || !std::isfinite(a[pivot][column])) {
            return false;
        }
        if (pivot != column) {
            for (int c = 0; c < 8; ++c) {
                std::swap(a[pivot][c], a[column][c]);
            }
        }
        const double k = 1.0 / a[column][column];
        for (int c = 0; c < 8; ++c) {
            a[column][c] *= k;
        }
        // Clears the column above the pivot as well as below it, so the left half ends as the
        // identity and no back substitution is needed.
        for (int r = 0; r < 4; ++r) {
            if (r != column && a[r][column] != 0.0) {
                const double f = a[r][column];
                for (int c = 0; c < 8; ++c) {
                    a[r][c] -= f * a[column][c];
                }
            }
        }
    }
    Matrix4 result{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Finite pivots can still overflow during elimination, so each element is checked
            // before it is accepted.
            if (!std::isfinite(a[r][4 + c])) {
                return false;
            }
            result[c * 4 + r] = a[r][4 + c];
        }
    }
    // Assigned only after all checks pass, which keeps the caller's matrix unchanged on failure.
    inverse = result;
    return true;
}

} // namespace gl
