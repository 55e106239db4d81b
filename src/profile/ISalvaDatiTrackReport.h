#pragma once
// Settings of the track report (type 9): the reference channel, the colouring channel (the 3D
// channel) and whether it is used, and the legend switch. The command check boxes are
// ISalvaDati's.

#include "profile/ISalvaDati.h"

class ISalvaDatiTrackReport : public virtual ISalvaDati {
public:
    // Kept among the active measures (stored back); may be null.
    [[nodiscard]] virtual IMisura* GetMisuraRif() = 0;
    virtual void SetMisuraRif(IMisura* measure) = 0;
    // Read back through ISalvaDati::IsColourChannelUsed.
    virtual void SetUsaMisuraPerColore(bool value) = 0;
    // Held in memory only: neither loaded nor saved, copied with the window.
    [[nodiscard]] virtual bool GetShowLegend() = 0;
    virtual void SetShowLegend(bool value) = 0;
};
