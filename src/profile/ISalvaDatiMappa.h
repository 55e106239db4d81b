#pragma once
// Settings of the track map window (type 16): no options.

#include "profile/ISalvaDati.h"

class ISalvaDatiMappa : public virtual ISalvaDati {};
