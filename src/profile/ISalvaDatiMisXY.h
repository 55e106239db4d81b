#pragma once
// Settings of the X-Y window (type 3).

#include "profile/ISalvaDati.h"

class ISalvaDatiMisXY : public virtual ISalvaDati {
public:
    // The arrangement's getter is ISalvaDati::GetArrangement.
    virtual void SetDISPOSIZIONE(int value) = 0; // 0-2, else 2
    [[nodiscard]] virtual int GetCursorType() = 0;
    virtual void SetCursorType(int value) = 0; // 0-3, else 1
    [[nodiscard]] virtual int GetDrawType() = 0;
    virtual void SetDrawType(int value) = 0; // 0-2, else 0
    [[nodiscard]] virtual int GetLineWidth() = 0;
    virtual void SetLineWidth(int value) = 0;
    [[nodiscard]] virtual int GetDotSize() = 0;
    virtual void SetDotSize(int value) = 0;
    [[nodiscard]] virtual int GetCircleSize() = 0;
    virtual void SetCircleSize(int value) = 0;
    [[nodiscard]] virtual IMisura* GetXMeasure() = 0; // kept among the active measures
    virtual void SetXMeasure(IMisura* measure) = 0;
    // Always false.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;
};
