#pragma once
// The base behaviour every settings class derives from. A class describes its elements in one
// table (key, kind, load default, range, constructor and reset values, remap); the table drives
// load, save, reset, copy and remap, and the class keeps explicit typed accessors over it. A
// window type without a class of its own gets this base with no table: it then keeps the
// elements it read, names, values, nesting and order, and writes them back unchanged.

#include "platform/ColorRef.h"
#include "profile/ISalvaDati.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CProfile;

// Word: a 16-bit unsigned value ("%u", the low bits of what was read); Colour: a COLORREF
// ("%08X"). Both are held in the integer values. Group: a place in the file order where the
// owner reads and writes elements of its own (records, point lists).
enum class SettingKind { Int, Bool, Float, Text, Measure, Word, Colour, Group };

struct SSettingField {
    std::string_view m_key;
    SettingKind m_kind = SettingKind::Int;
    std::int32_t m_load = 0;  // value of a missing or unparsable element
    std::int32_t m_new = 0;   // constructor value
    std::int32_t m_reset = 0; // SetDefaults value
    bool m_clamped = false;   // m_min..m_max applied after reading
    std::int32_t m_min = 0;
    std::int32_t m_max = 0;
    bool m_remapped = false;      // measure replaced by RemapChannel
    bool m_keptActive = false;    // measure passed through KeepActiveMeasure by SetDefaults
    float m_float = 0.0f;         // Float: load, constructor and reset value
    std::string_view m_text = {}; // Text: load, constructor and reset value
    bool m_resetKeeps = false;    // SetDefaults leaves the value as it is
    bool m_copyKeeps = false;     // CopySettingsFrom leaves the value as it is
    bool m_savedAsZero = false;   // Int: always written as 0, still read (and limited)
};

namespace profile {

// Table rows: load, constructor and reset values alike unless a class says otherwise.
constexpr SSettingField IntField(std::string_view key, std::int32_t value) {
    return {.m_key = key,
            .m_kind = SettingKind::Int,
            .m_load = value,
            .m_new = value,
            .m_reset = value};
}
constexpr SSettingField RangedField(std::string_view key, std::int32_t value, std::int32_t min,
                                    std::int32_t max) {
    return {.m_key = key,
            .m_kind = SettingKind::Int,
            .m_load = value,
            .m_new = value,
            .m_reset = value,
            .m_clamped = true,
            .m_min = min,
            .m_max = max};
}
constexpr SSettingField BoolField(std::string_view key, bool value) {
    return {.m_key = key,
            .m_kind = SettingKind::Bool,
            .m_load = value ? 1 : 0,
            .m_new = value ? 1 : 0,
            .m_reset = value ? 1 : 0};
}
// A measure reference: none when loaded missing and when constructed; kept active on reset.
constexpr SSettingField MeasureField(std::string_view key, bool remapped) {
    return {
        .m_key = key, .m_kind = SettingKind::Measure, .m_remapped = remapped, .m_keptActive = true};
}

constexpr SSettingField FloatField(std::string_view key, float value) {
    return {.m_key = key, .m_kind = SettingKind::Float, .m_float = value};
}
constexpr SSettingField TextField(std::string_view key, std::string_view value,
                                  bool resetKeeps = false) {
    return {.m_key = key, .m_kind = SettingKind::Text, .m_text = value, .m_resetKeeps = resetKeeps};
}
// A measure reference left as it is by SetDefaults.
constexpr SSettingField KeptMeasureField(std::string_view key) {
    return {.m_key = key, .m_kind = SettingKind::Measure, .m_remapped = true};
}
constexpr SSettingField WordField(std::string_view key, std::uint16_t value) {
    return {.m_key = key,
            .m_kind = SettingKind::Word,
            .m_load = value,
            .m_new = value,
            .m_reset = value};
}
constexpr SSettingField ColourField(std::string_view key, COLORREF value) {
    const auto bits = static_cast<std::int32_t>(value);
    return {.m_key = key,
            .m_kind = SettingKind::Colour,
            .m_load = bits,
            .m_new = bits,
            .m_reset = bits};
}
constexpr SSettingField GroupField(std::string_view key) {
    return {.m_key = key, .m_kind = SettingKind::Group};
}

// The row as given, left as it is by SetDefaults.
constexpr SSettingField KeptAtReset(SSettingField row) {
    row.m_resetKeeps = true;
    return row;
}
// The row as given, left as it is by CopySettingsFrom.
constexpr SSettingField NotCopied(SSettingField row) {
    row.m_copyKeeps = true;
    return row;
}
// The row, always written as 0.
constexpr SSettingField SavedAsZero(SSettingField row) {
    row.m_savedAsZero = true;
    return row;
}

} // namespace profile

// The values of one table: a settings object's own elements or the children of one group
// element. Rows of kind Group are handed to the owner at their place in the file order.
class CSettingValues {
public:
    using GroupIo = std::function<void(IMarkup& markup, int field)>;

    // Constructor values.
    explicit CSettingValues(std::span<const SSettingField> table);

    [[nodiscard]] std::span<const SSettingField> Table() const { return m_table; }
    // Every row in table order, each after the element read before it; a missing or unparsable
    // element takes the row's load value. profile null: references read as none.
    void Load(IMarkup& markup, const CProfile* profile, const GroupIo& groups = {});
    // profile null: no reference is written.
    void Save(IMarkup& markup, const CProfile* profile, const GroupIo& groups = {}) const;
    // The reset values; references marked kept active go through KeepActiveMeasure.
    void Reset(const CProfile* profile);
    // Remapped rows holding oldMeasure take newMeasure.
    void Remap(IMisura* oldMeasure, IMisura* newMeasure);
    // The values of other (over the same table), rows marked m_copyKeeps excepted.
    void CopyFrom(const CSettingValues& other);

