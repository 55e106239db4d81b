#pragma once
// The track report's settings dialog for one layout window: which statistics each measure shows,
// the reference measure of the notes, how the track is coloured, the legend and measures-bar
// switches, and the modification of the loaded map. Changes reach the window's settings and the
// measures only through Apply. Measures, profile, window, document and map object are the
// caller's and outlive the dialog.

#include "platform/ui/CDialog.h"

#include <array>
#include <string>
#include <vector>

class CStaticPicture;
class CVEKGestioneMappa;
class ICanale3D;
class IFinestra;
class IMisura;
class IProfile;
class ISalvaDatiTrackReport;
class ITrackReportDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

class CDlgSetTrackReport : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 471;
    static constexpr const char* kTable = "IDD_DLG_SET_TRACKREPORT";
    static constexpr int kMeasuresList = 1455;
    static constexpr int kShowMinCheck = 2207;
    static constexpr int kShowMaxCheck = 2208;
    static constexpr int kShowStateChangeCheck = 2209;
    static constexpr int kShowAssociatedCheck = 2210;
    static constexpr int kReferenceCombo = 2204;
    static constexpr int kColourCombo = 2205;
    static constexpr int kReferredToMeasureRadio = 2127;
    static constexpr int kSegmentsRadio = 2128;
    static constexpr int kSmoothRadio = 2125;
    static constexpr int kBandsRadio = 2126;
    static constexpr int kBandCountCombo = 2206;
    static constexpr int kBandCountLabel = 2220;
    static constexpr int kLegendCheck = 2231;
    static constexpr int kMeasuresBarCheck = 2228;
    static constexpr int kTrackPicture = 2222;
    static constexpr int kFirstIconPicture = 2223;
    static constexpr int kSecondIconPicture = 2224;
    static constexpr int kLegendPicture = 2230;
    static constexpr int kMapNameStatic = 2234;
    static constexpr int kModifyMapButton = 2232;
    static constexpr int kApplyButton = 3;
    // "Bands Number" offers the band counts from this one to 10.
    static constexpr int kFirstBandCount = 3;
    static constexpr int kLastBandCount = 10;
    // The measures-bar option that hides its check box.
    static constexpr int kMeasuresBarHidden = 2;
    // Measures with a key of these sensor functions are not offered.
    static constexpr std::array<int, 2> kLeftOutFunctions = {97, 95};

    // The track's colouring ("Track Representation") and the colour channel's bands.
    enum class Colouring : int { ReferredToMeasure = 0, Segments = 1 };
    enum class BandMode : int { Smooth = 0, Bands = 1 };

    CDlgSetTrackReport(std::vector<IMisura*> measures, IProfile& profile, IFinestra& window,
                       ITrackReportDocument& document, CVEKGestioneMappa& map, QWidget* parent);
    ~CDlgSetTrackReport() override;

    // The map file of a map name: ".mp" appended unless the name already holds it.
    [[nodiscard]] static std::string MapFileName(const std::string& mapName);

    [[nodiscard]] bool IsDirty() const { return m_dirty; }
    // "&Apply": when anything changed, the settings, the colour bands and the remembered
    // measure's flags, then ViewHint::ChannelAttributesChanged and ViewHint::SegmentColoursChanged.
    void OnApply();
    // "&Modify Map": the map-creation dialog on the loaded map, which is reloaded on OK; a
    // missing map file is reported and nothing else happens.
    void OnModifyMap();

protected:
    bool OnInitDialog() override;
    // "Apply and E&xit": apply, ViewHint::ChannelAttributesChanged, close with IDOK.
    void OnOK() override;

private:
    enum Flag : int { kMin = 0, kMax = 1, kStateChange = 2, kAssociated = 3, kFlagCount = 4 };

    void ReadSettings();
    void BuildControls();
    [[nodiscard]] QWidget* BuildMeasuresColumn();
    [[nodiscard]] QWidget* BuildColouringColumn();
    [[nodiscard]] QWidget* BuildPicturesAndMap();
    void ConnectEdits();
    void FillLists();
    void ShowPictures();
    void LoadMeasureFlags();
    void Apply();
    void OnEdit();
    void OnMeasureRowChanged(int row);
    void OnReferenceChosen(int index);
    void OnColourChosen(int index);
    void UpdateEnabling();
    void ShowValues();
    void ReadControls();
    [[nodiscard]] IMisura* ListedMeasure(int row) const;
    [[nodiscard]] int RowOf(const IMisura* measure) const;
    [[nodiscard]] ICanale3D* ColourBands() const;
    // Only a channel of whole numbers with a small range can change state: in the first loaded
    // test's unit of the channel of that name, no decimals and a range of at most 10.
    [[nodiscard]] bool CanShowStateChange(IMisura& measure) const;

    std::vector<IMisura*> m_measures;
    IProfile& m_profile;
    IFinestra& m_window;
    ITrackReportDocument& m_document;
    CVEKGestioneMappa& m_map;
    ISalvaDatiTrackReport* m_settings = nullptr;
    IMisura* m_referenceMeasure = nullptr;
    IMisura* m_colourMeasure = nullptr;
    int m_measuresBarOption = 0;
    Colouring m_colouring = Colouring::ReferredToMeasure;
    BandMode m_bandMode = BandMode::Smooth;
    int m_bandCount = kLastBandCount;
    bool m_showLegend = true;
    std::array<bool, kFlagCount> m_flags{};
    int m_selectedRow = -1;
    bool m_dirty = false;
    std::string m_mapName;
    // The measures offered, in list order (the rows of all three lists).
    std::vector<IMisura*> m_listed;
    // While the dialog writes its own controls their change signals stay out.
    bool m_writing = false;

    QListWidget* m_measureList = nullptr;
    std::array<QCheckBox*, kFlagCount> m_flagChecks{};
    QComboBox* m_referenceCombo = nullptr;
    QComboBox* m_colourCombo = nullptr;
    QRadioButton* m_referredRadio = nullptr;
    QRadioButton* m_segmentsRadio = nullptr;
    QRadioButton* m_smoothRadio = nullptr;
    QRadioButton* m_bandsRadio = nullptr;
    QComboBox* m_bandCombo = nullptr;
    QLabel* m_bandCountLabel = nullptr;
    QCheckBox* m_legendCheck = nullptr;
    QCheckBox* m_measuresBarCheck = nullptr;
    std::array<CStaticPicture*, 4> m_pictures{};
    QLabel* m_mapNameStatic = nullptr;
};
