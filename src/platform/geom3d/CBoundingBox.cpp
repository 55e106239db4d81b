/*
 * Grows and queries an axis-aligned box one axis at a time. Extend keeps what the box already
 * spans, so a default box still holds −1 … 1 unless Set runs first.
 */
#include "platform/geom3d/CBoundingBox.h"

#include <algorithm>

// The corners may come in any order: x values 5 and 2 give 2 … 5.
CBoundingBox::CBoundingBox(const CPoint3D& minimum, const CPoint3D& maximum) {
    Set(minimum);
    Extend(maximum);
}

void CBoundingBox::Set(const CPoint3D& p) {
    minX = maxX = p.x;
    minY = maxY = p.y;
    minZ = maxZ = p.z;
}

void CBoundingBox::Extend(const CPoint3D& p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    minZ = std::min(minZ, p.z);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    maxZ = std::max(maxZ, p.z);
}

void CBoundingBox::Extend(const CBoundingBox& other) {
    Extend(other.Minimum());
    Extend(other.Maximum());
}

CPoint3D CBoundingBox::Centre() const {
    return {minX + (maxX - minX) / 2.0, minY + (maxY - minY) / 2.0, minZ + (maxZ - minZ) / 2.0};
}

bool CBoundingBox::Contains(const CPoint3D& p) const {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY && p.z >= minZ && p.z <= maxZ;
}
