/*
 * Gives access to how the histogram divides and draws its values, on top of the common load, save
 * and channel operations of ISalvaDati.
 */
#pragma once
// Settings of the histogram window (type 4).

#include "profile/ISalvaDati.h"

class ISalvaDatiMisIstogramma : public virtual ISalvaDati {
public:
    // The arrangement's getter is ISalvaDati::GetArrangement.
    virtual void SetTipoGrafico(int value) = 0; // 0-2, else 2
    [[nodiscard]] virtual int GetTipoBase() = 0;
    virtual void SetTipoBase(int value) = 0; // 0-1, else 0
    [[nodiscard]] virtual int GetNIntervalli() = 0;
    // An outside value falls back to 10 and is not moved to the nearest bound: 3 and 50 are kept,
    // while 2 and 51 both become 10.
    virtual void SetNIntervalli(int value) = 0; // 3-50, else 10
    [[nodiscard]] virtual bool GetShowOutOfScale() = 0;
    virtual void SetShowOutOfScale(bool value) = 0;
    [[nodiscard]] virtual bool GetShowOverlapBarchart() = 0;
    virtual void SetShowOverlapBarchart(bool value) = 0;
    [[nodiscard]] virtual bool GetShowLeftSideBarValues() = 0;
    virtual void SetShowLeftSideBarValues(bool value) = 0;
    [[nodiscard]] virtual bool GetAllRightClickOptions() = 0;
    virtual void SetAllRightClickOptions(bool value) = 0;
    // Always false.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;
};
