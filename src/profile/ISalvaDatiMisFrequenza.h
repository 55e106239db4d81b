#pragma once
// Settings of the frequency window (type 2); no measure references.

#include "profile/ISalvaDati.h"

class ISalvaDatiMisFrequenza : public virtual ISalvaDati {
public:
    // The arrangement's getter is ISalvaDati::GetArrangement.
    virtual void SetTipoGrafico(int value) = 0; // 0-2, else 2
    [[nodiscard]] virtual int GetLineWidth() = 0;
    virtual void SetLineWidth(int value) = 0; // negative stored as 1
    [[nodiscard]] virtual int GetCursorType() = 0;
    virtual void SetCursorType(int value) = 0; // 0-3, else 0
};
