/*
 * Offers a window's settings for six instruments, each with a show switch and a measurement
 * channel, plus two thresholds and one integer choice. Switch and channel are set independently,
 * so hiding an instrument does not clear its channel. The private key lists tie each instrument to
 * the channel keys its getter passes along.
 */
#pragma once
// Dashboard window settings over the base table; the channel keys are the six instruments'
// lists appended (5, 19, 9, 6, 22, 29).

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiCruscotto.h"

class CSalvaDatiCruscotto : public CSalvaDatiBase, public ISalvaDatiCruscotto {
public:
    // Copies the key lists into the base's combined list once, so a later change to one of the
    // members would not show up there.
    explicit CSalvaDatiCruscotto(CProfile* profile);

    bool GetShowRpm() override;
    void SetShowRpm(bool value) override;
    IMisura* GetMisuraRPM() override;
    void SetMisuraRPM(IMisura* measure) override;
    float GetThresholdUnderTorque() override;
    void SetThresholdUnderTorque(float value) override;
    float GetThresholdLimitatore() override;
    void SetThresholdLimitatore(float value) override;
    bool GetShowVel() override;
    void SetShowVel(bool value) override;
    IMisura* GetMisuraSpeed() override;
    void SetMisuraSpeed(IMisura* measure) override;
    bool GetShowFreno() override;
    void SetShowFreno(bool value) override;
    IMisura* GetMisuraBrake() override;
    void SetMisuraBrake(IMisura* measure) override;
    bool GetShowAcc() override;
    void SetShowAcc(bool value) override;
    IMisura* GetMisuraThrottle() override;
    void SetMisuraThrottle(IMisura* measure) override;
    bool GetShowGear() override;
    void SetShowGear(bool value) override;
    IMisura* GetMisuraGear() override;
    void SetMisuraGear(IMisura* measure) override;
    bool GetShowVolante() override;
    void SetShowVolante(bool value) override;
    IMisura* GetMisuraSteer() override;
    void SetMisuraSteer(IMisura* measure) override;
    int GetTipoVolante() override;
    void SetTipoVolante(int value) override;

private:
    // Each object has its own lists, set before the constructor body runs, which relies on them
    // being filled.
    std::vector<SChiaveBase> m_keysRpm{{5, -1}};
    std::vector<SChiaveBase> m_keysSpeed{{19, -1}};
    std::vector<SChiaveBase> m_keysBrake{{9, -1}};
    // Throttle has the single key 6 here, while the TPS list of the carburation settings also has
    // 36.
    std::vector<SChiaveBase> m_keysThrottle{{6, -1}};
    std::vector<SChiaveBase> m_keysGear{{22, -1}};
    std::vector<SChiaveBase> m_keysSteer{{29, -1}};
};
