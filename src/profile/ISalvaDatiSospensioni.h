/*
 * Declares the abstract settings object through which the suspension windows read and write their
 * options. Two kinds of value pass through it: window-wide settings, whose accessors take no key,
 * and record values, reached by vehicle type, subtype and channel number. Because a record getter
 * may create the record it is asked for, the getters are not const, and a read can change the
 * stored state. Values for the basic pages have accessors of their own beside the full ones. The
 * GetDefault methods hand out starting values through structs and arrays that the caller supplies.
 */
#pragma once
// Settings of the suspension windows (type 12): display, histogram and force options, the
// suspension mode kept for "all", and one record per channel number (0-5), vehicle type and
// subtype with the channel, its calibration, limits, three curves and basic values.

#include "platform/ColorRef.h"
#include "profile/ISalvaDati.h"

#include <array>
#include <vector>

// The base is virtual, so a class that reaches ISalvaDati by several paths still holds one copy of
// it, built by the most derived class.
class ISalvaDatiSospensioni : public virtual ISalvaDati {
public:
    // One point of a suspension curve: its first and second value ("LinkRatioPoint_I",
    // "LinkRatioPoint_J").
    struct LinkRatioPoint {
        float m_i = 0.0f;
        float m_j = 0.0f;
        // Compares both floats exactly, with no tolerance: 0.1f and a value one rounding step away
        // count as different, and a point holding a NaN is not even equal to itself.
        friend bool operator==(const LinkRatioPoint&, const LinkRatioPoint&) = default;
    };
    // Thirteen points give the indexes 0 to 12, which is why the default curves run from (0, 0) to
    // (12, 12).
    static constexpr int kCurvePoints = 13;
    using LinkRatioTable = std::array<LinkRatioPoint, kCurvePoints>;

    // The force curves shown by the basic calculator: damper, spring, total.
    struct SDefaultMethodValues {
        bool m_showForcesD = false;
        bool m_showForcesS = false;
        bool m_showForcesT = false;
    };
    // A record's values as the basic calculator starts them.
    struct SDefaultCalculatorValues {
        // The calculator reads one struct instead of a dozen getters. The total-force pair and
        // m_smoothing exist only here: the interface has no record getter or setter for them.
        float m_positionBottom = 0.0f;
        float m_positionTop = 0.0f;
        float m_dforceBottom = 0.0f;
        float m_dforceTop = 0.0f;
        float m_sforceBottom = 0.0f;
        float m_sforceTop = 0.0f;
        float m_tforceBottom = 0.0f;
        float m_tforceTop = 0.0f;
        float m_hipos1 = 0.0f;
        float m_hipos0 = 0.0f;
        float m_lopos1 = 0.0f;
        float m_lopos0 = 0.0f;
        float m_hineg1 = 0.0f;
        float m_hineg0 = 0.0f;
        float m_loneg1 = 0.0f;
        float m_loneg0 = 0.0f;
        int m_positiveIs = 0;
        int m_smoothing = 0;
        // The same struct that GetDefaultMethodValues fills alone, nested here so that one call
        // can carry the curve switches with the limits.
        SDefaultMethodValues m_methods;
    };
    // The histogram options and colours as the basic pages start them.
    struct SDefaultHistogramValues {
        // The seven switches and three colours stand in the order of the window-wide accessors
        // from GetNegpos_together to GetCol_high, which hold the current values of the same
        // options.
        bool m_negposTogether = false;
        bool m_smoothHisto = false;
        bool m_showNormal = false;
        bool m_barchart = false;
        bool m_showAverage = false;
        bool m_checkColorize = false;
        bool m_checkShowHistoGroupPercentage = false;
        COLORREF m_colLow = 0;
        COLORREF m_colNormal = 0;
        COLORREF m_colHigh = 0;
    };

