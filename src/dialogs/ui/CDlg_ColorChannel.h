#pragma once
// "Color Channels": the channel that colours a layout window's track, and how its values map to
// colours (a smooth scale or 3 to 10 bands, each with its colour). Edits stay in the dialog until
// "&Apply" writes them to the channel's model and broadcasts ViewHint::SettingsApplied. The
// document, the window, its settings and the measures are not owned and outlive the dialog.

#include "platform/ColorRef.h"
#include "platform/ui/CDialog.h"

#include <string>
#include <vector>

class CXEdit;
class CXListCtrlLegenda3D;
class ICanale3D;
class IFinestra;
class IMisura;
class ISalvaDati;
class ISettingsDocument;
class QAbstractButton;
class QComboBox;
class QListWidget;

class CDlg_ColorChannel : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 430;
    static constexpr const char* kTable = "IDD_DIALOG_COLORCHANNEL";
    static constexpr int kChannelList = 2078;
    static constexpr int kSmooth = 2125;
    static constexpr int kBands = 2126;
    static constexpr int kBandCountLabel = 2067;
    static constexpr int kBandCountList = 2080;
    static constexpr int kSpecifyWidth = 2051;
    static constexpr int kSpecifyMax = 2052;
    static constexpr int kMaxLabel = 2060;
    static constexpr int kMaxEdit = 2061;
    static constexpr int kMinLabel = 2058;
    static constexpr int kMinEdit = 2059;
    static constexpr int kWidthLabel = 2066;
    static constexpr int kWidthEdit = 2053;
    static constexpr int kShowGreater = 2075;
    static constexpr int kShowLower = 2073;
    static constexpr int kDecimalsLabel = 2132;
    static constexpr int kDecimalsList = 2131;
    static constexpr int kRecompute = 2124;
    static constexpr int kDefaultColours = 2076;
    static constexpr int kBandList = 2077;
    static constexpr int kReject = 2092;
    static constexpr int kApply = 2114;

    // The stored numbers of the model's smooth flag and band mode.
    enum class ColourMode : int { Smooth = 0, Bands = 1 };
    enum class BandEntry : int { MinAndWidth = 0, MinAndMax = 1 };

    // measures: the window's measures in their order; those the user may not colour by are
    // left out of the list.
    CDlg_ColorChannel(ISettingsDocument& document, IFinestra* window, ISalvaDati* settings,
                      const std::vector<IMisura*>& measures, QWidget* parent);
    ~CDlg_ColorChannel() override;

    // The channel the dialog edits (none without one) and whether edits are pending.
    [[nodiscard]] IMisura* GetColourChannel() const { return m_colourChannel; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    // Whether a measure may colour a track: not keyed to function 95 or 97, not "Speed".
    [[nodiscard]] static bool IsColourable(const IMisura& measure);
    // A band's legend text as the dialog shows it.
    [[nodiscard]] static std::string BandLabel(int band, int count, int decimals, float low,
                                               float high, bool showLower, bool showGreater);

protected:
    bool OnInitDialog() override;
    // "Apply and &Exit".
    void OnOK() override;

private:
    void BuildControls();
    QWidget* BuildModeGroup();
    QWidget* BuildRangeGroup();
    QWidget* BuildButtonColumn();
    void ConnectControls();
    void FillLists();

    // The phases of a load: the channel chosen, its values shown, its bands listed.
    void Load();
    void ChooseListedChannel();
    void ShowModelValues();
    void ListModelBands();

    void OnChannelSelected();
    void OnModeClicked();
    void OnBandEntryClicked();
    void OnShowCheckClicked();
    void OnRangeEdited();
    void OnColourChanged();
    void Rebuild();
    void Recompute();
    void UseDefaultColours();
    void Apply();
    void WriteModel();

    // Reads the controls into the shown values (a range text that does not read keeps the value).
    void ReadFields();
    // The range texts read, the derived width or maximum computed and everything shown again.
    void ReadRange();
    void ShowRangeTexts();
    void SetModified(bool modified);
    void EnableByMode();
    void FollowModeColumns();
    void RelabelRows();
    [[nodiscard]] int SelectedData(const QComboBox& list, int fallback) const;
    static void SelectByData(QComboBox& list, int data);
    [[nodiscard]] std::string Number(float value) const;
    // The hue of a band's middle over the shown bands range.
    [[nodiscard]] COLORREF HueOf(float low, float high) const;

    ISettingsDocument& m_document;
    IFinestra* m_window;
    ISalvaDati* m_settings;
    std::vector<IMisura*> m_measures; // the listed ones, in list order
    IMisura* m_colourChannel = nullptr;
    ICanale3D* m_model = nullptr;

    ColourMode m_mode = ColourMode::Bands;
    int m_bandCount = 4;
    int m_decimals = 2;
    BandEntry m_bandEntry = BandEntry::MinAndMax;
    float m_bandsMin = 0.0F;
    float m_bandsMax = 0.0F;
    float m_bandWidth = 0.0F;
    bool m_showGreater = true;
    bool m_showLower = true;
    bool m_modified = false;
    // Set while the dialog writes its own controls, which is not an edit.
    bool m_showing = false;

    QListWidget* m_channelList = nullptr;
    QComboBox* m_bandCountList = nullptr;
    QComboBox* m_decimalsList = nullptr;
    CXEdit* m_minEdit = nullptr;
    CXEdit* m_maxEdit = nullptr;
    CXEdit* m_widthEdit = nullptr;
    CXListCtrlLegenda3D* m_bandList = nullptr;
    QAbstractButton* m_recompute = nullptr;
};
