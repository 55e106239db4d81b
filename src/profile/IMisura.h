#pragma once
// Display attributes of one measure of the profile, as the channels read them.

#include <string>

class IMisura {
public:
    virtual ~IMisura();

    // The lower and upper display bounds of the measure for a unit text (histogram bounds).
    virtual float GetLowForUnit(const std::string& unit) const = 0;
    virtual float GetHighForUnit(const std::string& unit) const = 0;
};
