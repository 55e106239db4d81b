/*
 * Keeps the state of one layout: an owning list of windows, the current window among its settings,
 * and two sets of colours, one in fixed slots and one keyed by segment number. Outside code works
 * through the ILayout overrides, which for the most part read or write a member directly. The
 * methods that are not overrides manage the window list, copy another layout and move the state
 * through an IMarkup, with Load and its two private helpers on the reading side. CMisura uses the
 * addresses of a layout and its windows as keys for its own records, so object identity matters as
 * much as content.
 */
#pragma once
// A layout of the profile with its "Layout" element. Owned by the profile; it owns its windows.

#include "profile/CFinestra.h"
#include "profile/ILayout.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class CProfile;
class IMarkup;

class CLayout : public ILayout {
public:
    // Seventeen pairs: the V colour of a pair sits at an even index and its P colour at the
    // following odd one. For example slots 32 and 33 hold the two beacon colours. A new pair needs
    // this number raised by two, since the accessors index the array without a range check.
    static constexpr int kColours = 34;

    explicit CLayout(CProfile* profile);
    ~CLayout() override;
    // The unique_ptr list could not be copied anyway, and a second object would have an address
    // that no CMisura record knows. Content is transferred with CopyFrom instead.
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    const std::string& GetName() const override { return m_name; }
    void SetName(const std::string& name) override { m_name = name; }
    // Hands out plain pointers while ownership stays in m_windows, so a caller must not delete
    // them or keep them beyond the life of the windows.
    void GetWindows(std::vector<IFinestra*>& windows) const override;
    void SetCurrentWindow(IFinestra* window) override;
    IFinestra* GetCurrentWindow() const override { return m_current; }
    // This and the next four getters only fix a type number (0, 1, 5, 9 and 12) and leave the
    // search to FindWindowOfType. The numbers have to agree with the types passed to
    // GetOrCreateWindow.
    IFinestra* GetDatabaseWindow() const override { return FindWindowOfType(0); }
    IFinestra* GetTimeDistanceWindow() const override { return FindWindowOfType(1); }
    IFinestra* GetGPSWindow() const override { return FindWindowOfType(5); }
    IFinestra* GetTrackReportWindow() const override { return FindWindowOfType(9); }
    IFinestra* GetSuspensionWindow() const override { return FindWindowOfType(12); }
    bool GetChildWndMaximized() const override { return m_childWndMaximized; }
    void SetChildWndMaximized(bool flag) override { m_childWndMaximized = flag; }
    // Only the exact value 1 counts as true. The setter keeps the byte as given, so after storing
    // 2 this still answers false.
    bool GetCanUpdateListMainWindows() const override { return m_canUpdateListMainWindows == 1; }
    void SetCanUpdateListMainWindows(std::uint8_t flag) override {
        m_canUpdateListMainWindows = flag;
    }
    bool GetUseColorPerTratto() const override { return m_useColorPerTratto; }
    void SetUseColorPerTratto(bool flag) override { m_useColorPerTratto = flag; }
    int GetSnapMode() const override { return m_snapMode; }
    int SetSnapMode(int mode) override;
    int GetPlotBase() const override { return m_plotBase; }
    int SetPlotBase(int base) override;
    bool GetShowTimeCompare() const override;
    bool GetShowTimeCompareFlag() const override { return GetShowTimeCompare(); }
    // Not const, unlike the fixed colour getters, so a caller needs a mutable layout even to ask.
    // CMisura::GetColour answers from here while GetUseColorPerTratto is on, which gives all
    // measures the same colour for a segment.
    COLORREF GetTrattoColour(int segment) override;
    COLORREF SetTrattoColour(COLORREF colour, int segment) override;
    // The segment names are a second way into the Tratto pair and share its data, so a change made
    // through one is seen through the other.
    COLORREF GetSegmentColour(int segment) override { return GetTrattoColour(segment); }
    COLORREF SetSegmentColour(COLORREF colour, int segment) override {
        return SetTrattoColour(colour, segment);
    }
    // From here on each getter and its setter share one constant slot of m_colours. The slot
    // number is the only link between them, so both have to change together.
    COLORREF GetColoreSfondoV() const override { return m_colours[0]; }
    void SetColoreSfondoV(COLORREF c) override { m_colours[0] = c; }
    COLORREF GetColoreSfondoP() const override { return m_colours[1]; }
    void SetColoreSfondoP(COLORREF c) override { m_colours[1] = c; }
    COLORREF GetColoreSfondoSplitV() const override { return m_colours[2]; }
    void SetColoreSfondoSplitV(COLORREF c) override { m_colours[2] = c; }
    COLORREF GetColoreSfondoSplitP() const override { return m_colours[3]; }
    void SetColoreSfondoSplitP(COLORREF c) override { m_colours[3] = c; }
    COLORREF GetColore_0000_0060V() const override { return m_colours[4]; }
    void SetColore_0000_0060V(COLORREF c) override { m_colours[4] = c; }
    COLORREF GetColore_0000_0060P() const override { return m_colours[5]; }
    void SetColore_0000_0060P(COLORREF c) override { m_colours[5] = c; }
    COLORREF GetColore_0060_0330V() const override { return m_colours[6]; }
    void SetColore_0060_0330V(COLORREF c) override { m_colours[6] = c; }
    COLORREF GetColore_0060_0330P() const override { return m_colours[7]; }
    void SetColore_0060_0330P(COLORREF c) override { m_colours[7] = c; }
    COLORREF GetColore_0330_0660V() const override { return m_colours[8]; }
    void SetColore_0330_0660V(COLORREF c) override { m_colours[8] = c; }
    COLORREF GetColore_0330_0660P() const override { return m_colours[9]; }
    void SetColore_0330_0660P(COLORREF c) override { m_colours[9] = c; }
    COLORREF GetColore_0660_1000V() const override { return m_colours[10]; }
    void SetColore_0660_1000V(COLORREF c) override { m_colours[10] = c; }
    COLORREF GetColore_0660_1000P() const override { return m_colours[11]; }
    void SetColore_0660_1000P(COLORREF c) override { m_colours[11] = c; }
    COLORREF GetColore_1000_1320V() const override { return m_colours[12]; }
    void SetColore_1000_1320V(COLORREF c) override { m_colours[12] = c; }
    COLORREF GetColore_1000_1320P() const override { return m_colours[13]; }
    void SetColore_1000_1320P(COLORREF c) override { m_colours[13] = c; }
    COLORREF GetColoreExtInfoV() const override { return m_colours[14]; }
    void SetColoreExtInfoV(COLORREF c) override { m_colours[14] = c; }
    COLORREF GetColoreExtInfoP() const override { return m_colours[15]; }
    void SetColoreExtInfoP(COLORREF c) override { m_colours[15] = c; }
    COLORREF GetColoreSfondoGiriDisabV() const override { return m_colours[16]; }
    void SetColoreSfondoGiriDisabV(COLORREF c) override { m_colours[16] = c; }
    COLORREF GetColoreSfondoGiriDisabP() const override { return m_colours[17]; }
    void SetColoreSfondoGiriDisabP(COLORREF c) override { m_colours[17] = c; }
    COLORREF GetColoreGiroRiferimentoV() const override { return m_colours[18]; }
    void SetColoreGiroRiferimentoV(COLORREF c) override { m_colours[18] = c; }
    COLORREF GetColoreGiroRiferimentoP() const override { return m_colours[19]; }
    void SetColoreGiroRiferimentoP(COLORREF c) override { m_colours[19] = c; }
    COLORREF GetColoreGrigliaV() const override { return m_colours[20]; }
    void SetColoreGrigliaV(COLORREF c) override { m_colours[20] = c; }
    COLORREF GetColoreGrigliaP() const override { return m_colours[21]; }
    void SetColoreGrigliaP(COLORREF c) override { m_colours[21] = c; }
    COLORREF GetColoreCursoreV() const override { return m_colours[22]; }
    void SetColoreCursoreV(COLORREF c) override { m_colours[22] = c; }
    COLORREF GetColoreCursoreP() const override { return m_colours[23]; }
    void SetColoreCursoreP(COLORREF c) override { m_colours[23] = c; }
    COLORREF GetColoreMappaSfondoV() const override { return m_colours[24]; }
    void SetColoreMappaSfondoV(COLORREF c) override { m_colours[24] = c; }
    COLORREF GetColoreMappaSfondoP() const override { return m_colours[25]; }
    void SetColoreMappaSfondoP(COLORREF c) override { m_colours[25] = c; }
    COLORREF GetColoreMappaDrittoV() const override { return m_colours[26]; }
    void SetColoreMappaDrittoV(COLORREF c) override { m_colours[26] = c; }
    COLORREF GetColoreMappaDrittoP() const override { return m_colours[27]; }
    void SetColoreMappaDrittoP(COLORREF c) override { m_colours[27] = c; }
    COLORREF GetColoreMappaCurva1V() const override { return m_colours[28]; }
    void SetColoreMappaCurva1V(COLORREF c) override { m_colours[28] = c; }
    COLORREF GetColoreMappaCurva1P() const override { return m_colours[29]; }
    void SetColoreMappaCurva1P(COLORREF c) override { m_colours[29] = c; }
    COLORREF GetColoreMappaCurva2V() const override { return m_colours[30]; }
    void SetColoreMappaCurva2V(COLORREF c) override { m_colours[30] = c; }
    COLORREF GetColoreMappaCurva2P() const override { return m_colours[31]; }
    void SetColoreMappaCurva2P(COLORREF c) override { m_colours[31] = c; }
    COLORREF GetColoreBeaconV() const override { return m_colours[32]; }
    void SetColoreBeaconV(COLORREF c) override { m_colours[32] = c; }
    COLORREF GetColoreBeaconP() const override { return m_colours[33]; }
    void SetColoreBeaconP(COLORREF c) override { m_colours[33] = c; }
    int GetSpareCount() const override { return m_spareCount; }
    void SetSpareCount(int count) override { m_spareCount = count; }
    int GetSpareProduct() const override;
    float GetSpareReal() const override { return m_spareReal; }
    void SetSpareReal(float value) override { m_spareReal = value; }
    bool GetSpareFlag() const override { return m_spareFlag; }
    void SetSpareFlag(bool flag) override { m_spareFlag = flag; }

