#pragma once
// Settings of the car-setup view (type 11): per vehicle type and subtype, the wheelbase and for
// each axle its suspension kind, track width, static height and three corner channels (left,
// right, roll) with their multipliers. Every operation takes the vehicle type and subtype first,
// makes the record with its type's values when it is missing, and validates the record's six
// corner channels with their key lists; setters answer the stored value.

#include "profile/ISalvaDati.h"

class ISalvaDatiAssettoAuto : public virtual ISalvaDati {
public:
    [[nodiscard]] virtual float GetWheelbase(int type, int subtype) = 0;
    virtual float SetWheelbase(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual int GetFrontNsusp(int type, int subtype) = 0;
    virtual int SetFrontNsusp(int type, int subtype, int value) = 0;
    [[nodiscard]] virtual IMisura* GetFrontLeftChannel(int type, int subtype) = 0;
    virtual IMisura* SetFrontLeftChannel(int type, int subtype, IMisura* value) = 0;
    [[nodiscard]] virtual float GetMulFrontLeft(int type, int subtype) = 0;
    virtual float SetMulFrontLeft(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual IMisura* GetFrontRightChannel(int type, int subtype) = 0;
    virtual IMisura* SetFrontRightChannel(int type, int subtype, IMisura* value) = 0;
    [[nodiscard]] virtual float GetMulFrontRight(int type, int subtype) = 0;
    virtual float SetMulFrontRight(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual IMisura* GetFrontRollChannel(int type, int subtype) = 0;
    virtual IMisura* SetFrontRollChannel(int type, int subtype, IMisura* value) = 0;
    [[nodiscard]] virtual float GetMulFrontRoll(int type, int subtype) = 0;
    virtual float SetMulFrontRoll(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetFrontTrackWidth(int type, int subtype) = 0;
    virtual float SetFrontTrackWidth(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetFrontStaticHeight(int type, int subtype) = 0;
    virtual float SetFrontStaticHeight(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual int GetRearNsusp(int type, int subtype) = 0;
    virtual int SetRearNsusp(int type, int subtype, int value) = 0;
    [[nodiscard]] virtual IMisura* GetRearLeftChannel(int type, int subtype) = 0;
    virtual IMisura* SetRearLeftChannel(int type, int subtype, IMisura* value) = 0;
    [[nodiscard]] virtual float GetMulRearLeft(int type, int subtype) = 0;
    virtual float SetMulRearLeft(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual IMisura* GetRearRightChannel(int type, int subtype) = 0;
    virtual IMisura* SetRearRightChannel(int type, int subtype, IMisura* value) = 0;
    [[nodiscard]] virtual float GetMulRearRight(int type, int subtype) = 0;
    virtual float SetMulRearRight(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual IMisura* GetRearRollChannel(int type, int subtype) = 0;
    virtual IMisura* SetRearRollChannel(int type, int subtype, IMisura* value) = 0;
    [[nodiscard]] virtual float GetMulRearRoll(int type, int subtype) = 0;
    virtual float SetMulRearRoll(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetRearTrackWidth(int type, int subtype) = 0;
    virtual float SetRearTrackWidth(int type, int subtype, float value) = 0;
    [[nodiscard]] virtual float GetRearStaticHeight(int type, int subtype) = 0;
    virtual float SetRearStaticHeight(int type, int subtype, float value) = 0;
};
