#pragma once
// The per-test settings page: one per loaded test of a view, holding the values that belong to
// that test (mostly which of its channels to use) in the test's settings file, and the view's
// settings object for everything else. It reads its values as soon as it is given its test,
// without a window; the settings dialog only shows it. The profile and the owner are not owned
// and outlive the page; each concrete page keeps a typed reference to the settings it edits.

#include "settings/ui/CSettingsPage.h"

#include <string>

class CTLX;
class CTLXMisura;
class IMarkup;
class IMisura;
class IProfile;
class ISettingsPageOwner;

class CDialogBasePreferencesTLX : public CSettingsPage {
public:
    CDialogBasePreferencesTLX(IProfile& profile, int dialogId, std::string title,
                              ISettingsPageOwner& owner);
    ~CDialogBasePreferencesTLX() override;

    [[nodiscard]] const std::string& GetTitle() const { return m_title; }
    // The tab title in the current language, given by the page's owner.
    void SetTitle(std::string title) { m_title = std::move(title); }
    [[nodiscard]] int GetModified() const { return m_modified; }
    void SetModified(int modified) { m_modified = modified != 0 ? 1 : 0; }
    [[nodiscard]] CTLX* GetTest() const { return m_test; }
    [[nodiscard]] const std::string& GetSettingsPath() const { return m_settingsPath; }
    [[nodiscard]] IProfile& GetProfile() const { return m_profile; }
    [[nodiscard]] ISettingsPageOwner& GetOwner() const { return m_owner; }

    // Stores the test (not owned) and the settings file path (empty: no file), then loads the
    // values at once; the page need not have a window.
    void SetTest(CTLX* test, std::string settingsPath);

    // Settles a stored choice on the page's test: measure by name or keys, else the channel at
    // index (settings::ResolveChannel). Without a test, neither.
    void ResolveChannel(int index, IMisura*& measure, CTLXMisura*& channel) const;
    // True when the path names an existing file that is not a folder: LoadValues reads it, else
    // it takes the values of the view's settings object.
    [[nodiscard]] bool HasStatusFile() const;
    // ReadSettings inside the file's root; false (nothing read, values kept) when the file cannot
    // be read, does not parse or holds no element.
    bool ReadStatusFile();
    // "Status" filled by WriteSettings, replacing the file atomically; false when it could not
    // be written (the old file stays as it was). Without a path nothing is written.
    [[nodiscard]] bool WriteStatusFile();

    // Slot 1: the file's values, else the view's settings object's (each channel resolved with
    // index -1), into the members; then into the controls when the window exists.
    virtual void LoadValues() = 0;
    // Slot 2: the controls into the members, the members into the view's settings object, then
    // WriteStatusFile; false when the file could not be written.
    [[nodiscard]] virtual bool StoreValues() = 0;
    // Slot 3, ResetDefaults: the page's defaults into the controls (CSettingsPage).
    // Slot 4: the page's elements from inside "Status", in the order WriteSettings writes them.
    [[nodiscard]] virtual bool ReadSettings(IMarkup& markup) = 0;
    // Slot 5: the page's elements into "Status".
    [[nodiscard]] virtual bool WriteSettings(IMarkup& markup) = 0;

protected:
    // The texts and font of a new window, then its values; clears the modified flag.
    bool OnInitDialog() override;

    // A channel choice as two elements: the measure reference, then the channel's index in the
    // test (-1 for none). Reading resolves the choice on the test.
    void ReadChannelChoice(IMarkup& markup, const char* measureElement, const char* indexElement,
                           SChannelChoice& choice) const;
    void WriteChannelChoice(IMarkup& markup, const char* measureElement, const char* indexElement,
                            const SChannelChoice& choice) const;
    // A number element; def when it is missing or its text is not a finite number.
    [[nodiscard]] static double ReadNumber(IMarkup& markup, const char* element, double def);

    // The table's rows that have a file element, in table order, each element looked for after
    // the one read before. A missing flag or number keeps the settings object's value (the
    // page's own without settings).
    template <typename Rows, typename S>
    void ReadFields(IMarkup& markup, const Rows& rows, std::span<settings::SPageValue> values,
                    S* settings, const settings::SVehicle& vehicle = {}) const {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            if (rows[i].key == nullptr) {
                continue;
            }
            settings::SPageValue def = values[i];
            if (settings != nullptr && rows[i].kind != settings::PageFieldKind::Choice) {
                rows[i].load(*settings, settings::RowVehicle(rows[i], vehicle), def);
            }
            ReadField(markup, rows[i], settings::RowIndexKey(rows[i], vehicle), def, values[i]);
            if (rows[i].kind == settings::PageFieldKind::Radio) {
                values[i].whole = settings::SettledRadio(rows[i], vehicle, values[i].whole);
            }
        }
    }
    // Those rows into "Status"; false when an element could not be written.
    template <typename Rows>
    [[nodiscard]] bool WriteFields(IMarkup& markup, const Rows& rows,
                                   std::span<const settings::SPageValue> values,
                                   const settings::SVehicle& vehicle = {}) const {
        bool written = true;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            if (rows[i].key != nullptr) {
                written = WriteField(markup, rows[i], settings::RowIndexKey(rows[i], vehicle),
                                     values[i]) &&
                          written;
            }
        }
        return written;
    }
    // The choice's channel resolved on the test (index -1).
    void SettleChoice(SChannelChoice& choice) const override;

private:
    // The measure of the reference element that is current ("MeasureName" inside it); none
    // when it has none.
    [[nodiscard]] IMisura* ReadCurrentMeasureRef(IMarkup& markup) const;
    void ReadField(IMarkup& markup, const settings::SPageControl& row, const char* indexKey,
                   const settings::SPageValue& def, settings::SPageValue& value) const;
    [[nodiscard]] bool WriteField(IMarkup& markup, const settings::SPageControl& row,
                                  const char* indexKey, const settings::SPageValue& value) const;

    std::string m_title;
    int m_modified = 0;
    CTLX* m_test = nullptr;
    std::string m_settingsPath;
    IProfile& m_profile;
    ISettingsPageOwner& m_owner;
};
