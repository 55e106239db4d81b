#pragma once
// The suspension views' histogram page: how the speed histogram is drawn and its three colours,
// kept in the view's settings object. In basic mode the view builds it from fixed values as a
// hidden holder that loads and stores nothing. The settings object and owner are the view's.

#include "platform/ColorRef.h"
#include "settings/ui/CDialogBasePreferences.h"

#include <array>
#include <string>

class CWndChooseColor;
class ISalvaDatiSospensioni;
class ISettingsPageOwner;

struct SSuspensionHistogramValues {
    bool negposTogether = false;
    bool smoothHisto = false;
    bool showNormal = false;
    bool barchart = false;
    bool showAverage = false;
    bool checkColorize = false;
    bool groupPercentage = true;
    COLORREF colLow = RGB(0, 0, 255);
    COLORREF colNormal = RGB(0, 255, 0);
    COLORREF colHigh = RGB(255, 0, 0);
    friend bool operator==(const SSuspensionHistogramValues&,
                           const SSuspensionHistogramValues&) = default;
};

class CDlg_SetSospensioni_GenHistogram : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 393;
    static constexpr const char* kLanguageTable = "IDD_SET_SOSPENSIONI_GEN_HISTOGRAM";
    static constexpr int kTogetherCheck = 1756;
    static constexpr int kSmoothCheck = 1757;
    static constexpr int kNormalCheck = 1758;
    static constexpr int kBarchartCheck = 1759;
    static constexpr int kAverageCheck = 1760;
    static constexpr int kGroupPercentageCheck = 1761;
    static constexpr int kColorizeCheck = 1777;
    static constexpr int kNegativeSwatch = 1778;
    static constexpr int kLowSwatch = 1779;
    static constexpr int kPositiveSwatch = 1780;
    static constexpr int kNegativeLabel = 1789;
    static constexpr int kLowLabel = 1790;
    static constexpr int kPositiveLabel = 1791;

    // The boxes, in the order of the values record: the rows of the page's table.
    enum class Row : int {
        Together,
        Smooth,
        Normal,
        Barchart,
        Average,
        Colorize,
        GroupPercentage,
        Count
    };
    using Fields = std::array<settings::SPageValue, static_cast<std::size_t>(Row::Count)>;

    CDlg_SetSospensioni_GenHistogram(ISalvaDatiSospensioni& settings, std::string title,
                                     ISettingsPageOwner& owner);
    // The holder of fixed values: no settings object, title or owner; loads and stores nothing.
    explicit CDlg_SetSospensioni_GenHistogram(const SSuspensionHistogramValues& values);
    ~CDlg_SetSospensioni_GenHistogram() override;

    [[nodiscard]] bool HasSettingsObject() const { return m_settings != nullptr; }
    // The view; none for the holder of fixed values.
    [[nodiscard]] ISettingsPageOwner* GetOwner() const { return m_owner; }
    // The stored values, which the views read.
    [[nodiscard]] const SSuspensionHistogramValues& GetValues() const { return m_values; }

    void LoadValues() override;
    void StoreValues() override;
    void ResetDefaults() override;
    // The settings object's values into the stored ones, and back; false without one.
    [[nodiscard]] bool ReadSettings() override;
    [[nodiscard]] bool WriteSettings() override;

    // Hides the colour options while the settings object's "ShowCommonLayoutDisplay" is set,
    // else shows them; answers whether they are shown.
    bool ShowColourOptions();
    // "Colorize high / low speed": the swatches and their labels follow it.
    void OnColorize();
    // "Negative and positive together": normal distribution and averages only while clear.
    void OnTogether();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void ShowControlValues(const SSuspensionHistogramValues& values);
    [[nodiscard]] SSuspensionHistogramValues ControlValues() const;
    void AttachSwatches();
    [[nodiscard]] CWndChooseColor* Swatch(int id) const;

    ISalvaDatiSospensioni* m_settings = nullptr;
    ISettingsPageOwner* m_owner = nullptr;
    SSuspensionHistogramValues m_values;
};
