#pragma once
// The chosen vehicle type (0 kart, 1 car, 2 bike, 3 boat, 4 drag) with one variant per type, and
// whether the vehicle chooser opens at start-up. Owned by the application for the whole run.

#include "channels/VehicleType.h"

#include <cstdint>

class CVehicleTypeSetting {
public:
    // The stored numbers of the types.
    static constexpr int32_t kKart = static_cast<int32_t>(VehicleType::Kart);
    static constexpr int32_t kCar = static_cast<int32_t>(VehicleType::Car);
    static constexpr int32_t kBike = static_cast<int32_t>(VehicleType::Bike);
    static constexpr int32_t kBoat = static_cast<int32_t>(VehicleType::Boat);
    static constexpr int32_t kDrag = static_cast<int32_t>(VehicleType::Drag);

    // The type is clamped to 0..4 and the variant to that type's range (kart, car, bike 0..1;
    // boat 0; drag 0..3). The chooser flag starts at 1.
    explicit CVehicleTypeSetting(int32_t initialType = 0, int32_t initialVariant = 0);

    uint8_t GetShowChooser() const { return m_showChooser; }
    void SetShowChooser(uint8_t value) { m_showChooser = value; }
    uint8_t GetShowSplash() const { return GetShowChooser(); }
    void SetShowSplash(uint8_t value) { SetShowChooser(value); }

    int32_t GetType() const { return m_type; }
    // Stored as given, unclamped.
    void SetType(int32_t type) { m_type = type; }

    // The variant of the current type; 0 when the type is outside 0..4.
    int32_t GetVariant() const { return GetVariantOfType(m_type); }
    [[nodiscard]] int32_t GetVariantOfType(int32_t type) const;
    // Stores the value unclamped as the current type's variant and returns it; 0 (nothing
    // stored) when the type is outside 0..4.
    int32_t SetVariant(int32_t value) { return SetVariantOfType(m_type, value); }
    int32_t SetVariantOfType(int32_t type, int32_t value);

private:
    uint8_t m_showChooser = 1;
    int32_t m_type = 0;
    int32_t m_variants[5] = {0, 0, 0, 0, 0}; // kart, car, bike, boat, drag
};
