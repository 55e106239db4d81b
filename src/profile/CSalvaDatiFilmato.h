#pragma once
// Movie and track map window settings: no elements, only the default channel keys.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiFilmato.h"
#include "profile/ISalvaDatiMappa.h"

class CSalvaDatiFilmato : public CSalvaDatiBase, public ISalvaDatiFilmato {
public:
    CSalvaDatiFilmato();
};

class CSalvaDatiMappa : public CSalvaDatiBase, public ISalvaDatiMappa {
public:
    CSalvaDatiMappa();
};
