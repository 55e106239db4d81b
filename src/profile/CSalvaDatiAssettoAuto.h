#pragma once
// Car-setup settings: records per vehicle type and subtype, owned by the object, and the window
// whose measures it looks at (not owned: the window owns this object). No elements of the base
// table, no 3D channel.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiAssettoAuto.h"

#include <array>
#include <cstddef>
#include <map>
#include <vector>

class IFinestra;

class CSalvaDatiAssettoAuto : public CSalvaDatiBase, public ISalvaDatiAssettoAuto {
public:
    // The six corner channels, in the order of their key lists.
    enum class Corner { FrontLeft, FrontRight, FrontRoll, RearLeft, RearRight, RearRoll };
    static constexpr std::size_t kCorners = 6;
    [[nodiscard]] static constexpr std::size_t Index(Corner c) {
        return static_cast<std::size_t>(c);
    }

    struct Assetto {
        std::int32_t m_type = 0;
        std::int32_t m_subtype = 0;
        float m_wheelbase = 2600.0f;
        std::int32_t m_frontNsusp = 0;
        float m_frontTrackWidth = 1650.0f;
        float m_frontStaticHeight = 20.0f;
        std::int32_t m_rearNsusp = 1;
        float m_rearTrackWidth = 1700.0f;
        float m_rearStaticHeight = 25.0f;
        std::array<IMisura*, kCorners> m_channels{}; // by Corner; the profile's measures
        std::array<float, kCorners> m_multipliers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    };

    // A record with the new values of its vehicle type.
    [[nodiscard]] static Assetto NewRecord(int type, int subtype);

    // profile and window may be null (then channels stay unvalidated).
    CSalvaDatiAssettoAuto(CProfile* profile, const IFinestra* window);

    void Load(IMarkup& markup) override;
    void Save(IMarkup& markup) override;
    // Lengths and multipliers 0, both suspension kinds 2; channels and keys stay.
    void SetDefaults() override;
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) override;

    float GetWheelbase(int type, int subtype) override;
    float SetWheelbase(int type, int subtype, float value) override;
    int GetFrontNsusp(int type, int subtype) override;
    int SetFrontNsusp(int type, int subtype, int value) override;
    IMisura* GetFrontLeftChannel(int type, int subtype) override;
    IMisura* SetFrontLeftChannel(int type, int subtype, IMisura* value) override;
    float GetMulFrontLeft(int type, int subtype) override;
    float SetMulFrontLeft(int type, int subtype, float value) override;
    IMisura* GetFrontRightChannel(int type, int subtype) override;
    IMisura* SetFrontRightChannel(int type, int subtype, IMisura* value) override;
    float GetMulFrontRight(int type, int subtype) override;
    float SetMulFrontRight(int type, int subtype, float value) override;
    IMisura* GetFrontRollChannel(int type, int subtype) override;
    IMisura* SetFrontRollChannel(int type, int subtype, IMisura* value) override;
    float GetMulFrontRoll(int type, int subtype) override;
    float SetMulFrontRoll(int type, int subtype, float value) override;
    float GetFrontTrackWidth(int type, int subtype) override;
    float SetFrontTrackWidth(int type, int subtype, float value) override;
    float GetFrontStaticHeight(int type, int subtype) override;
    float SetFrontStaticHeight(int type, int subtype, float value) override;
    int GetRearNsusp(int type, int subtype) override;
    int SetRearNsusp(int type, int subtype, int value) override;
    IMisura* GetRearLeftChannel(int type, int subtype) override;
    IMisura* SetRearLeftChannel(int type, int subtype, IMisura* value) override;
    float GetMulRearLeft(int type, int subtype) override;
    float SetMulRearLeft(int type, int subtype, float value) override;
    IMisura* GetRearRightChannel(int type, int subtype) override;
    IMisura* SetRearRightChannel(int type, int subtype, IMisura* value) override;
    float GetMulRearRight(int type, int subtype) override;
    float SetMulRearRight(int type, int subtype, float value) override;
    IMisura* GetRearRollChannel(int type, int subtype) override;
    IMisura* SetRearRollChannel(int type, int subtype, IMisura* value) override;
    float GetMulRearRoll(int type, int subtype) override;
    float SetMulRearRoll(int type, int subtype, float value) override;
    float GetRearTrackWidth(int type, int subtype) override;
    float SetRearTrackWidth(int type, int subtype, float value) override;
    float GetRearStaticHeight(int type, int subtype) override;
    float SetRearStaticHeight(int type, int subtype, float value) override;

protected:
    // Each record of the source gives a record of the same key with its type's new values.
    void CopyOwnFrom(const CSalvaDatiBase& other) override;

private:
    // Looked up, made when missing, corner channels validated.
    Assetto& Record(int type, int subtype);
    void LoadRecord(IMarkup& markup);
    void SaveRecord(IMarkup& markup, const Assetto& record) const;

    const IFinestra* m_window;
    std::array<std::vector<SChiaveBase>, kCorners> m_cornerKeys;
    std::map<int, Assetto> m_records; // by CProfile::PackKey(type, subtype)
    // The window's measures, refreshed whenever a record is made.
    std::vector<IMisura*> m_windowMeasures;
};
