/*
 * Exposes the graph window's options as independent getter and setter pairs over the common
 * ISalvaDati operations. Besides the time/distance curves it carries an X measure and
 * histogram-like base and interval settings, so one object covers several inner graph types.
 * Integer choices outside their range are replaced by a fixed fallback, so a caller should read a
 * value back after setting it.
 */
#pragma once
// Settings of the time/distance graph window (type 1).

#include "profile/ISalvaDati.h"

class ISalvaDatiMisTimeDist : public virtual ISalvaDati {
public:
    // The arrangement's getter is ISalvaDati::GetArrangement.
    virtual void SetDISPOSIZIONE(int value) = 0; // 0-2, else 2
    [[nodiscard]] virtual int GetTIPOGRAFICO_INNER() = 0;
    // The fallback differs between the choices here: 3 becomes 0 in this one, while the
    // arrangement turns 3 into 2.
    virtual void SetTIPOGRAFICO_INNER(int value) = 0; // 0-2, else 0
    [[nodiscard]] virtual int GetSpessoreLinea() = 0;
    virtual void SetSpessoreLinea(int value) = 0;
    [[nodiscard]] virtual int GetTIPOCURSORE() = 0;
    // 3 is still valid here, unlike in the other choices of this interface; 4 and -1 become 2.
    virtual void SetTIPOCURSORE(int value) = 0; // 0-3, else 2
    [[nodiscard]] virtual bool GetShowChannelsTags() = 0;
    virtual void SetShowChannelsTags(bool value) = 0;
    [[nodiscard]] virtual bool GetShowTimeCompare() = 0;
    virtual void SetShowTimeCompare(bool value) = 0;
    [[nodiscard]] virtual bool GetShowTimeET() = 0;
    virtual void SetShowTimeET(bool value) = 0;
    [[nodiscard]] virtual bool GetShowTimeIntervals() = 0;
    virtual void SetShowTimeIntervals(bool value) = 0;
    [[nodiscard]] virtual bool GetShowShiftRpm() = 0;
    virtual void SetShowShiftRpm(bool value) = 0;
    [[nodiscard]] virtual bool GetShowRpm121() = 0;
    virtual void SetShowRpm121(bool value) = 0;
    [[nodiscard]] virtual bool GetShowCarTimeReaction() = 0;
    virtual void SetShowCarTimeReaction(bool value) = 0;
    [[nodiscard]] virtual bool GetShowRateWithDelta() = 0;
    virtual void SetShowRateWithDelta(bool value) = 0;
    // Always false.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;
    [[nodiscard]] virtual int GetTIPODISEGNO() = 0;
    virtual void SetTIPODISEGNO(int value) = 0; // 0-2, else 0
    [[nodiscard]] virtual int GetDimLinea() = 0;
    virtual void SetDimLinea(int value) = 0;
    [[nodiscard]] virtual int GetDimPunti() = 0;
    virtual void SetDimPunti(int value) = 0;
    [[nodiscard]] virtual int GetDimCerchi() = 0;
    virtual void SetDimCerchi(int value) = 0;
    [[nodiscard]] virtual IMisura* GetMisurax() = 0; // kept among the active measures
    // The measure stays the profile's. If it is not among the active measures, the getter need not
    // answer it again.
    virtual void SetMisurax(IMisura* measure) = 0;
    [[nodiscard]] virtual int GetTipoBase() = 0;
    virtual void SetTipoBase(int value) = 0; // 0-1, else 0
    [[nodiscard]] virtual int GetNIntervalli() = 0;
    virtual void SetNIntervalli(int value) = 0; // 3-50, else 10
    // An int, not a bool like the show flags above, so compare it with care: a value other than 1
    // may also be nonzero.
    [[nodiscard]] virtual int GetShowScaleAutomatically() = 0;
    virtual void SetShowScaleAutomatically(int value) = 0;
};
