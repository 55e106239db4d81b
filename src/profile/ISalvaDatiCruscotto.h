#pragma once
// Settings of the dashboard window (type 13): six instruments with a show flag, a label and a
// channel each, and the rev thresholds.

#include "profile/ISalvaDati.h"

class ISalvaDatiCruscotto : public virtual ISalvaDati {
public:
    // The channel getters validate the stored channel with the instrument's key list and store
    // the result back.
    [[nodiscard]] virtual bool GetShowRpm() = 0;
    virtual void SetShowRpm(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetMisuraRPM() = 0;
    virtual void SetMisuraRPM(IMisura* measure) = 0;
    [[nodiscard]] virtual float GetThresholdUnderTorque() = 0;
    virtual void SetThresholdUnderTorque(float value) = 0;
    [[nodiscard]] virtual float GetThresholdLimitatore() = 0;
    virtual void SetThresholdLimitatore(float value) = 0;
    [[nodiscard]] virtual bool GetShowVel() = 0;
    virtual void SetShowVel(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetMisuraSpeed() = 0;
    virtual void SetMisuraSpeed(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetShowFreno() = 0;
    virtual void SetShowFreno(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetMisuraBrake() = 0;
    virtual void SetMisuraBrake(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetShowAcc() = 0;
    virtual void SetShowAcc(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetMisuraThrottle() = 0;
    virtual void SetMisuraThrottle(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetShowGear() = 0;
    virtual void SetShowGear(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetMisuraGear() = 0;
    virtual void SetMisuraGear(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetShowVolante() = 0;
    virtual void SetShowVolante(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetMisuraSteer() = 0;
    virtual void SetMisuraSteer(IMisura* measure) = 0;
    [[nodiscard]] virtual int GetTipoVolante() = 0;
    virtual void SetTipoVolante(int value) = 0;
};
