/*
 * Separates the engine window's settings into two levels: display options and units, which take no
 * vehicle arguments and hold for the whole window, and calculation inputs, which are looked up by
 * vehicle type and subtype. No current vehicle is kept between calls, so a caller passes the same
 * pair each time it works on one vehicle. Since looking up a new pair makes its record, even a
 * read can change the object, and references to a vehicle need no earlier creation step. Saving,
 * loading and channel remapping come from ISalvaDati.
 */
#pragma once
// Settings of the engine window (type 8): display options, units, the 3D channel and one record
// per vehicle type and subtype with its channels, correction and vehicle parameters.

#include "profile/ISalvaDati.h"

// ISalvaDati is a virtual base, so getting this interface from a base pointer takes a
// dynamic_cast; a static_cast does not compile.
class ISalvaDatiMotore : public virtual ISalvaDati {
public:
    [[nodiscard]] virtual int GetSpessoreLinea() = 0;
    virtual void SetSpessoreLinea(int value) = 0;
    // Always saved as 0; a load limits it to 0-3.
    [[nodiscard]] virtual int GetTipoCursore() = 0;
    // The 0-3 limit belongs to loading, not to this call: 7 set here is read back as 7 until the
    // settings are saved and loaded, after which the value is 0.
    virtual void SetTipoCursore(int value) = 0; // stored as given
    [[nodiscard]] virtual bool GetShow_timebased() = 0;
    virtual void SetShow_timebased(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_power() = 0;
    virtual void SetShow_power(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_torque() = 0;
    virtual void SetShow_torque(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_table() = 0;
    virtual void SetShow_table(bool value) = 0;
    [[nodiscard]] virtual bool GetShowCurvaPunti() = 0;
    virtual void SetShowCurvaPunti(bool value) = 0;
    [[nodiscard]] virtual bool GetShowCurvaLinea() = 0;
    virtual void SetShowCurvaLinea(bool value) = 0;
    // Power and torque units are two separate choices, shared by the records of all vehicles
    // because the calls take no type or subtype.
    [[nodiscard]] virtual int GetPWR_units() = 0;
    virtual void SetPWR_units(int value) = 0;
    [[nodiscard]] virtual int GetTOR_units() = 0;
    virtual void SetTOR_units(int value) = 0;
    // Always false.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;

    // The vehicle record of (type, subtype), made with the type's defaults when missing. The
    // channel getters validate the stored channel with its own key list and store the result
    // back; the setters answer the stored value.
    [[nodiscard]] virtual IMisura* GetRPM_channel(int type, int subtype) = 0;
    // Use the returned pointer as the stored channel. It is borrowed from the profile, and a later
    // get may replace it when validation picks another measure.
    virtual IMisura* SetRPM_channel(int type, int subtype, IMisura* measure) = 0;
    // The flag and its channel are set by separate calls, so switching the use off does not
    // require giving up the chosen channel. Engine speed above has no such flag.
    [[nodiscard]] virtual bool GetUse_SPD(int type, int subtype) = 0;
    virtual bool SetUse_SPD(int type, int subtype, bool value) = 0;
    [[nodiscard]] virtual IMisura* GetSPD_channel(int type, int subtype) = 0;
    virtual IMisura* SetSPD_channel(int type, int subtype, IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetUse_ACC(int type, int subtype) = 0;
    virtual bool SetUse_ACC(int type, int subtype, bool value) = 0;
    [[nodiscard]] virtual IMisura* GetACC_channel(int type, int subtype) = 0;
    virtual IMisura* SetACC_channel(int type, int subtype, IMisura* measure) = 0;
    [[nodiscard]] virtual bool GetUse_THR(int type, int subtype) = 0;
    virtual bool SetUse_THR(int type, int subtype, bool value) = 0;
    [[nodiscard]] virtual IMisura* GetTHR_channel(int type, int subtype) = 0;
    virtual IMisura* SetTHR_channel(int type, int subtype, IMisura* measure) = 0;
    [[nodiscard]] virtual float GetCorrTemp(int type, int subtype) = 0;
    // Values are held in single precision: a double such as 0.1 is rounded on the way in, so
    // compare later reads with the returned float, not with the double.
    virtual float SetCorrTemp(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetCorrHumid(int type, int subtype) = 0;
    virtual float SetCorrHumid(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetCorrPress(int type, int subtype) = 0;
    virtual float SetCorrPress(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetCorrAltit(int type, int subtype) = 0;
    virtual float SetCorrAltit(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetThrottleThreshold(int type, int subtype) = 0;
    virtual float SetThrottleThreshold(int type, int subtype, float value) = 0;
    // The rate limits belong to a vehicle record here, while the carburation window has a single
    // pair for the whole window.
    [[nodiscard]] virtual float GetMin_RPMrate(int type, int subtype) = 0;
    virtual float SetMin_RPMrate(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetMax_RPMrate(int type, int subtype) = 0;
    virtual float SetMax_RPMrate(int type, int subtype, float value) = 0;
    // Asking for the mass of a pair not used before gives the default of its type, not zero by
    // rule, and leaves a new record behind.
    [[nodiscard]] virtual float GetVehicleMass(int type, int subtype) = 0;
    virtual float SetVehicleMass(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetVehicleCx(int type, int subtype) = 0;
    virtual float SetVehicleCx(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetVehicleFrontS(int type, int subtype) = 0;
    virtual float SetVehicleFrontS(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetTyreF0(int type, int subtype) = 0;
    virtual float SetTyreF0(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetTyreF2(int type, int subtype) = 0;
    virtual float SetTyreF2(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetTrasmFr1(int type, int subtype) = 0;
    virtual float SetTrasmFr1(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetTrasmFr2(int type, int subtype) = 0;
    virtual float SetTrasmFr2(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetTrasmCirc(int type, int subtype) = 0;
    virtual float SetTrasmCirc(int type, int subtype, float value) = 0;
    // Unlike the units, these two values are stored per vehicle, so two subtypes of one type can
    // hold different ones.
    [[nodiscard]] virtual float GetPwr_fs(int type, int subtype) = 0;
    virtual float SetPwr_fs(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetTor_fs(int type, int subtype) = 0;
    virtual float SetTor_fs(int type, int subtype, float value) = 0;
};
