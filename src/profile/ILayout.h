/*
 * Gives callers abstract access to a layout's windows, display modes and colours without tying
 * them to the class that stores them. Windows are handed out as plain pointers, either the current
 * one or the first of a fixed type, and settings are then reached through the window itself. Mode
 * setters replace values out of range instead of reporting an error. Segment colours are looked up
 * by number and may be filled in on reading, while the scheme colours have one const getter and
 * one setter for each entry.
 */
#pragma once
// One named arrangement of analysis windows with its colour scheme. Owned by the profile; the
// layout owns its windows. Colours are COLORREF 0x00BBGGRR.

#include "platform/ColorRef.h"

#include <cstdint>
#include <string>
#include <vector>

// A forward declaration is enough here because only pointers to windows pass through; code that
// calls into a window includes IFinestra.h.
class IFinestra;

class ILayout {
public:
    // Virtual, so that deleting through an ILayout pointer runs the implementing class's
    // destructor.
    virtual ~ILayout();

    [[nodiscard]] virtual const std::string& GetName() const = 0;
    // Returns nothing and so cannot report a clash with another layout's name;
    // IProfile::MakeUniqueLayoutName supplies a free one.
    virtual void SetName(const std::string& name) = 0;
    // Appends every window, in order.
    virtual void GetWindows(std::vector<IFinestra*>& windows) const = 0;
    // A window that is not this layout's is passed over.
    virtual void SetCurrentWindow(IFinestra* window) = 0;
    // The const covers the layout only: the window it returns can still be changed by the caller.
    [[nodiscard]] virtual IFinestra* GetCurrentWindow() const = 0;
    // The first window of type 0, 1, 5, 9 and 12; null when there is none.
    [[nodiscard]] virtual IFinestra* GetDatabaseWindow() const = 0;
    // The type numbers listed above follow the order of these five getters, so this one looks for
    // type 1 and GetGPSWindow for type 5.
    [[nodiscard]] virtual IFinestra* GetTimeDistanceWindow() const = 0;
    [[nodiscard]] virtual IFinestra* GetGPSWindow() const = 0;
    [[nodiscard]] virtual IFinestra* GetTrackReportWindow() const = 0;
    [[nodiscard]] virtual IFinestra* GetSuspensionWindow() const = 0;
    [[nodiscard]] virtual bool GetChildWndMaximized() const = 0;
    virtual void SetChildWndMaximized(bool flag) = 0;
    // True only when the stored byte is exactly 1.
    [[nodiscard]] virtual bool GetCanUpdateListMainWindows() const = 0;
    // Takes a byte, not a bool, and the getter tests for exactly 1: storing 2 therefore reads back
    // as false.
    virtual void SetCanUpdateListMainWindows(std::uint8_t flag) = 0;
    [[nodiscard]] virtual bool GetUseColorPerTratto() const = 0;
    // While the layout colours by segment, IMisura::SetColour changes nothing, so turn this off
    // before giving a measure its own colour.
    virtual void SetUseColorPerTratto(bool flag) = 0;
    [[nodiscard]] virtual int GetSnapMode() const = 0;
    // Values above 1 (compared unsigned, so negative ones too) store 0.
    virtual int SetSnapMode(int mode) = 0;
    // The two modes fall back in opposite directions: a value of 7 becomes 0 as snap mode but 1 as
    // plot base.
    [[nodiscard]] virtual int GetPlotBase() const = 0;
    // Values above 1 (unsigned) store 1.
    virtual int SetPlotBase(int base) = 0;
    // The time/distance window's ShowTimeCompare; false without such a window. Two slots.
    [[nodiscard]] virtual bool GetShowTimeCompare() const = 0;
    // A separate virtual from GetShowTimeCompare, so an implementing class must override both.
    [[nodiscard]] virtual bool GetShowTimeCompareFlag() const = 0;
    // A segment without a colour gets the default colour of its number, stored.
    virtual COLORREF GetTrattoColour(int segment) = 0;
    // The colour comes before the segment. Both are integers, so swapped arguments would still
    // compile and colour the wrong segment.
    virtual COLORREF SetTrattoColour(COLORREF colour, int segment) = 0;
    // Not const, because reading may store a default. GetDefaultColour wraps at 75, so numbers 5
    // and 80 share the same default.
    virtual COLORREF GetSegmentColour(int segment) = 0;
    virtual COLORREF SetSegmentColour(COLORREF colour, int segment) = 0;
    // From here on the scheme colours come as V and P pairs with separate accessors, so code that
    // copies a whole scheme has to carry both. These getters are const, unlike the segment ones.
    [[nodiscard]] virtual COLORREF GetColoreSfondoV() const = 0;
    // Red is the lowest byte: red 255, green 128, blue 0 is passed as 0x000080FF.
    virtual void SetColoreSfondoV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreSfondoP() const = 0;
    virtual void SetColoreSfondoP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreSfondoSplitV() const = 0;
    virtual void SetColoreSfondoSplitV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreSfondoSplitP() const = 0;
    virtual void SetColoreSfondoSplitP(COLORREF colour) = 0;
    // The names of these five pairs meet end to start, from 0000 up to 1320, so moving an inner
    // bound affects two neighbouring pairs.
    [[nodiscard]] virtual COLORREF GetColore_0000_0060V() const = 0;
    virtual void SetColore_0000_0060V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0000_0060P() const = 0;
    virtual void SetColore_0000_0060P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0060_0330V() const = 0;
    virtual void SetColore_0060_0330V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0060_0330P() const = 0;
    virtual void SetColore_0060_0330P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0330_0660V() const = 0;
    virtual void SetColore_0330_0660V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0330_0660P() const = 0;
    virtual void SetColore_0330_0660P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0660_1000V() const = 0;
    virtual void SetColore_0660_1000V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_0660_1000P() const = 0;
    virtual void SetColore_0660_1000P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_1000_1320V() const = 0;
    virtual void SetColore_1000_1320V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColore_1000_1320P() const = 0;
    virtual void SetColore_1000_1320P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreExtInfoV() const = 0;
    virtual void SetColoreExtInfoV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreExtInfoP() const = 0;
    virtual void SetColoreExtInfoP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreSfondoGiriDisabV() const = 0;
    virtual void SetColoreSfondoGiriDisabV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreSfondoGiriDisabP() const = 0;
    virtual void SetColoreSfondoGiriDisabP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreGiroRiferimentoV() const = 0;
    virtual void SetColoreGiroRiferimentoV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreGiroRiferimentoP() const = 0;
    virtual void SetColoreGiroRiferimentoP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreGrigliaV() const = 0;
    virtual void SetColoreGrigliaV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreGrigliaP() const = 0;
    virtual void SetColoreGrigliaP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreCursoreV() const = 0;
    virtual void SetColoreCursoreV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreCursoreP() const = 0;
    virtual void SetColoreCursoreP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaSfondoV() const = 0;
    virtual void SetColoreMappaSfondoV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaSfondoP() const = 0;
    virtual void SetColoreMappaSfondoP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaDrittoV() const = 0;
    virtual void SetColoreMappaDrittoV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaDrittoP() const = 0;
    virtual void SetColoreMappaDrittoP(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaCurva1V() const = 0;
    virtual void SetColoreMappaCurva1V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaCurva1P() const = 0;
    virtual void SetColoreMappaCurva1P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaCurva2V() const = 0;
    virtual void SetColoreMappaCurva2V(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreMappaCurva2P() const = 0;
    virtual void SetColoreMappaCurva2P(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreBeaconV() const = 0;
    virtual void SetColoreBeaconV(COLORREF colour) = 0;
    [[nodiscard]] virtual COLORREF GetColoreBeaconP() const = 0;
    virtual void SetColoreBeaconP(COLORREF colour) = 0;
    [[nodiscard]] virtual int GetSpareCount() const = 0;
    // The count is signed here but GetSpareProduct reads it as unsigned: -1 counts as 4294967295,
    // and with a real of 1.0 the product saturates at 2147483647.
    virtual void SetSpareCount(int count) = 0;
    // The count (unsigned) times the real, truncated toward zero, saturated to the int range.
    [[nodiscard]] virtual int GetSpareProduct() const = 0;
    [[nodiscard]] virtual float GetSpareReal() const = 0;
    // The sign of the real decides the sign of the product: with a count of 3, 2.7 gives 8 and
    // -2.7 gives -8, since truncation goes toward zero.
    virtual void SetSpareReal(float value) = 0;
    // Takes no part in GetSpareProduct, which uses the count and the real alone.
    [[nodiscard]] virtual bool GetSpareFlag() const = 0;
    virtual void SetSpareFlag(bool flag) = 0;
};
