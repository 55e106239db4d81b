#include "app/CVEKUtilityStampa.h"

CVEKUtilityStampa::CVEKUtilityStampa(std::uint8_t settingsByte) : m_settingsByte(settingsByte) {}

CVEKUtilityStampa::~CVEKUtilityStampa() {}
