/*
 * Holds the state of one named measure in small tables keyed by unit text, layout pointer and
 * window pointer. The profile adds layout records as it makes layouts and measures, asks for
 * window records as windows open, and has both removed when the layout or window goes. Calls that
 * take no layout work on the profile's current one, so their answer can change when the current
 * layout does. A user count, driven by the profile, decides whether the measure takes part in
 * window lists.
 */
#pragma once
// A measure of the profile with its threshold, per-layout and per-window records and their
// XML elements. Made and owned by the profile (CProfile); it reaches the current layout and
// the unit key through its owner.

#include "profile/CCanale3D.h"
#include "profile/IMisura.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CProfile;
class ILayout;
class IMarkup;

// The profile keeps raw pointers to a measure in its name map and active list, so the object must
// stay at one address. That is why it cannot be copied and is held through a unique_ptr.
class CMisura : public IMisura {
public:
    // The window order of a measure new to every window: past any order the windows' lists are
    // renumbered to, and still far from the int limit.
    static constexpr int kOrderAfterListed = 1 << 20;
    // The profile fills this by position as {minimum, maximum, decimals, minimum alarm, maximum
    // alarm}. Reordering the fields would swap values without a compile error.
    struct SSoglie {
        float MinValue = 0.0f;
        float MaxValue = 111.0f;
        int nDecValue = 2;
        float MinAlarm = 0.0f;
        float MaxAlarm = 111.0f;
    };

    struct SLayout {
        // Look a segment up with find: operator[] would insert colour 0, which is black, for a
        // missing one.
        std::map<int, COLORREF> m_segmentColours;
        std::map<int, COLORREF> m_lapColours; // never stored in the file
        bool BMinAlarm = false;
        bool BMaxAlarm = false;
        bool BProgressBar = false;
    };

    // The statistics in their stored order.
    enum class Statistic {
        // The number is the index into both flag arrays of SFinestra, so renumbering would change
        // the meaning of stored flags.
        WantMin = 0,
        WantDistMin = 1,
        WantTimeMin = 2,
        WantMax = 3,
        WantDistMax = 4,
        WantTimeMax = 5,
        WantMed = 6,
        WantIntegral = 7,
        WantModuleIntegral = 8,
        WantRange = 9,
        WantCambioStato = 10,
    };
    // Sizes the flag arrays: last index 10 + 1 = 11. A statistic added at the end needs this count
    // and the assertion moved on to it.
    static constexpr int kStatistics = 11;
    static_assert(kStatistics == static_cast<int>(Statistic::WantCambioStato) + 1);

    struct SFinestra {
        bool bMostrato = false;
        bool bScalaOvlpd = false;
        bool bScalaMixed = false;
        // The profile steps this round a ring from 0 to 5 and limits the own scales separately for
        // each position.
        int posMixed = 0;
        // Sort key within the window. Lists run from low to high, and a negative value leaves the
        // measure out of them.
        int ordine = 0;
        int HeaderColumnClicked = -1;
        std::array<bool, kStatistics> m_want{};       // saved flags
        std::array<bool, kStatistics> m_wantHeader{}; // header flags, not saved
        bool MostraRif = false;
        std::unique_ptr<CCanale3D> m_canale3D; // never null in a stored record

        // The unique_ptr member takes away the implicit copy, so records have to be copied through
        // this method.
        void CopyFrom(const SFinestra& other);
    };

    // The profile passes a sequence number that rises by one with each measure it makes.
    CMisura(CProfile* profile, const std::string& name, int sequence);
    ~CMisura() override;
    CMisura(const CMisura&) = delete;
    CMisura& operator=(const CMisura&) = delete;

