#pragma once
// Settings of the movie window (type 15): no options.

#include "profile/ISalvaDati.h"

class ISalvaDatiFilmato : public virtual ISalvaDati {};
