/*
 * Declares the settings of a histogram window, with getters and setters that work on rows held by
 * the base. The chart type has only its setter here, because its row index is given to the base in
 * the constructor.
 */
#pragma once
// Histogram window settings over the base table.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiMisIstogramma.h"

class CSalvaDatiMisIstogramma : public CSalvaDatiBase, public ISalvaDatiMisIstogramma {
public:
    explicit CSalvaDatiMisIstogramma(CProfile* profile);

    void SetTipoGrafico(int value) override;
    int GetTipoBase() override;
    void SetTipoBase(int value) override;
    int GetNIntervalli() override;
    // Takes a count from 3 to 50, so a caller should read the value back when its input may lie
    // outside that range.
    void SetNIntervalli(int value) override;
    bool GetShowOutOfScale() override;
    void SetShowOutOfScale(bool value) override;
    bool GetShowOverlapBarchart() override;
    void SetShowOverlapBarchart(bool value) override;
    bool GetShowLeftSideBarValues() override;
    void SetShowLeftSideBarValues(bool value) override;
    bool GetAllRightClickOptions() override;
    void SetAllRightClickOptions(bool value) override;
    bool SupportsOption(int option) override;
};
