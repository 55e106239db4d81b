/*
 * Constructs two settings classes with no profile and no rows.
 */
#include "profile/CSalvaDatiFilmato.h"

CSalvaDatiFilmato::CSalvaDatiFilmato() : CSalvaDatiBase(nullptr, {}, -1, -1) {}

CSalvaDatiMappa::CSalvaDatiMappa() : CSalvaDatiBase(nullptr, {}, -1, -1) {}
