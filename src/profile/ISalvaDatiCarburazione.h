/*
 * Lets a caller read and change the options of the carburation charts through paired getters and
 * setters, without knowing the class that stores them. Loading, saving, defaults and channel
 * remapping come from ISalvaDati, so one object serves both the generic layout code and this
 * window's own options. The chart groups carry their own switches beside the channels' use flags.
 * Channels pass as raw pointers to measures that the profile owns, so callers must not delete
 * them.
 */
#pragma once
// Settings of the carburation window (type 17): display options, the use flags of the lambda,
// exhaust-temperature, throttle and gear channels, the options of the four charts, the five
// channels and the engine-speed rate limits.

#include "profile/ISalvaDati.h"

// The base is virtual, so a class that reaches ISalvaDati by several paths still holds one base
// object. For the same reason static_cast cannot go from ISalvaDati down to this type;
// dynamic_cast is needed.
class ISalvaDatiCarburazione : public virtual ISalvaDati {
public:
    [[nodiscard]] virtual int GetSpessoreLinea() = 0;
    virtual void SetSpessoreLinea(int value) = 0;
    // Always saved as 0; a load limits it to 0-3.
    [[nodiscard]] virtual int GetTipoCursore() = 0;
    // A value set here does not survive a save: after setting 2 the getter answers 2, but 0 is
    // written and the next load brings back 0.
    virtual void SetTipoCursore(int value) = 0; // stored as given
    [[nodiscard]] virtual bool GetShow_table() = 0;
    virtual void SetShow_table(bool value) = 0;
    [[nodiscard]] virtual bool GetShowCurvaPunti() = 0;
    virtual void SetShowCurvaPunti(bool value) = 0;
    [[nodiscard]] virtual bool GetShowCurvaLinea() = 0;
    virtual void SetShowCurvaLinea(bool value) = 0;
    // Always false.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;
    // Lambda and exhaust temperature on, throttle and gear off. Answers false.
    virtual bool ResetUseFlags() = 0;
    [[nodiscard]] virtual bool GetShow_LR_curve() = 0;
    virtual void SetShow_LR_curve(bool value) = 0;
    // The doubled Get belongs to the option's name, so the matching setter is SetGet_LR_swap,
    // which changes the flag and reads nothing.
    [[nodiscard]] virtual bool GetGet_LR_swap() = 0;
    virtual void SetGet_LR_swap(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_LR_AddTPS() = 0;
    virtual void SetGet_LR_AddTPS(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_LR_Gear() = 0;
    virtual void SetGet_LR_Gear(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_ER_curve() = 0;
    virtual void SetShow_ER_curve(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_ER_swap() = 0;
    virtual void SetGet_ER_swap(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_ER_AddTPS() = 0;
    virtual void SetGet_ER_AddTPS(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_ER_Gear() = 0;
    virtual void SetGet_ER_Gear(bool value) = 0;
    // This group is the only one of the four with a lambda switch; the L group below has the
    // exhaust-temperature one but no lambda.
    [[nodiscard]] virtual bool GetShow_R_histo() = 0;
    virtual void SetShow_R_histo(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_R_swap() = 0;
    virtual void SetGet_R_swap(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_R_AddLambda() = 0;
    virtual void SetGet_R_AddLambda(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_R_AddEGT() = 0;
    virtual void SetGet_R_AddEGT(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_R_AddTPS() = 0;
    virtual void SetGet_R_AddTPS(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_R_Gear() = 0;
    virtual void SetGet_R_Gear(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_L_histo() = 0;
    virtual void SetShow_L_histo(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_L_swap() = 0;
    virtual void SetGet_L_swap(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_L_AddTPS() = 0;
    virtual void SetGet_L_AddTPS(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_L_Gear() = 0;
    virtual void SetGet_L_Gear(bool value) = 0;
    [[nodiscard]] virtual bool GetGet_L_AddEGT() = 0;
    virtual void SetGet_L_AddEGT(bool value) = 0;
    // The channel getters validate the stored channel with its own key list and store the
    // result back.
    [[nodiscard]] virtual IMisura* GetRPM_channel() = 0;
    // Engine speed has no use flag, unlike the four channels below. The next get validates what is
    // stored, so it may answer another measure than the one passed here.
    virtual void SetRPM_channel(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetUse_Lambda() = 0;
    virtual void SetUse_Lambda(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetLambda_channel() = 0;
    virtual void SetLambda_channel(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetUse_EGT() = 0;
    virtual void SetUse_EGT(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetEGT_channel() = 0;
    virtual void SetEGT_channel(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetUse_TPS() = 0;
    virtual void SetUse_TPS(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetTPS_channel() = 0;
    virtual void SetTPS_channel(IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetUse_Gear() = 0;
    virtual void SetUse_Gear(bool value) = 0;
    [[nodiscard]] virtual IMisura* GetGear_channel() = 0;
    virtual void SetGear_channel(IMisura* measure) = 0;
    // The two limits change through separate calls, so a reader between them sees one old and one
    // new value.
    [[nodiscard]] virtual float GetMin_RPMrate() = 0;
    virtual void SetMin_RPMrate(float value) = 0;
    [[nodiscard]] virtual float GetMax_RPMrate() = 0;
    virtual void SetMax_RPMrate(float value) = 0;
};