    [[nodiscard]] bool Has(int field) const;
    [[nodiscard]] std::int32_t Value(int field) const;
    void SetValue(int field, std::int32_t value);
    [[nodiscard]] float FloatValue(int field) const;
    void SetFloatValue(int field, float value);
    [[nodiscard]] const std::string& TextValue(int field) const;
    void SetTextValue(int field, const std::string& value);
    [[nodiscard]] IMisura* Measure(int field) const;
    void SetMeasure(int field, IMisura* measure);
    // The reference after ValidateMeasure with keys, or after KeepActiveMeasure, stored back;
    // unchanged without a profile.
    [[nodiscard]] IMisura* ValidatedMeasure(int field, const CProfile* profile,
                                            const std::vector<SChiaveBase>& keys);
    [[nodiscard]] IMisura* KeptMeasure(int field, const CProfile* profile);

private:
    void LoadRow(IMarkup& markup, const CProfile* profile, std::size_t row);
    void SaveRow(IMarkup& markup, const CProfile* profile, std::size_t row) const;

    std::span<const SSettingField> m_table;
    std::vector<std::int32_t> m_values;
    std::vector<IMisura*> m_measures;
    std::vector<float> m_floats;
    std::vector<std::string> m_texts;
};

class CSalvaDatiBase : public virtual ISalvaDati {
public:
    // No table: the object keeps the elements it reads. profile may be null.
    explicit CSalvaDatiBase(CProfile* profile);
    ~CSalvaDatiBase() override;

    void Load(IMarkup& markup) override;
    void Save(IMarkup& markup) override;
    void SetDefaults() override;
    int GetCmdCheckBoxSelection() override { return 2; }
    void SetCmdCheckBoxSelection(int) override {}
    const std::vector<SChiaveBase>& GetChannelKeys() const override { return m_channelKeys; }
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) override;
    int GetArrangement() override;
    IMisura* Get3DChannel() override;
    void Set3DChannel(IMisura* measure) override;
    bool SupportsColourChannel() override { return false; }
    bool IsColourChannelUsed() override { return false; }

    // Copies values, measure references and kept elements of an object of the same class (rows
    // marked m_copyKeeps excepted), then what CopyOwnFrom adds; key lists stay this object's
    // own. False (nothing copied) for another class.
    bool CopySettingsFrom(const CSalvaDatiBase& other);

    // Elements kept by an object without a table, in read order.
    struct SKeptElement {
        std::string m_name;
        std::string m_text;
        std::vector<SKeptElement> m_children;
    };
    [[nodiscard]] const std::vector<SKeptElement>& GetKeptElements() const { return m_kept; }

protected:
    // arrangement and channel3D: field indexes of the table, -1 for none. An object with a
    // table (even an empty one) keeps nothing it does not know.
    CSalvaDatiBase(CProfile* profile, std::span<const SSettingField> table, int arrangement,
                   int channel3D);
    [[nodiscard]] float FloatValue(int field) const;
    void SetFloatValue(int field, float value);
    [[nodiscard]] const std::string& TextValue(int field) const;
    void SetTextValue(int field, const std::string& value);
    // The reference after ValidateMeasure with keys, stored back.
    [[nodiscard]] IMisura* ValidatedMeasure(int field, const std::vector<SChiaveBase>& keys);
    [[nodiscard]] std::vector<SChiaveBase>& ChannelKeys() { return m_channelKeys; }

    [[nodiscard]] std::int32_t Value(int field) const;
    void SetValue(int field, std::int32_t value);
    // value when within the field's range (its row's m_min..m_max), else replacement.
    void SetValueOr(int field, std::int32_t value, std::int32_t replacement);
    [[nodiscard]] bool Flag(int field) const { return Value(field) != 0; }
    void SetFlag(int field, bool value) { SetValue(field, value ? 1 : 0); }
    // The reference after KeepActiveMeasure, stored back.
    [[nodiscard]] IMisura* KeptMeasure(int field);
    void SetMeasure(int field, IMisura* measure);
    // The reference as it is held, unvalidated.
    [[nodiscard]] IMisura* StoredMeasure(int field) const;
    [[nodiscard]] CProfile* Profile() const { return m_profile; }
    [[nodiscard]] COLORREF ColourValue(int field) const {
        return static_cast<COLORREF>(Value(field));
    }
    void SetColourValue(int field, COLORREF value) {
        SetValue(field, static_cast<std::int32_t>(value));
    }
    [[nodiscard]] std::uint16_t WordValue(int field) const {
        return static_cast<std::uint16_t>(Value(field));
    }
    void SetWordValue(int field, std::uint16_t value) { SetValue(field, value); }
    // What a class holds beside its table (records, unsaved values); other is of this class.
    virtual void CopyOwnFrom(const CSalvaDatiBase& /*other*/) {}
    // The elements of a Group row of the table, read and written at its place in the order.
    virtual void LoadGroup(IMarkup& markup, int field);
    virtual void SaveGroup(IMarkup& markup, int field);

private:
    [[nodiscard]] bool HasField(int field) const { return m_own.Has(field); }
    void LoadKept(IMarkup& markup);

    CProfile* m_profile;
    std::span<const SSettingField> m_table;
    int m_arrangement = -1;
    int m_channel3D = -1;
    CSettingValues m_own;
    std::vector<SChiaveBase> m_channelKeys;
    bool m_keepsElements = false;
    std::vector<SKeptElement> m_kept;
};
