#pragma once
// The engine power model on plain series: the air density of an altitude, the correction of
// power to the reference air (990 mbar dry, 298 K) and the road-load power and torque of every
// sample after more than 400 ms of continuous positive acceleration.

#include <cstdint>
#include <span>

// Air density (kg/m^3) at an altitude (m), by four straight pieces joined at 500, 1000 and
// 1500 m; each piece includes its upper end.
[[nodiscard]] float AirDensityAtAltitude(float altitude);

namespace vehicle {

// (990 / (pressure - 50 x humidity))^1.2 x (temperature / 298)^0.6, each power taken in double
// and rounded to single before the product; pressure in mbar, humidity a fraction of 1,
// temperature in K. 0 when the dry pressure or the temperature is not above 0.
[[nodiscard]] float AirCorrectionFactor(float pressure, float humidity, float temperature);

struct SPowerModel {
    float correction = 0.0F;   // AirCorrectionFactor
    float airDensity = 0.0F;   // kg/m^3
    float frontSurface = 0.0F; // m^2
    float cx = 0.0F;
    float mass = 0.0F; // kg
    float f0 = 0.0F;
    float f2 = 0.0F; // per (m/s)^2
    std::uint16_t periodMs = 0;
};

// The acceleration phases of more than this many ms give power.
inline constexpr std::uint32_t kSettlingMs = 400;

// Writes power (kW) and torque (N m) for i = 4 .. n - 5 from rpm, speed (m/s) and acceleration
// (m/s^2), n the smallest of the five sizes; every other sample of power and torque is set to 0.
// A sample whose acceleration is not above 0 gives 0 and restarts the phase; the phase's samples
// up to 400 ms give 0; the rest P = correction x (0.5 rho S Cx v^3 + m a v + (f2 v^2 + f0) m g v)
// and torque P / (rpm x 0.10471976), 0 at rpm 0.
void ApplyPowerModel(const SPowerModel& model, std::span<const float> rpm,
                     std::span<const float> speed, std::span<const float> acceleration,
                     std::span<float> power, std::span<float> torque);

} // namespace vehicle
