#pragma once
// An axis-aligned box of the scene: minimum and maximum x, y and z. A fresh box spans −1 … 1 on
// every axis (the scene's box of an object or list that has nothing yet).

#include "platform/geom3d/CPoint3D.h"

class CBoundingBox {
public:
    double minX = -1.0;
    double minY = -1.0;
    double minZ = -1.0;
    double maxX = 1.0;
    double maxY = 1.0;
    double maxZ = 1.0;

    CBoundingBox() = default;
    // The box of one point.
    explicit CBoundingBox(const CPoint3D& p) { Set(p); }
    CBoundingBox(const CPoint3D& minimum, const CPoint3D& maximum);

    // Collapses the box onto one point.
    void Set(const CPoint3D& p);
    // Grows the box to hold p (or every corner of other).
    void Extend(const CPoint3D& p);
    void Extend(const CBoundingBox& other);

    [[nodiscard]] CPoint3D Minimum() const { return {minX, minY, minZ}; }
    [[nodiscard]] CPoint3D Maximum() const { return {maxX, maxY, maxZ}; }
    [[nodiscard]] CPoint3D Centre() const;
    [[nodiscard]] bool Contains(const CPoint3D& p) const;

    bool operator==(const CBoundingBox&) const = default;
};