    const std::string& GetName() const override { return m_name; }
    void GetKeys(std::vector<SChiaveBase>& keys) const override;
    // RedirectMeasure relies on a new key going to the front: feeding A, B, C in reverse leaves A,
    // B, C.
    void AddKey(const SChiaveBase& key) override;
    SMisuraThresholds PeekThresholds(const std::string& unit) const override;
    float GetMinValue(const std::string& unit) override;
    float SetMinValue(const std::string& unit, float value) override;
    float GetMinAlarm(const std::string& unit) override;
    float SetMinAlarm(const std::string& unit, float value) override;
    float GetMaxValue(const std::string& unit) override;
    float SetMaxValue(const std::string& unit, float value) override;
    float GetMaxAlarm(const std::string& unit) override;
    float SetMaxAlarm(const std::string& unit, float value) override;
    COLORREF GetColour(int segment) override;
    void SetColour(COLORREF colour, int segment, int lapId) override;
    // The lap comes before the segment here, while SetColour takes the segment first. Both are
    // int, so the compiler does not notice a swap.
    COLORREF GetColourForLap(int lapId, int segment) override;
    bool GetMinAlarmEnabled() const override;
    void SetMinAlarmEnabled(bool flag) override;
    bool GetMaxAlarmEnabled() const override;
    void SetMaxAlarmEnabled(bool flag) override;
    bool GetProgressBar() const override;
    void SetProgressBar(bool flag) override;
    bool IsShown(const IFinestra* window) const override;
    void SetShown(const IFinestra* window, bool flag) override;
    // Setting the flag does not apply the limit of four own scales; the profile's BalanceOwnScales
    // does that afterwards.
    void SetOwnScaleOverlapped(const IFinestra* window, bool flag) override;
    void SetOwnScaleMixed(const IFinestra* window, bool flag) override;
    bool GetOwnScaleOverlapped(const IFinestra* window) const override;
    bool GetOwnScaleMixed(const IFinestra* window) const override;
    int GetMixedPosition(const IFinestra* window) const override;
    bool GetHeaderColumnClicked(const IFinestra* window, int& column) const override;
    bool SetHeaderColumnClicked(const IFinestra* window, int column) override;
    // From here each statistic has two independent flags per window: the plain name is the saved
    // one, the Header name the one that is not saved.
    bool GetWantMin(const IFinestra* window) const override;
    bool GetWantMinHeader(const IFinestra* window) const override;
    void SetWantMin(const IFinestra* window, bool flag) override;
    void SetWantMinHeader(const IFinestra* window, bool flag) override;
    bool GetWantTimeMin(const IFinestra* window) const override;
    void SetWantTimeMinHeader(const IFinestra* window, bool flag) override;
    void SetWantTimeMin(const IFinestra* window, bool flag) override;
    bool GetWantTimeMinHeader(const IFinestra* window) const override;
    bool GetWantDistMin(const IFinestra* window) const override;
    bool GetWantDistMinHeader(const IFinestra* window) const override;
    void SetWantDistMin(const IFinestra* window, bool flag) override;
    void SetWantDistMinHeader(const IFinestra* window, bool flag) override;
    bool GetWantMax(const IFinestra* window) const override;
    bool GetWantMaxHeader(const IFinestra* window) const override;
    void SetWantMax(const IFinestra* window, bool flag) override;
    void SetWantMaxHeader(const IFinestra* window, bool flag) override;
    bool GetWantTimeMax(const IFinestra* window) const override;
    bool GetWantTimeMaxHeader(const IFinestra* window) const override;
    void SetWantTimeMax(const IFinestra* window, bool flag) override;
    void SetWantTimeMaxHeader(const IFinestra* window, bool flag) override;
    bool GetWantDistMax(const IFinestra* window) const override;
    bool GetWantDistMaxHeader(const IFinestra* window) const override;
    void SetWantDistMax(const IFinestra* window, bool flag) override;
    void SetWantDistMaxHeader(const IFinestra* window, bool flag) override;
    bool GetWantMed(const IFinestra* window) const override;
    bool GetWantMedHeader(const IFinestra* window) const override;
    void SetWantMed(const IFinestra* window, bool flag) override;
    void SetWantMedHeader(const IFinestra* window, bool flag) override;
    bool GetWantIntegral(const IFinestra* window) const override;
    bool GetWantIntegralHeader(const IFinestra* window) const override;
    void SetWantIntegral(const IFinestra* window, bool flag) override;
    void SetWantIntegralHeader(const IFinestra* window, bool flag) override;
    bool GetWantModuleIntegral(const IFinestra* window) const override;
    bool GetWantModuleIntegralHeader(const IFinestra* window) const override;
    void SetWantModuleIntegral(const IFinestra* window, bool flag) override;
    void SetWantModuleIntegralHeader(const IFinestra* window, bool flag) override;
    bool GetWantRange(const IFinestra* window) const override;
    bool GetWantRangeHeader(const IFinestra* window) const override;
    void SetWantRange(const IFinestra* window, bool flag) override;
    void SetWantRangeHeader(const IFinestra* window, bool flag) override;
    bool GetWantCambioStato(const IFinestra* window) const override;
    bool GetWantCambioStatoHeader(const IFinestra* window) const override;
    void SetWantCambioStato(const IFinestra* window, bool flag) override;
    void SetWantCambioStatoHeader(const IFinestra* window, bool flag) override;
    bool GetMostraRif(const IFinestra* window) const override;
    void SetMostraRif(const IFinestra* window, bool flag) override;
    // The object belongs to the window's record, so the pointer must not be kept past
    // RemoveWindowRecord.
    ICanale3D* GetCanale3D(const IFinestra* window) override;
    int GetDecimals(const std::string& unit) override;
    int GetFirstDecimals() const override;
    float GetFirstMaxValue() const override;
    float GetFirstMinValue() const override;
    bool HasKeyWithFunction(int function) const override;

