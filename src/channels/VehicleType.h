#pragma once
// The vehicle types the program is set up for. The numbers are the ones the profile stores and
// the test files carry; a number outside them stays as it was read.

#include <cstdint>

enum class VehicleType : std::int32_t { Kart = 0, Car = 1, Bike = 2, Boat = 3, Drag = 4 };