    // Opens a window of the type: a reopened one, a closed one, or a new one appended.
    IFinestra* GetOrCreateWindow(int type);
    // Returns the current window afterwards.
    IFinestra* OnWindowClosed(IFinestra* window, bool forget);
    [[nodiscard]] IFinestra* FindWindowOfType(int type) const;
    [[nodiscard]] IFinestra* FindWindowByIndex(int index) const;
    // Goes from the interface pointer to the concrete CFinestra, the type that m_windows holds.
    [[nodiscard]] CFinestra* FindOwnWindow(const IFinestra* window) const;
    // CMisura::RemoveLayoutRecord asks the layout for its windows to know which records to drop.
    // It therefore has to run while the windows still exist, or the measures keep records under
    // dead addresses.
    void DeleteWindows();
    // The records a measure holds for the other layout are not part of this class.
    // CMisura::CopyLayoutRecords carries them over and matches the windows of both layouts by
    // index.
    void CopyFrom(const CLayout& other);
    // The children of a "Layout" element; used receives its "Used" flag.
    void Load(IMarkup& markup, bool& used);
    // The flag comes in as a parameter because the layout has no member for it; Load hands it back
    // through its reference in the same way.
    void Save(IMarkup& markup, bool used) const;

private:
    void LoadWindows(IMarkup& markup);
    void LoadSegmentColours(IMarkup& markup);

    bool m_spareFlag = true;
    float m_spareReal = 0.0f;
    int m_spareCount = 12000;
    // Borrowed, not owned; null means that no window is current.
    IFinestra* m_current = nullptr;
    CProfile* m_profile;
    std::string m_name;
    // Each window has its own allocation, so its address stays the same when the vector grows.
    // Pointers given out earlier and the keys in CMisura depend on that.
    std::vector<std::unique_ptr<CFinestra>> m_windows;
    // Iterates in ascending segment order and holds only the segments that were entered, unlike
    // the fixed slots of m_colours.
    std::map<int, COLORREF> m_segmentColours;
    bool m_useColorPerTratto = false;
    std::uint8_t m_canUpdateListMainWindows = 0;
    bool m_childWndMaximized = true;
    int m_snapMode = 0;
    int m_plotBase = 1;
    // The braces set all slots to zero, which is black as a COLORREF, before the constructor body
    // runs.
    std::array<COLORREF, kColours> m_colours{};
};
