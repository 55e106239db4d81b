#pragma once
// The profile's memory of one channel name: its keys, thresholds per unit, colours per layout
// and segment, and per layout window its display flags, order, statistics and 3D colours.
// Owned by the profile; callers never delete it. A window or layout without a record gives
// false or 0 and setters do nothing; threshold accessors make a missing record.

#include "platform/ColorRef.h"
#include "profile/ISalvaDati.h"

#include <string>
#include <vector>

class ICanale3D;
class IFinestra;

// The plotting scale and alarm values of one unit text.
struct SMisuraThresholds {
    float minValue = 0.0F;
    float maxValue = 0.0F;
    float minAlarm = 0.0F;
    float maxAlarm = 0.0F;
};

class IMisura {
public:
    virtual ~IMisura();

    [[nodiscard]] virtual const std::string& GetName() const = 0;
    // Appends every key, in order.
    virtual void GetKeys(std::vector<SChiaveBase>& keys) const = 0;
    // Nothing when an equal key (position -1 matching any) is held; (0, 0) goes last, any
    // other key first.
    virtual void AddKey(const SChiaveBase& key) = 0;
    virtual float GetMinValue(const std::string& unit) = 0;
    virtual float SetMinValue(const std::string& unit, float value) = 0;
    virtual float GetMinAlarm(const std::string& unit) = 0;
    virtual float SetMinAlarm(const std::string& unit, float value) = 0;
    virtual float GetMaxValue(const std::string& unit) = 0;
    virtual float SetMaxValue(const std::string& unit, float value) = 0;
    virtual float GetMaxAlarm(const std::string& unit) = 0;
    virtual float SetMaxAlarm(const std::string& unit, float value) = 0;
    // The colour of a segment in the current layout (a missing one becomes the default).
    virtual COLORREF GetColour(int segment) = 0;
    // lapId -1: no lap colour. Nothing while the layout colours by segment.
    virtual void SetColour(COLORREF colour, int segment, int lapId) = 0;
    virtual COLORREF GetColourForLap(int lapId, int segment) = 0;
    [[nodiscard]] virtual bool GetMinAlarmEnabled() const = 0;
    virtual void SetMinAlarmEnabled(bool flag) = 0;
    [[nodiscard]] virtual bool GetMaxAlarmEnabled() const = 0;
    virtual void SetMaxAlarmEnabled(bool flag) = 0;
    [[nodiscard]] virtual bool GetProgressBar() const = 0;
    virtual void SetProgressBar(bool flag) = 0;
    [[nodiscard]] virtual bool IsShown(const IFinestra* window) const = 0;
    virtual void SetShown(const IFinestra* window, bool flag) = 0;
    virtual void SetOwnScaleOverlapped(const IFinestra* window, bool flag) = 0;
    virtual void SetOwnScaleMixed(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetOwnScaleOverlapped(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetOwnScaleMixed(const IFinestra* window) const = 0;
    [[nodiscard]] virtual int GetMixedPosition(const IFinestra* window) const = 0;
    virtual bool GetHeaderColumnClicked(const IFinestra* window, int& column) const = 0;
    virtual bool SetHeaderColumnClicked(const IFinestra* window, int column) = 0;
    [[nodiscard]] virtual bool GetWantMin(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantMinHeader(const IFinestra* window) const = 0;
    virtual void SetWantMin(const IFinestra* window, bool flag) = 0;
    virtual void SetWantMinHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantTimeMin(const IFinestra* window) const = 0;
    virtual void SetWantTimeMinHeader(const IFinestra* window, bool flag) = 0;
    virtual void SetWantTimeMin(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantTimeMinHeader(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantDistMin(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantDistMinHeader(const IFinestra* window) const = 0;
    virtual void SetWantDistMin(const IFinestra* window, bool flag) = 0;
    virtual void SetWantDistMinHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantMax(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantMaxHeader(const IFinestra* window) const = 0;
    virtual void SetWantMax(const IFinestra* window, bool flag) = 0;
    virtual void SetWantMaxHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantTimeMax(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantTimeMaxHeader(const IFinestra* window) const = 0;
    virtual void SetWantTimeMax(const IFinestra* window, bool flag) = 0;
    virtual void SetWantTimeMaxHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantDistMax(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantDistMaxHeader(const IFinestra* window) const = 0;
    virtual void SetWantDistMax(const IFinestra* window, bool flag) = 0;
    virtual void SetWantDistMaxHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantMed(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantMedHeader(const IFinestra* window) const = 0;
    virtual void SetWantMed(const IFinestra* window, bool flag) = 0;
    virtual void SetWantMedHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantIntegral(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantIntegralHeader(const IFinestra* window) const = 0;
    virtual void SetWantIntegral(const IFinestra* window, bool flag) = 0;
    virtual void SetWantIntegralHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantModuleIntegral(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantModuleIntegralHeader(const IFinestra* window) const = 0;
    virtual void SetWantModuleIntegral(const IFinestra* window, bool flag) = 0;
    virtual void SetWantModuleIntegralHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantRange(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantRangeHeader(const IFinestra* window) const = 0;
    virtual void SetWantRange(const IFinestra* window, bool flag) = 0;
    virtual void SetWantRangeHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetWantCambioStato(const IFinestra* window) const = 0;
    [[nodiscard]] virtual bool GetWantCambioStatoHeader(const IFinestra* window) const = 0;
    virtual void SetWantCambioStato(const IFinestra* window, bool flag) = 0;
    virtual void SetWantCambioStatoHeader(const IFinestra* window, bool flag) = 0;
    [[nodiscard]] virtual bool GetMostraRif(const IFinestra* window) const = 0;
    virtual void SetMostraRif(const IFinestra* window, bool flag) = 0;
    // The window record's 3D colours, owned by the measure; null without a record.
    [[nodiscard]] virtual ICanale3D* GetCanale3D(const IFinestra* window) = 0;
    virtual int GetDecimals(const std::string& unit) = 0;
    // The first threshold record's values (2, 100.0, 0 without records).
    [[nodiscard]] virtual int GetFirstDecimals() const = 0;
    [[nodiscard]] virtual float GetFirstMaxValue() const = 0;
    [[nodiscard]] virtual float GetFirstMinValue() const = 0;
    [[nodiscard]] virtual bool HasKeyWithFunction(int function) const = 0;
    // The unit's values as the threshold getters answer them, a missing record's defaults
    // included, without making the record.
    [[nodiscard]] virtual SMisuraThresholds PeekThresholds(const std::string& unit) const = 0;
};
