/*
 * Defines the defaulted destructors of IProfile and IMisura in one translation unit.
 */
#include "profile/IMisura.h"
#include "profile/IProfile.h"

IProfile::~IProfile() = default;

IMisura::~IMisura() = default;
