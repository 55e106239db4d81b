/*
 * Lets callers set the chart type and read or set line width and cursor type, all stored by the
 * base. The setters return nothing, so a caller sees a replaced value only by reading it back.
 */
#pragma once
// Frequency window settings over the base table.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiMisFrequenza.h"

class CSalvaDatiMisFrequenza : public CSalvaDatiBase, public ISalvaDatiMisFrequenza {
public:
    explicit CSalvaDatiMisFrequenza(CProfile* profile);

    void SetTipoGrafico(int value) override;
    int GetLineWidth() override;
    void SetLineWidth(int value) override;
    int GetCursorType() override;
    void SetCursorType(int value) override;
};
