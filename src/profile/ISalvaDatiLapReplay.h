#pragma once
// Settings of the lap replay window (type 14): only the base operations.

#include "profile/ISalvaDati.h"

class ISalvaDatiLapReplay : public virtual ISalvaDati {};
