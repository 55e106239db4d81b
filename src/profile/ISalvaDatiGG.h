#pragma once
// Settings of the G-G window (type 18): line width, cursor type and the four acceleration
// channels; its 3D channel is "D3_GG".

#include "profile/ISalvaDati.h"

class ISalvaDatiGG : public virtual ISalvaDati {
public:
    // "SpessLinea".
    [[nodiscard]] virtual int GetLineWidth() = 0;
    virtual void SetLineWidth(int value) = 0;
    // "TipoCurs".
    [[nodiscard]] virtual int GetCursorType() = 0;
    virtual void SetCursorType(int value) = 0;
    // The channel getters validate the stored channel with its own key list (longitudinal:
    // function 2, lateral: function 1) and store the result back.
    [[nodiscard]] virtual IMisura* GetAccLonGps() = 0;
    virtual void SetAccLonGps(IMisura* measure) = 0;
    [[nodiscard]] virtual IMisura* GetAccLatGps() = 0;
    virtual void SetAccLatGps(IMisura* measure) = 0;
    [[nodiscard]] virtual IMisura* GetAccLonIn() = 0;
    virtual void SetAccLonIn(IMisura* measure) = 0;
    [[nodiscard]] virtual IMisura* GetAccLatIn() = 0;
    virtual void SetAccLatIn(IMisura* measure) = 0;
};
