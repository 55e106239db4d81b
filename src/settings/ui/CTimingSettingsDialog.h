#pragma once
// The twin settings dialogs of the lap-times and split-times tables: the printout layout, the
// logic of the times, bold marks and eight colours, written into the view's settings object on
// Apply. Each twin gives its control ids and reads and writes its own settings class; the
// split-times one adds the numerical or graphical display.

#include "platform/ColorRef.h"
#include "platform/ui/CDialog.h"

#include <array>
#include <cstddef>
#include <cstdint>

class CWndChooseColor;
class CXEdit;
class ISettingsDocument;
class QCheckBox;
class QGridLayout;
class QLayout;
class QPushButton;
class QRadioButton;

// The colours in the order of their swatches.
enum class TimingColour : int {
    BestLap = 0,
    BestSplit = 1,
    BestDone = 2,
    Stat = 3,
    IstoBackground = 4,
    IstoForegroundNegative = 5, // "Histo foreground"
    IstoForegroundPositive = 6, // "Histo foreground best"
    IstoStat = 7,
};
inline constexpr std::size_t kTimingColourCount = 8;

// "Logic" and "NumGraf" as the settings store them.
enum class TimingLogic : int { Differences = 0, Cumulative = 1 };
enum class TimingDisplay : int { Numerical = 0, Graphical = 1 };

// What both settings classes hold under the same keys.
struct STimingSettings {
    std::uint16_t rowsAPage = 0;
    std::uint16_t columnsAPage = 0;
    int fontHeight = 0;
    TimingLogic logic = TimingLogic::Differences;
    TimingDisplay display = TimingDisplay::Numerical; // the split times only
    bool bestLapBold = false;
    bool bestSplitBold = false;
    std::array<COLORREF, kTimingColourCount> colours{};

    [[nodiscard]] COLORREF Colour(TimingColour c) const {
        return colours[static_cast<std::size_t>(c)];
    }
    COLORREF& Colour(TimingColour c) { return colours[static_cast<std::size_t>(c)]; }
};

// The control ids of one twin; 0 for a control it lacks.
struct STimingDialogIds {
    int rowsEdit = 0;
    int columnsEdit = 0;
    int fontHeightEdit = 0;
    int differencesRadio = 0;
    int cumulativeRadio = 0;
    int numericalRadio = 0;
    int graphicalRadio = 0;
    int bestLapBoldCheck = 0;
    int bestSplitBoldCheck = 0;
    std::array<int, kTimingColourCount> swatches{}; // in TimingColour order
};

class CTimingSettingsDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int kResetButton = 1252;
    static constexpr int kApplyButton = 2114;
    // The resource size in dialog units, the same for both twins.
    static constexpr int kWidthUnits = 462;
    static constexpr int kHeightUnits = 225;
    // The number edits take digits only, at most this many.
    static constexpr int kNumberLength = 3;

    [[nodiscard]] const STimingDialogIds& GetIds() const { return m_ids; }
    [[nodiscard]] CWndChooseColor* GetSwatch(TimingColour colour) const;

    // "&Apply": the number texts read (a text that is not a number, and rows or columns of 0,
    // show the last value again), every value stored, ViewHint::SettingsApplied, the Apply buttons
    // disabled.
    void OnApply();
    // "Reset &Default": the values of a new settings object into the controls; nothing stored.
    void OnResetDefault();
    // Any change of a value: "&Apply" and "Apply and &Exit" enabled.
    void EnableModifiedButtons();

protected:
    CTimingSettingsDialog(int dialogId, const char* languageTable, const STimingDialogIds& ids,
                          ISettingsDocument& document, QWidget* parent);

    [[nodiscard]] virtual STimingSettings ReadSettings() const = 0;
    virtual void WriteSettings(const STimingSettings& values) = 0;
    [[nodiscard]] virtual STimingSettings DefaultSettings() const = 0;

    bool OnInitDialog() override;
    // "Apply and &Exit" and Enter: Apply, then the dialog ends with IDOK.
    void OnOK() override;

