/*
 * Keeps one variant slot per vehicle type, so a change of type leaves the other types' variants in
 * place; the lookups check the type before it indexes the array.
 */
#include "channels/CVehicleTypeSetting.h"

#include <algorithm>

CVehicleTypeSetting::CVehicleTypeSetting(int32_t initialType, int32_t initialVariant) {
    m_type = std::clamp(initialType, kKart, kDrag);
    int32_t variant = 0;
    switch (m_type) {
    case kBoat:
        variant = 0;
        break;
    case kDrag:
        variant = std::clamp(initialVariant, 0, 3);
        break;
    default:
        variant = std::clamp(initialVariant, 0, 1);
        break;
    }
    // For example, (9, 5) becomes type 4 with variant 3.
    m_variants[m_type] = variant;
}

int32_t CVehicleTypeSetting::GetVariantOfType(int32_t type) const {
    if (type < kKart || type > kDrag) {
        return 0;
    }
    return m_variants[type];
}

int32_t CVehicleTypeSetting::SetVariantOfType(int32_t type, int32_t value) {
    if (type < kKart || type > kDrag) {
        return 0;
    }
    m_variants[type] = value;
    return value;
}
