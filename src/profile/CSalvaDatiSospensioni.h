#pragma once
// Suspension window settings over the base table, with the records as the "Channel_Data"
// groups between "ShowAllGraphsOneXLinebasic" and "D3_Channel". The channel keys are the lists
// of channel numbers 2, 3, 4, 5, 0, 1 appended.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiSospensioni.h"

#include <map>

class CSalvaDatiSospensioni : public CSalvaDatiBase, public ISalvaDatiSospensioni {
public:
    static constexpr int kChannelNumbers = 6;

    // One channel number's values for one vehicle type and subtype: the children of a
    // "Channel_Data" element (its identity rows are written from the record's place).
    struct FSosp {
        FSosp();
        [[nodiscard]] std::vector<LinkRatioPoint>& Points(int field);
        CSettingValues m_values;
        std::vector<LinkRatioPoint> m_linkRatioW;
        std::vector<LinkRatioPoint> m_linkRatioS;
        std::vector<LinkRatioPoint> m_springRatio;
    };

    explicit CSalvaDatiSospensioni(CProfile* profile);

    // Elements 1-25 to their reset values; every record is deleted.
    void SetDefaults() override;
    // The 3D channel and every record's channel.
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) override;

    int GetSpessoreLinea() override;
    void SetSpessoreLinea(int value) override;
    int GetMetodoAnalisi() override;
    void SetMetodoAnalisi(int value) override;
    int GetSovrapposizione() override;
    void SetSovrapposizione(int value) override;
    bool GetShowCommonLayoutDisplay() override;
    void SetShowCommonLayoutDisplay(bool value) override;
    bool GetShowAllGraphsOneXLine() override;
    void SetShowAllGraphsOneXLine(bool value) override;
    int GetDisplacement() override;
    void SetDisplacement(int value) override;
    bool GetNegpos_together() override;
    void SetNegpos_together(bool value) override;
    bool GetSmooth_histo() override;
    void SetSmooth_histo(bool value) override;
    bool GetShow_normal() override;
    void SetShow_normal(bool value) override;
    bool GetBarchart() override;
    void SetBarchart(bool value) override;
    bool GetShow_average() override;
    void SetShow_average(bool value) override;
    bool GetCheck_colorize() override;
    void SetCheck_colorize(bool value) override;
    bool GetCheck_Show_Histo_Group_Percentage() override;
    void SetCheck_Show_Histo_Group_Percentage(bool value) override;
    COLORREF GetCol_low() override;
    void SetCol_low(COLORREF value) override;
    COLORREF GetCol_normal() override;
    void SetCol_normal(COLORREF value) override;
    COLORREF GetCol_high() override;
    void SetCol_high(COLORREF value) override;
    bool SupportsOption(int option) override;
    int GetUnit_susp_forces() override;
    void SetUnit_susp_forces(int value) override;
    bool GetShow_forces_D() override;
    void SetShow_forces_D(bool value) override;
    bool GetShow_forces_S() override;
    void SetShow_forces_S(bool value) override;
    bool GetShow_forces_T() override;
    void SetShow_forces_T(bool value) override;
    IMisura* GetM_Channel(int type, int subtype, int channel) override;
    void SetM_Channel(int type, int subtype, int channel, IMisura* measure) override;
    int GetPositiveIs(int type, int subtype, int channel) override;
    void SetPositiveIs(int type, int subtype, int channel, int value) override;
    float GetPos_vel_hilo(int type, int subtype, int channel) override;
    void SetPos_vel_hilo(int type, int subtype, int channel, float value) override;
    float GetNeg_vel_hilo(int type, int subtype, int channel) override;
    void SetNeg_vel_hilo(int type, int subtype, int channel, float value) override;
    float GetHipos1(int type, int subtype, int channel) override;
    void SetHipos1(int type, int subtype, int channel, float value) override;
    float GetHipos0(int type, int subtype, int channel) override;
    void SetHipos0(int type, int subtype, int channel, float value) override;
    float GetLopos1(int type, int subtype, int channel) override;
    void SetLopos1(int type, int subtype, int channel, float value) override;
    float GetLopos0(int type, int subtype, int channel) override;
    void SetLopos0(int type, int subtype, int channel, float value) override;
    float GetHineg1(int type, int subtype, int channel) override;
    void SetHineg1(int type, int subtype, int channel, float value) override;
    float GetHineg0(int type, int subtype, int channel) override;
    void SetHineg0(int type, int subtype, int channel, float value) override;
    float GetLoneg1(int type, int subtype, int channel) override;
    void SetLoneg1(int type, int subtype, int channel, float value) override;
    float GetLoneg0(int type, int subtype, int channel) override;
    void SetLoneg0(int type, int subtype, int channel, float value) override;
    int GetSelectSetModeInAll() override;
    void SetSelectSetModeInAll(int value) override;
    void GetLinkRatioW(int type, int subtype, int channel, std::vector<LinkRatioPoint>& points,
                       int count) override;
    void SetLinkRatioW(int type, int subtype, int channel,
                       const std::vector<LinkRatioPoint>& points) override;
    void GetLinkRatioS(int type, int subtype, int channel, std::vector<LinkRatioPoint>& points,
                       int count) override;
    void SetLinkRatioS(int type, int subtype, int channel,
                       const std::vector<LinkRatioPoint>& points) override;
    void GetSpringRatio(int type, int subtype, int channel, std::vector<LinkRatioPoint>& points,
                        int count) override;
    void SetSpringRatio(int type, int subtype, int channel,
                        const std::vector<LinkRatioPoint>& points) override;
    float GetPosition_bottom(int type, int subtype, int channel) override;
    void SetPosition_bottom(int type, int subtype, int channel, float value) override;
    float GetPosition_top(int type, int subtype, int channel) override;
    void SetPosition_top(int type, int subtype, int channel, float value) override;
    float GetVelocity_eos(int type, int subtype, int channel) override;
    void SetVelocity_eos(int type, int subtype, int channel, float value) override;
    float GetDforce_bottom(int type, int subtype, int channel) override;
    void SetDforce_bottom(int type, int subtype, int channel, float value) override;
    float GetDforce_top(int type, int subtype, int channel) override;
    void SetDforce_top(int type, int subtype, int channel, float value) override;
    float GetSforce_bottom(int type, int subtype, int channel) override;
    void SetSforce_bottom(int type, int subtype, int channel, float value) override;
    float GetSforce_top(int type, int subtype, int channel) override;
    void SetSforce_top(int type, int subtype, int channel, float value) override;
    bool GetShowAllGraphsOneXLinebasic() override;
    void SetShowAllGraphsOneXLinebasic(bool value) override;
    bool GetShowCommonLayoutDisplayBasic() override;
    void SetShowCommonLayoutDisplayBasic(bool value) override;
    int GetMetodoAnalisiBasic() override;
    void SetMetodoAnalisiBasic(int value) override;
    int GetSovrapposizioneBasic() override;
    void SetSovrapposizioneBasic(int value) override;
    float GetVelocity_eos_Basic(int type, int subtype, int channel) override;
    void SetVelocity_eos_Basic(int type, int subtype, int channel, float value) override;
    float GetPos_vel_hiloBasic(int type, int subtype, int channel) override;
    void SetPos_vel_hiloBasic(int type, int subtype, int channel, float value) override;
    float GetNeg_vel_hiloBasic(int type, int subtype, int channel) override;
    void SetNeg_vel_hiloBasic(int type, int subtype, int channel, float value) override;
    void GetDefaultCurves(LinkRatioTable& linkRatioW, LinkRatioTable& linkRatioS,
                          LinkRatioTable& springRatio) override;
    void GetDefaultCalculatorValues(SDefaultCalculatorValues& values) override;
    void GetDefaultMethodValues(SDefaultMethodValues& values) override;
    void GetDefaultHistogramValues(SDefaultHistogramValues& values) override;
    using ISalvaDatiSospensioni::GetNeg_vel_hiloBasic;
    using ISalvaDatiSospensioni::GetPos_vel_hiloBasic;
    using ISalvaDatiSospensioni::GetVelocity_eos_Basic;
    using ISalvaDatiSospensioni::SetNeg_vel_hiloBasic;
    using ISalvaDatiSospensioni::SetPos_vel_hiloBasic;
    using ISalvaDatiSospensioni::SetVelocity_eos_Basic;