private:
    void BuildControls();
    void BuildPrintouts(QGridLayout& grid);
    void BuildChoices(QGridLayout& grid);
    void BuildFormat(QGridLayout& grid);
    [[nodiscard]] QLayout* BuildButtons();
    void ConnectChanges();
    void AttachSwatches(const STimingSettings& values);
    void ShowValues(const STimingSettings& values);
    // The texts of the number edits as the last accepted values become, each put back when it
    // is refused.
    void TakeNumbers();
    [[nodiscard]] STimingSettings TakeValues() const;
    void SetModifiedButtons(bool enabled);

    ISettingsDocument& m_document;
    STimingDialogIds m_ids;
    // The last values the number edits gave.
    std::uint16_t m_rows = 0;
    std::uint16_t m_columns = 0;
    int m_fontHeight = 0;
    CXEdit* m_rowsEdit = nullptr;
    CXEdit* m_columnsEdit = nullptr;
    CXEdit* m_fontHeightEdit = nullptr;
    QRadioButton* m_cumulative = nullptr;
    QRadioButton* m_differences = nullptr;
    QRadioButton* m_numerical = nullptr;
    QRadioButton* m_graphical = nullptr;
    QCheckBox* m_bestLapBold = nullptr;
    QCheckBox* m_bestSplitBold = nullptr;
    std::array<CWndChooseColor*, kTimingColourCount> m_swatches{};
    QPushButton* m_apply = nullptr;
    QPushButton* m_applyAndExit = nullptr;
};

namespace settings {

// Both settings classes name these operations alike but share no base for them.
template <typename Settings> [[nodiscard]] STimingSettings ReadTimingSettings(Settings& s) {
    STimingSettings v;
    v.rowsAPage = s.GetRowsAPage();
    v.columnsAPage = s.GetColumnsAPage();
    v.fontHeight = s.GetFontHeight();
    v.logic = s.GetLogic() == 1 ? TimingLogic::Cumulative : TimingLogic::Differences;
    v.bestLapBold = s.GetBestLapBold();
    v.bestSplitBold = s.GetBestSplitBold();
    v.Colour(TimingColour::BestLap) = s.GetBestLapColor();
    v.Colour(TimingColour::BestSplit) = s.GetBestSplitColor();
    v.Colour(TimingColour::BestDone) = s.GetBestDoneColor();
    v.Colour(TimingColour::Stat) = s.GetStatColor();
    v.Colour(TimingColour::IstoBackground) = s.GetIstoBackgroundColor();
    v.Colour(TimingColour::IstoForegroundNegative) = s.GetIstoForegroundNegativeColor();
    v.Colour(TimingColour::IstoForegroundPositive) = s.GetIstoForegroundPositiveColor();
    v.Colour(TimingColour::IstoStat) = s.GetIstoStatColor();
    return v;
}

// Rows, columns, font height and "Logic"; the split times store "NumGraf" next.
template <typename Settings> void WriteTimingLayout(Settings& s, const STimingSettings& v) {
    s.SetRowsAPage(v.rowsAPage);
    s.SetColumnsAPage(v.columnsAPage);
    s.SetFontHeight(v.fontHeight);
    s.SetLogic(static_cast<int>(v.logic));
}

// The bold flags, then the eight colours.
template <typename Settings> void WriteTimingFormat(Settings& s, const STimingSettings& v) {
    s.SetBestLapBold(v.bestLapBold);
    s.SetBestSplitBold(v.bestSplitBold);
    s.SetBestLapColor(v.Colour(TimingColour::BestLap));
    s.SetBestSplitColor(v.Colour(TimingColour::BestSplit));
    s.SetBestDoneColor(v.Colour(TimingColour::BestDone));
    s.SetStatColor(v.Colour(TimingColour::Stat));
    s.SetIstoBackgroundColor(v.Colour(TimingColour::IstoBackground));
    s.SetIstoForegroundNegativeColor(v.Colour(TimingColour::IstoForegroundNegative));
    s.SetIstoForegroundPositiveColor(v.Colour(TimingColour::IstoForegroundPositive));
    s.SetIstoStatColor(v.Colour(TimingColour::IstoStat));
}

} // namespace settings