    // Appends a key read from the profile file, in the file's order; nothing for a held key.
    void AppendKeyAsRead(const SChiaveBase& key);
    // position -1 matches any stored position.
    [[nodiscard]] bool HasKey(int function, int position) const;
    [[nodiscard]] bool HasName(const std::string& name) const { return name == m_name; }
    // Returns the new count; the profile puts the measure on its active list when this gives 1.
    int AddUser() { return ++m_users; }
    // Returns the count left, and 0 takes the measure off the active list. There is no floor, so
    // callers ask HasUsers first.
    int RemoveUser() { return --m_users; }
    // A measure without users keeps its keys, thresholds and records, and is merely left out of
    // the window lists.
    [[nodiscard]] bool HasUsers() const { return m_users > 0; }
    [[nodiscard]] int GetSequence() const { return m_sequence; }
    // On false the profile skips the measure when it lists or reorders the window's measures.
    bool GetOrder(const IFinestra* window, int& order) const;
    bool SetOrder(const IFinestra* window, int order);
    // The caller does the wrapping and passes a value from 0 to 5.
    void SetMixedPosition(const IFinestra* window, int position);
    // Stores the values for the unit only when it has no record yet.
    void EnsureThresholds(const SSoglie& values, const std::string& unit);
    // The unit's four thresholds of another measure (decimals stay).
    void CopyThresholdsFrom(CMisura& other, const std::string& unit);
    // Call this before asking for flags in a newly opened window, as OpenWindow does.
    void EnsureWindow(const IFinestra* window);
    // The flags are optional because a new layout has none to give, while a new measure brings its
    // three for every layout.
    void AddLayoutRecord(ILayout* layout, std::optional<bool> minAlarm = std::nullopt,
                         std::optional<bool> maxAlarm = std::nullopt,
                         std::optional<bool> progressBar = std::nullopt);
    // Same layout, from another measure; CopyLayoutRecords is the other direction, same measure
    // between two layouts.
    void CopyLayoutRecordFrom(ILayout* layout, CMisura& other);
    // Records are keyed by address, so this has to run before the layout is freed: a later layout
    // could be given the same address.
    void RemoveLayoutRecord(const ILayout* layout);
    void CopyLayoutRecords(ILayout* source, ILayout* target);
    // The window is going: its record (with its 3D colours) goes with it.
    void RemoveWindowRecord(const IFinestra* window);
    [[nodiscard]] bool HasWindowRecord(const IFinestra* window) const;
    [[nodiscard]] bool HasLayoutRecord(const ILayout* layout) const;

    void WriteThresholds(IMarkup& markup) const;
    void ReadThresholds(IMarkup& markup);
    void WriteLayoutAttributes(IMarkup& markup, const ILayout* layout) const;
    void ReadLayoutAttributes(IMarkup& markup, const ILayout* layout);
    void WriteWindowAttributes(IMarkup& markup, const IFinestra* window) const;
    void ReadWindowAttributes(IMarkup& markup, const IFinestra* window);

private:
    // A reference into m_thresholds ends when the vector grows, so do not hold one while another
    // unit may be added.
    [[nodiscard]] SSoglie& Thresholds(const std::string& unit);
    // A pointer, since the window may have no record; test it before use.
    [[nodiscard]] SFinestra* Window(const IFinestra* window);
    [[nodiscard]] const SFinestra* Window(const IFinestra* window) const;
    [[nodiscard]] SLayout* Layout(const ILayout* layout);
    [[nodiscard]] const SLayout* Layout(const ILayout* layout) const;
    // Null has to be expected here too, as the profile may have no current layout.
    [[nodiscard]] SLayout* CurrentLayoutRecord();
    [[nodiscard]] const SLayout* CurrentLayoutRecord() const;
    [[nodiscard]] COLORREF DefaultColour() const;
    // The header argument picks the array, the statistic its index.
    [[nodiscard]] bool GetStatistic(const IFinestra* window, Statistic s, bool header) const;
    void SetStatistic(const IFinestra* window, Statistic s, bool header, bool flag);

    int m_sequence;
    // Not owned. The profile owns this object and so outlives it.
    CProfile* m_profile;
    std::string m_name;
    // The order matters: the profile falls back to the last key when none has the function it
    // looks for.
    std::vector<SChiaveBase> m_keys;
    // Unit key -> thresholds, in insertion order.
    std::vector<std::pair<std::string, SSoglie>> m_thresholds;
    int m_users = 0;
    // The unique_ptr keeps each record at its address when the vector grows; the layout pointer is
    // just a key and is not owned.
    std::vector<std::pair<const ILayout*, std::unique_ptr<SLayout>>> m_layouts;
    std::vector<std::pair<const IFinestra*, std::unique_ptr<SFinestra>>> m_windows;
};
