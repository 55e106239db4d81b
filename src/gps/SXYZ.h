#pragma once
// Three doubles for positions, velocities and earth-centred points in all GPS code; the meaning
// (metres east/north/up, ECEF metres, m/s, or degrees) depends on the use.

#include <cmath>

struct SXYZ {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    void Clear() { x = y = z = 0.0; }
    void Set(double nx, double ny, double nz) {
        x = nx;
        y = ny;
        z = nz;
    }
    // x for axis 0, y for 1, z for 2; any other axis answers 0.0.
    [[nodiscard]] double Get(int axis) const {
        switch (axis) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            return 0.0;
        }
    }
    void Add(const SXYZ& o) {
        x += o.x;
        y += o.y;
        z += o.z;
    }
    void Subtract(const SXYZ& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
    }
    [[nodiscard]] SXYZ Minus(const SXYZ& o) const { return {x - o.x, y - o.y, z - o.z}; }
    [[nodiscard]] double Length() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] double Dot(const SXYZ& o) const { return x * o.x + y * o.y + z * o.z; }
};