protected:
    void LoadGroup(IMarkup& markup, int field) override;
    void SaveGroup(IMarkup& markup, int field) override;
    // Each record of other gives a record of the same place with its new values.
    void CopyOwnFrom(const CSalvaDatiBase& other) override;

private:
    // Null for a channel number outside 0-5.
    [[nodiscard]] FSosp* Record(int type, int subtype, int channel);
    [[nodiscard]] int RecordValue(int type, int subtype, int channel, int field);
    void SetRecordValue(int type, int subtype, int channel, int field, int value);
    [[nodiscard]] float RecordFloat(int type, int subtype, int channel, int field);
    void SetRecordFloat(int type, int subtype, int channel, int field, float value);
    void GetPoints(int type, int subtype, int channel, int field,
                   std::vector<LinkRatioPoint>& points, int count);
    void SetPoints(int type, int subtype, int channel, int field,
                   const std::vector<LinkRatioPoint>& points);
    static void LoadPoints(IMarkup& markup, int field, std::vector<LinkRatioPoint>& points);
    static void SavePoints(IMarkup& markup, int field, const std::vector<LinkRatioPoint>& points);

    std::array<std::vector<SChiaveBase>, kChannelNumbers> m_channelKeys{
        {{{17, 1}, {17, 0}}, {{17, 2}, {17, 0}}, {{17, 4}}, {{17, 3}}, {{17, 6}}, {{17, 5}}}};
    // One map per channel number, by CProfile::PackKey(type, subtype).
    std::array<std::map<int, FSosp>, kChannelNumbers> m_records;
};
