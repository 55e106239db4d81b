/*
 * Gives callers a window's display switches, line and cursor choices, five measurement channels
 * and two rate limits through plain getter and setter pairs. Whether a channel is used and which
 * channel it is are separate settings for four of the five; RPM has no use flag. Each channel also
 * has its own private key list, and the combined channel keys are put together from those lists.
 */
#pragma once
// Carburation window settings over the base table; the channel keys are the five channels'
// lists appended (5, 12, 44, 6, 36, 22).

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiCarburazione.h"

// The overrides are marked as such, so a changed signature in the base or the interface stops the
// build here instead of leaving a method that nobody calls.
class CSalvaDatiCarburazione : public CSalvaDatiBase, public ISalvaDatiCarburazione {
public:
    explicit CSalvaDatiCarburazione(CProfile* profile);

    // Every boolean and integer to its reset value, the use flags through ResetUseFlags, the 3D
    // channel kept active; the five channels and the two rate limits stay.
    void SetDefaults() override;

    int GetSpessoreLinea() override;
    void SetSpessoreLinea(int value) override;
    int GetTipoCursore() override;
    void SetTipoCursore(int value) override;
    bool GetShow_table() override;
    void SetShow_table(bool value) override;
    bool GetShowCurvaPunti() override;
    void SetShowCurvaPunti(bool value) override;
    bool GetShowCurvaLinea() override;
    void SetShowCurvaLinea(bool value) override;
    bool SupportsOption(int option) override;
    // SetDefaults goes through this method for the use flags, so a change to what it resets also
    // changes a full reset.
    bool ResetUseFlags() override;
    bool GetShow_LR_curve() override;
    void SetShow_LR_curve(bool value) override;
    bool GetGet_LR_swap() override;
    void SetGet_LR_swap(bool value) override;
    bool GetGet_LR_AddTPS() override;
    void SetGet_LR_AddTPS(bool value) override;
    bool GetGet_LR_Gear() override;
    void SetGet_LR_Gear(bool value) override;
    bool GetShow_ER_curve() override;
    void SetShow_ER_curve(bool value) override;
    bool GetGet_ER_swap() override;
    void SetGet_ER_swap(bool value) override;
    bool GetGet_ER_AddTPS() override;
    void SetGet_ER_AddTPS(bool value) override;
    bool GetGet_ER_Gear() override;
    void SetGet_ER_Gear(bool value) override;
    bool GetShow_R_histo() override;
    void SetShow_R_histo(bool value) override;
    bool GetGet_R_swap() override;
    void SetGet_R_swap(bool value) override;
    bool GetGet_R_AddLambda() override;
    void SetGet_R_AddLambda(bool value) override;
    bool GetGet_R_AddEGT() override;
    void SetGet_R_AddEGT(bool value) override;
    bool GetGet_R_AddTPS() override;
    void SetGet_R_AddTPS(bool value) override;
    bool GetGet_R_Gear() override;
    void SetGet_R_Gear(bool value) override;
    bool GetShow_L_histo() override;
    void SetShow_L_histo(bool value) override;
    bool GetGet_L_swap() override;
    void SetGet_L_swap(bool value) override;
    bool GetGet_L_AddTPS() override;
    void SetGet_L_AddTPS(bool value) override;
    bool GetGet_L_Gear() override;
    void SetGet_L_Gear(bool value) override;
    bool GetGet_L_AddEGT() override;
    void SetGet_L_AddEGT(bool value) override;
    // The channel is passed as a raw pointer, and the signatures state no transfer of ownership.
    IMisura* GetRPM_channel() override;
    void SetRPM_channel(IMisura* measure) override;
    bool GetUse_Lambda() override;
    void SetUse_Lambda(bool value) override;
    IMisura* GetLambda_channel() override;
    void SetLambda_channel(IMisura* measure) override;
    bool GetUse_EGT() override;
    void SetUse_EGT(bool value) override;
    IMisura* GetEGT_channel() override;
    void SetEGT_channel(IMisura* measure) override;
    bool GetUse_TPS() override;
    void SetUse_TPS(bool value) override;
    IMisura* GetTPS_channel() override;
    void SetTPS_channel(IMisura* measure) override;
    bool GetUse_Gear() override;
    void SetUse_Gear(bool value) override;
    IMisura* GetGear_channel() override;
    void SetGear_channel(IMisura* measure) override;
    // The two rate limits survive SetDefaults, so a caller that wants them back at some starting
    // value has to set them itself.
    float GetMin_RPMrate() override;
    void SetMin_RPMrate(float value) override;
    float GetMax_RPMrate() override;
    void SetMax_RPMrate(float value) override;

private:
    // The lists are declared in the order in which their keys are appended: RPM, Lambda, EGT, TPS,
    // Gear.
    std::vector<SChiaveBase> m_keysRpm{{5, -1}};
    std::vector<SChiaveBase> m_keysLambda{{12, -1}};
    std::vector<SChiaveBase> m_keysEgt{{44, -1}};
    // This is the one list with two entries, which is why five channels give six keys, with 6 and
    // 36 side by side.
    std::vector<SChiaveBase> m_keysTps{{6, -1}, {36, -1}};
    std::vector<SChiaveBase> m_keysGear{{22, -1}};
};
