#pragma once
// Engine window settings over the base table, with the vehicle records as the
// "dati_tipo_veicolo" groups between "TOR_units" and "D3_Channel". The channel keys are the
// four channels' lists appended (5, 19, 20, 2, 36, 6).

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiMotore.h"

#include <map>

class CSalvaDatiMotore : public CSalvaDatiBase, public ISalvaDatiMotore {
public:
    // The channels, flags and parameters of one vehicle type and subtype: the children of one
    // "dati_tipo_veicolo" element, its type and subtype first.
    struct FTipoVeic {
        // The type's defaults (type 1 with a subtype other than 0 or 1, and types without a
        // column of their own, take type 0's).
        FTipoVeic(int type, int subtype);
        [[nodiscard]] int GetType() const;
        [[nodiscard]] int GetSubtype() const;
        CSettingValues m_values;
    };

    explicit CSalvaDatiMotore(CProfile* profile);

    // The 3D channel and the four channels of every record. (SetDefaults, the base's, leaves
    // the records.)
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) override;

    int GetSpessoreLinea() override;
    void SetSpessoreLinea(int value) override;
    int GetTipoCursore() override;
    void SetTipoCursore(int value) override;
    bool GetShow_timebased() override;
    void SetShow_timebased(bool value) override;
    bool GetShow_power() override;
    void SetShow_power(bool value) override;
    bool GetShow_torque() override;
    void SetShow_torque(bool value) override;
    bool GetShow_table() override;
    void SetShow_table(bool value) override;
    bool GetShowCurvaPunti() override;
    void SetShowCurvaPunti(bool value) override;
    bool GetShowCurvaLinea() override;
    void SetShowCurvaLinea(bool value) override;
    int GetPWR_units() override;
    void SetPWR_units(int value) override;
    int GetTOR_units() override;
    void SetTOR_units(int value) override;
    bool SupportsOption(int option) override;
    IMisura* GetRPM_channel(int type, int subtype) override;
    IMisura* SetRPM_channel(int type, int subtype, IMisura* measure) override;
    bool GetUse_SPD(int type, int subtype) override;
    bool SetUse_SPD(int type, int subtype, bool value) override;
    IMisura* GetSPD_channel(int type, int subtype) override;
    IMisura* SetSPD_channel(int type, int subtype, IMisura* measure) override;
    bool GetUse_ACC(int type, int subtype) override;
    bool SetUse_ACC(int type, int subtype, bool value) override;
    IMisura* GetACC_channel(int type, int subtype) override;
    IMisura* SetACC_channel(int type, int subtype, IMisura* measure) override;
    bool GetUse_THR(int type, int subtype) override;
    bool SetUse_THR(int type, int subtype, bool value) override;
    IMisura* GetTHR_channel(int type, int subtype) override;
    IMisura* SetTHR_channel(int type, int subtype, IMisura* measure) override;
    float GetCorrTemp(int type, int subtype) override;
    float SetCorrTemp(int type, int subtype, float value) override;
    float GetCorrHumid(int type, int subtype) override;
    float SetCorrHumid(int type, int subtype, float value) override;
    float GetCorrPress(int type, int subtype) override;
    float SetCorrPress(int type, int subtype, float value) override;
    float GetCorrAltit(int type, int subtype) override;
    float SetCorrAltit(int type, int subtype, float value) override;
    float GetThrottleThreshold(int type, int subtype) override;
    float SetThrottleThreshold(int type, int subtype, float value) override;
    float GetMin_RPMrate(int type, int subtype) override;
    float SetMin_RPMrate(int type, int subtype, float value) override;
    float GetMax_RPMrate(int type, int subtype) override;
    float SetMax_RPMrate(int type, int subtype, float value) override;
    float GetVehicleMass(int type, int subtype) override;
    float SetVehicleMass(int type, int subtype, float value) override;
    float GetVehicleCx(int type, int subtype) override;
    float SetVehicleCx(int type, int subtype, float value) override;
    float GetVehicleFrontS(int type, int subtype) override;
    float SetVehicleFrontS(int type, int subtype, float value) override;
    float GetTyreF0(int type, int subtype) override;
    float SetTyreF0(int type, int subtype, float value) override;
    float GetTyreF2(int type, int subtype) override;
    float SetTyreF2(int type, int subtype, float value) override;
    float GetTrasmFr1(int type, int subtype) override;
    float SetTrasmFr1(int type, int subtype, float value) override;
    float GetTrasmFr2(int type, int subtype) override;
    float SetTrasmFr2(int type, int subtype, float value) override;
    float GetTrasmCirc(int type, int subtype) override;
    float SetTrasmCirc(int type, int subtype, float value) override;
    float GetPwr_fs(int type, int subtype) override;
    float SetPwr_fs(int type, int subtype, float value) override;
    float GetTor_fs(int type, int subtype) override;
    float SetTor_fs(int type, int subtype, float value) override;

protected:
    void LoadGroup(IMarkup& markup, int field) override;
    void SaveGroup(IMarkup& markup, int field) override;
    // Each record of other gives a record of the same type and subtype with its defaults.
    void CopyOwnFrom(const CSalvaDatiBase& other) override;

private:
    [[nodiscard]] FTipoVeic& Record(int type, int subtype);
    [[nodiscard]] float RecordFloat(int type, int subtype, int field);
    float SetRecordFloat(int type, int subtype, int field, float value);
    [[nodiscard]] bool RecordFlag(int type, int subtype, int field);
    bool SetRecordFlag(int type, int subtype, int field, bool value);
    [[nodiscard]] IMisura* RecordChannel(int type, int subtype, int field,
                                         const std::vector<SChiaveBase>& keys);
    IMisura* SetRecordChannel(int type, int subtype, int field, IMisura* measure);

    std::vector<SChiaveBase> m_keysRpm{{5, -1}};
    std::vector<SChiaveBase> m_keysSpeed{{19, -1}, {20, -1}};
    std::vector<SChiaveBase> m_keysAcceleration{{2, -1}};
    std::vector<SChiaveBase> m_keysThrottle{{36, -1}, {6, -1}};
    // By CProfile::PackKey(type, subtype).
    std::map<int, FTipoVeic> m_records;
};
