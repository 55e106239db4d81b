#pragma once
// Base of the test object: the numeric filters that channel building runs on sample series and
// the application's vehicle-type setting, which the test hands on to its run and segment lists.

#include <span>

class CVehicleTypeSetting;

class CFiltri {
public:
    // The setting is the application's and is not owned; it may be null.
    explicit CFiltri(CVehicleTypeSetting* vehicleType);
    virtual ~CFiltri();
    CFiltri(const CFiltri&) = delete;
    CFiltri& operator=(const CFiltri&) = delete;

    CVehicleTypeSetting* GetVehicleTypeSetting() const { return m_vehicleType; }

    // In place; series too short for a filter are left as they are.
    static void FilterLowPassFir13(std::span<float> series);
    static void MovingAverage(std::span<float> series, int halfWidth);
    static void PolyFitSmooth(std::span<float> series, int window, int degree, float threshold);

private:
    CVehicleTypeSetting* m_vehicleType;
};
