/*
 * Turns rpm, speed and acceleration samples into engine power and torque through a sum of road
 * loads, with two helpers for the air. The model takes density and correction as plain numbers, so
 * a caller puts them in SPowerModel before ApplyPowerModel runs; nothing is kept between calls.
 */
#include "vehicle/EnginePowerModel.h"

#include "vehicle/VehicleSeries.h"

#include <algorithm>
#include <cmath>

float AirDensityAtAltitude(float altitude) {
    const float h = altitude;
    if (h <= 500.0F) {
        return 1.225F - h * 0.0001154F;
    }
    if (h <= 1000.0F) {
        // Starts from the first piece's value at the join, 1.225 - 500 x 0.0001154 = 1.1673, so a
        // changed slope means changing the later constants too.
        return 1.1673F - (h - 500.0F) * 0.0001112F;
    }
    if (h <= 1500.0F) {
        return 1.1117F - (h - 1000.0F) * 0.0001072F;
    }
    return 1.0581F - (h - 1500.0F) * 0.000103F;
}

namespace vehicle {

float AirCorrectionFactor(float pressure, float humidity, float temperature) {
    const float dry = pressure - humidity * 50.0F;
    // A power of a non-positive base has no meaning here: no correction, so no curve.
    if (!(dry > 0.0F) || !(temperature > 0.0F)) {
        return 0.0F;
    }
    const auto pressureTerm = static_cast<float>(std::pow(static_cast<double>(990.0F / dry), 1.2));
    const auto temperatureTerm =
        static_cast<float>(std::pow(static_cast<double>(temperature / 298.0F), 0.6));
    return pressureTerm * temperatureTerm;
}

void ApplyPowerModel(const SPowerModel& model, std::span<const float> rpm,
                     std::span<const float> speed, std::span<const float> acceleration,
                     std::span<float> power, std::span<float> torque) {
    const std::size_t n =
        std::min({rpm.size(), speed.size(), acceleration.size(), power.size(), torque.size()});
    std::fill(power.begin(), power.end(), 0.0F);
    std::fill(torque.begin(), torque.end(), 0.0F);
    const float halfRho = 0.5F * model.airDensity;
    std::uint32_t phaseMs = 0;
    // Written as i + 4 < n because n - 4 would wrap for fewer than four samples.
    for (std::size_t i = 4; i + 4 < n; ++i) {
        const float a = acceleration[i];
        const float v = speed[i];
        if (!(a > 0.0F)) {
            phaseMs = 0;
            continue;
        }
        // Held just past the settling time: a phase of any length never wraps the count.
        phaseMs = std::min<std::uint32_t>(phaseMs + model.periodMs, kSettlingMs + 1);
        // At 100 ms per sample the first four samples reach 400 and stay 0; the fifth, held at
        // 401, gives power.
        if (phaseMs <= kSettlingMs) {
            continue;
        }
        const float aero = halfRho * model.frontSurface * model.cx * v * v * v;
        const float inertia = model.mass * a * v;
        const float rolling = (model.f2 * v * v + model.f0) * model.mass * kGravity * v;
        const float watts = model.correction * (aero + inertia + rolling);
        torque[i] = rpm[i] == 0.0F ? 0.0F : watts / (rpm[i] * 0.10471976F);
        power[i] = watts / 1000.0F;
    }
}

} // namespace vehicle