    [[nodiscard]] virtual int GetSpessoreLinea() = 0;
    virtual void SetSpessoreLinea(int value) = 0;
    [[nodiscard]] virtual int GetMetodoAnalisi() = 0;
    virtual void SetMetodoAnalisi(int value) = 0;
    [[nodiscard]] virtual int GetSovrapposizione() = 0;
    virtual void SetSovrapposizione(int value) = 0;
    // This switch and GetShowAllGraphsOneXLine have separate twins for the basic pages, further
    // down; setting one does not go through the other.
    [[nodiscard]] virtual bool GetShowCommonLayoutDisplay() = 0;
    virtual void SetShowCommonLayoutDisplay(bool value) = 0;
    [[nodiscard]] virtual bool GetShowAllGraphsOneXLine() = 0;
    virtual void SetShowAllGraphsOneXLine(bool value) = 0;
    [[nodiscard]] virtual int GetDisplacement() = 0;
    virtual void SetDisplacement(int value) = 0;
    [[nodiscard]] virtual bool GetNegpos_together() = 0;
    virtual void SetNegpos_together(bool value) = 0;
    [[nodiscard]] virtual bool GetSmooth_histo() = 0;
    virtual void SetSmooth_histo(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_normal() = 0;
    virtual void SetShow_normal(bool value) = 0;
    [[nodiscard]] virtual bool GetBarchart() = 0;
    virtual void SetBarchart(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_average() = 0;
    virtual void SetShow_average(bool value) = 0;
    [[nodiscard]] virtual bool GetCheck_colorize() = 0;
    virtual void SetCheck_colorize(bool value) = 0;
    [[nodiscard]] virtual bool GetCheck_Show_Histo_Group_Percentage() = 0;
    virtual void SetCheck_Show_Histo_Group_Percentage(bool value) = 0;
    [[nodiscard]] virtual COLORREF GetCol_low() = 0;
    virtual void SetCol_low(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetCol_normal() = 0;
    virtual void SetCol_normal(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetCol_high() = 0;
    virtual void SetCol_high(COLORREF value) = 0;
    // Always false.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;
    [[nodiscard]] virtual int GetUnit_susp_forces() = 0;
    virtual void SetUnit_susp_forces(int value) = 0;
    // D, S and T are three independent switches, in the order of SDefaultMethodValues, so several
    // curves can be on at once.
    [[nodiscard]] virtual bool GetShow_forces_D() = 0;
    virtual void SetShow_forces_D(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_forces_S() = 0;
    virtual void SetShow_forces_S(bool value) = 0;
    [[nodiscard]] virtual bool GetShow_forces_T() = 0;
    virtual void SetShow_forces_T(bool value) = 0;

    // Record operations take vehicle type, subtype and channel number (0-5) first; a missing
    // record is made with its new values. A channel number outside 0-5 answers a new record's
    // values and stores nothing.
    // The channel validated with the channel number's key list, stored back (unvalidated for a
    // channel number outside 0-5).
    [[nodiscard]] virtual IMisura* GetM_Channel(int type, int subtype, int channel) = 0;
    // A channel set here is checked by the next GetM_Channel for channel numbers 0-5, and the
    // checked result is stored back. The pointer read after a set may therefore differ from the
    // one passed in.
    virtual void SetM_Channel(int type, int subtype, int channel, IMisura* measure) = 0;
    // With channel 6 the getter answers a new record's value and the setter keeps nothing, so a
    // set followed by a get does not return the value that was set. The same holds for the record
    // accessors below.
    [[nodiscard]] virtual int GetPositiveIs(int type, int subtype, int channel) = 0;
    virtual void SetPositiveIs(int type, int subtype, int channel, int value) = 0;
    [[nodiscard]] virtual float GetPos_vel_hilo(int type, int subtype, int channel) = 0;
    virtual void SetPos_vel_hilo(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetNeg_vel_hilo(int type, int subtype, int channel) = 0;
    virtual void SetNeg_vel_hilo(int type, int subtype, int channel, float value) = 0;
    // The eight limits combine hi or lo, pos or neg, and 1 or 0. Each is set alone, and no rule
    // declared here keeps a 1 value above its 0 value.
    [[nodiscard]] virtual float GetHipos1(int type, int subtype, int channel) = 0;
    virtual void SetHipos1(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetHipos0(int type, int subtype, int channel) = 0;
    virtual void SetHipos0(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetLopos1(int type, int subtype, int channel) = 0;
    virtual void SetLopos1(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetLopos0(int type, int subtype, int channel) = 0;
    virtual void SetLopos0(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetHineg1(int type, int subtype, int channel) = 0;
    virtual void SetHineg1(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetHineg0(int type, int subtype, int channel) = 0;
    virtual void SetHineg0(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetLoneg1(int type, int subtype, int channel) = 0;
    virtual void SetLoneg1(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetLoneg0(int type, int subtype, int channel) = 0;
    virtual void SetLoneg0(int type, int subtype, int channel, float value) = 0;
    // Takes no vehicle type, subtype or channel number: one mode is kept for "all", apart from the
    // records.
    [[nodiscard]] virtual int GetSelectSetModeInAll() = 0;
    virtual void SetSelectSetModeInAll(int value) = 0;
    // The curve getters fill points with the record's points, then (0, 0) points up to count.
    virtual void GetLinkRatioW(int type, int subtype, int channel,
                               std::vector<LinkRatioPoint>& points, int count) = 0;
    // No count is passed, so the vector's own size says how many points come in.
    virtual void SetLinkRatioW(int type, int subtype, int channel,
                               const std::vector<LinkRatioPoint>& points) = 0;
    // For a record holding 13 points, a count of 15 gives those 13 and then two (0, 0) points. A
    // caller that draws the result must expect such padding at the end.
    virtual void GetLinkRatioS(int type, int subtype, int channel,
                               std::vector<LinkRatioPoint>& points, int count) = 0;
    virtual void SetLinkRatioS(int type, int subtype, int channel,
                               const std::vector<LinkRatioPoint>& points) = 0;
    virtual void GetSpringRatio(int type, int subtype, int channel,
                                std::vector<LinkRatioPoint>& points, int count) = 0;
    virtual void SetSpringRatio(int type, int subtype, int channel,
                                const std::vector<LinkRatioPoint>& points) = 0;
    [[nodiscard]] virtual float GetPosition_bottom(int type, int subtype, int channel) = 0;
    virtual void SetPosition_bottom(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetPosition_top(int type, int subtype, int channel) = 0;
    virtual void SetPosition_top(int type, int subtype, int channel, float value) = 0;
    // Separate from GetVelocity_eos_Basic, which keeps its own number for the same record key.
    [[nodiscard]] virtual float GetVelocity_eos(int type, int subtype, int channel) = 0;
    virtual void SetVelocity_eos(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetDforce_bottom(int type, int subtype, int channel) = 0;
    virtual void SetDforce_bottom(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetDforce_top(int type, int subtype, int channel) = 0;
    virtual void SetDforce_top(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetSforce_bottom(int type, int subtype, int channel) = 0;
    virtual void SetSforce_bottom(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] virtual float GetSforce_top(int type, int subtype, int channel) = 0;
    virtual void SetSforce_top(int type, int subtype, int channel, float value) = 0;
    // The basic layout and analysis options are window-wide, unlike the basic velocity values
    // below, which need a record key.
    [[nodiscard]] virtual bool GetShowAllGraphsOneXLinebasic() = 0;
    virtual void SetShowAllGraphsOneXLinebasic(bool value) = 0;
    [[nodiscard]] virtual bool GetShowCommonLayoutDisplayBasic() = 0;
    virtual void SetShowCommonLayoutDisplayBasic(bool value) = 0;
    [[nodiscard]] virtual int GetMetodoAnalisiBasic() = 0;
    virtual void SetMetodoAnalisiBasic(int value) = 0;
    [[nodiscard]] virtual int GetSovrapposizioneBasic() = 0;
    virtual void SetSovrapposizioneBasic(int value) = 0;
    // The basic values, kept per channel number: the basic pages use 3 for the front and 5
    // for the rear. The forms without a channel number work on channel number 3.
    [[nodiscard]] virtual float GetVelocity_eos_Basic(int type, int subtype, int channel) = 0;
    virtual void SetVelocity_eos_Basic(int type, int subtype, int channel, float value) = 0;
    // Not virtual: it forwards to the virtual three-argument form with channel number 3. A derived
    // class that overrides that form hides this one for calls made through the derived type,
    // unless it adds a using declaration; calls through this interface find both.
    [[nodiscard]] float GetVelocity_eos_Basic(int type, int subtype) {
        return GetVelocity_eos_Basic(type, subtype, 3);
    }
    // The third argument is the value, not a channel number. SetVelocity_eos_Basic(1, 2, 5)
    // converts 5 to 5.0f and stores it for channel number 3; reaching channel number 5 takes all
    // four arguments.
    void SetVelocity_eos_Basic(int type, int subtype, float value) {
        SetVelocity_eos_Basic(type, subtype, 3, value);
    }
    [[nodiscard]] virtual float GetPos_vel_hiloBasic(int type, int subtype, int channel) = 0;
    virtual void SetPos_vel_hiloBasic(int type, int subtype, int channel, float value) = 0;
    // Reads the front record only. The rear needs the three-argument form with 5.
    [[nodiscard]] float GetPos_vel_hiloBasic(int type, int subtype) {
        return GetPos_vel_hiloBasic(type, subtype, 3);
    }
    // As with the other short setters, an int passed third becomes the float value without an
    // error.
    void SetPos_vel_hiloBasic(int type, int subtype, float value) {
        SetPos_vel_hiloBasic(type, subtype, 3, value);
    }
    [[nodiscard]] virtual float GetNeg_vel_hiloBasic(int type, int subtype, int channel) = 0;
    virtual void SetNeg_vel_hiloBasic(int type, int subtype, int channel, float value) = 0;
    [[nodiscard]] float GetNeg_vel_hiloBasic(int type, int subtype) {
        return GetNeg_vel_hiloBasic(type, subtype, 3);
    }
    // Changes channel number 3 alone, so a caller that wants front and rear alike must make a
    // second call with 5.
    void SetNeg_vel_hiloBasic(int type, int subtype, float value) {
        SetNeg_vel_hiloBasic(type, subtype, 3, value);
    }
    // The three curves as (i, i), i = 0..12: wheel/sensor, damper/sensor, spring.
    virtual void GetDefaultCurves(LinkRatioTable& linkRatioW, LinkRatioTable& linkRatioS,
                                  LinkRatioTable& springRatio) = 0;
    // Fills the struct given by the caller and takes no record key, so the result is the same kind
    // of starting set whichever record it is meant for.
    virtual void GetDefaultCalculatorValues(SDefaultCalculatorValues& values) = 0;
    virtual void GetDefaultMethodValues(SDefaultMethodValues& values) = 0;
    // Hands out starting values through the struct; the current ones are read with the separate
    // histogram getters above.
    virtual void GetDefaultHistogramValues(SDefaultHistogramValues& values) = 0;
};
