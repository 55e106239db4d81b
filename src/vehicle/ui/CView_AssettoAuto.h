#pragma once
// The car-setup view (window kind 12, cars only): the body's attitude at the document's cursor,
// the roll of each axle, the ride heights and the pitch, from suspension (or roll) channels of
// the first shown segment, as bars and as a schematic of both axles seen end-on and of the car
// seen from the side. The user chooses per axle one suspension and a roll sensor ("Single") or
// two suspensions ("Double"), the channels and factors, track, ride height and wheel base, kept
// per vehicle type and variant. The layout is built in code; the base's tests tabs and Settings
// button stay hidden.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "controls/CVEKBarGraph.h"
#include "vehicle/ui/CarSetupAttitude.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CTLXMisura;
class CXEdit;
class ISalvaDatiAssettoAuto;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabBar;
struct CRuntimeClass;

class CView_AssettoAuto : public CViewBase, public IBarGraphScrollOwner {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_AssettoAuto";
    static constexpr int kFormId = 170;
    static constexpr const char* kFormTable = "IDD_FORM_ASSETTOAUTO";
    // Controls.
    static constexpr int kWheelBaseEdit = 1004;
    static constexpr int kTrackEdit = 1005;
    static constexpr int kHeightEdit = 1036;
    static constexpr int kTypeCombo = 1089;
    static constexpr int kRollCombo = 1079;
    static constexpr int kRollFactorEdit = 1080;
    static constexpr int kLeftCombo = 1081;
    static constexpr int kLeftFactorEdit = 1082;
    static constexpr int kRightCombo = 1075;
    static constexpr int kRightFactorEdit = 1084;
    static constexpr int kAxleTab = 1090;
    static constexpr int kBackFastButton = 1085;
    static constexpr int kBackButton = 1086;
    static constexpr int kForwardButton = 1087;
    static constexpr int kForwardFastButton = 1088;
    static constexpr int kTypeGroup = 1065;
    static constexpr int kRollGroup = 1067;
    static constexpr int kLeftGroup = 1069;
    static constexpr int kRightGroup = 1074;
    static constexpr int kRollFactorLabel = 1025;
    static constexpr int kLeftFactorLabel = 1026;
    static constexpr int kRightFactorLabel = 1027;
    // Placeholders: the wheels and the bars' frames.
    static constexpr int kRearLeftWheel = 1091;
    static constexpr int kRearRightWheel = 1092;
    static constexpr int kFrontLeftWheel = 1093;
    static constexpr int kFrontRightWheel = 1094;
    static constexpr int kSideFrontWheel = 1097;
    static constexpr int kSideRearWheel = 1099;
    static constexpr int kFrontRollBar = 1100;
    static constexpr int kRearRollBar = 1101;
    static constexpr int kPitchBar = 1102;
    static constexpr int kRearOuterBar = 1103;
    static constexpr int kFrontRideBar = 1104;
    static constexpr int kRearRideBar = 1105;
    static constexpr int kRearInnerBar = 1112;
    static constexpr int kFrontOuterBar = 1113;
    static constexpr int kFrontInnerBar = 1114;
    static constexpr COLORREF kBarColour = 0xFFFF00;
    static constexpr COLORREF kWheelColour = 0x808080;
    static constexpr COLORREF kSchematicColour = 0xFF0000;
    static constexpr float kFastStep = 0.05F;
    static constexpr float kSlowStep = 0.001F;
    static constexpr int kEditLength = 10;

    // A channel of an input: its index in test 0's channels (-1 when the measure's channel is
    // not there), the profile's measure (may be none) and the factor its values are multiplied
    // by.
    struct SInput {
        int index = 0;
        IMisura* measure = nullptr;
        float factor = 1.0F;
    };
    struct SAxle {
        vehicle::AxleType type = vehicle::AxleType::Single;
        SInput roll;
        SInput left; // the only suspension of a Single axle
        SInput right;
        float trackWidth = 0.0F;
        float staticHeight = 0.0F;
    };
    struct SAssetto {
        float wheelBase = 2600.0F;
        SAxle front{vehicle::AxleType::Single, {}, {}, {}, 1650.0F, 20.0F};
        SAxle rear{vehicle::AxleType::Double, {}, {}, {}, 1700.0F, 25.0F};
        float pitch = 0.0F;
        float frontRoll = 0.0F;
        float rearRoll = 0.0F;
        float frontRideHeight = 0.0F;
        float rearRideHeight = 0.0F;
    };
    // The nine bars, in the order RebuildBars makes them.
    enum class Bar : int {
        FrontRoll = 0,
        RearRoll,
        Pitch,
        FrontRide,
        RearRide,
        RearOuter,
        RearInner,
        FrontOuter,
        FrontInner
    };
    static constexpr int kBarCount = 9;

    // profile: the application's (not owned; may be none).
    explicit CView_AssettoAuto(IProfile* profile, QWidget* parent = nullptr);
    // Saves the setup.
    ~CView_AssettoAuto() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The setup -------------------------------------------------------------------------------
    // The defaults, then every field from the settings for the vehicle type and variant; each
    // input's index from its measure's name in test 0 (-1 without it).
    void LoadSetup();
    // The numbers and types always, each input's measure when it has one.
    void SaveSetup();
    // Rolls, ride heights and pitch from the first shown segment's values at the cursor.
    void ComputeAttitude();
    void RebuildBars();
    void UpdateSchematic();
    void DrawSchematic(CDC& dc);
    void OnDraw(CDC* dc) override;

    // --- Controls --------------------------------------------------------------------------------
    void OnSelchangeSuspensionType();
    void OnSelchangeAxleTab();
    // A channel chosen in combo id (1079, 1081, 1075).
    void OnSelchangeChannel(int id);
    // The edit's text taken as on leaving it: a number is stored, anything else is replaced by
    // the stored value.
    void OnEditKillFocus(int id);
    // The edit's text changed: a number is taken at once.
    void OnEditChange(int id);
    // The four cursor-step buttons.
    void OnStepButton(int id);

    // --- CViewBase: no tests tabs, no records, no settings pages ---------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    void Recompute(int what) override;
    void OnSettings() override {}
    void ReopenWindow() override {}
    void ApplySettingsToTest(int code, SProve& record) override;
    void PrintBody(CDC& dc, const CRect& body) override;

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnPrepareDC(CDC* dc, PrintInfo* info = nullptr) override;
    [[nodiscard]] CPoint GetScrollPosition() const override { return {}; }

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const SAssetto& GetSetup() const { return m_setup; }
    [[nodiscard]] SAssetto& GetSetup() { return m_setup; }
    [[nodiscard]] int GetSelectedAxle() const;
    [[nodiscard]] CRect GetPlaceRect(int id) const;
    [[nodiscard]] const vehicle::SSchematicBase& GetSchematicBase() const { return m_base; }
    [[nodiscard]] const vehicle::SSchematicPoints& GetSchematic() const { return m_points; }
    // A bar's range and the decimals of its text.
    [[nodiscard]] std::array<float, 2> GetBarRange(Bar bar) const;
    [[nodiscard]] int GetBarDecimals(Bar bar) const;
    [[nodiscard]] const CVEKBarGraph* GetBar(Bar bar) const;

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    struct SBarSlot {
        int index = -1; // the suspension bars' channel index, -1 for the others
        IMisura* measure = nullptr;
        int placeId = 0;
        std::array<float, 2> range{};
        std::unique_ptr<CVEKBarGraph> bar;
    };

    // The controls in their order: the bar places, the attitude labels, the axle panel (tabs,
    // suspension type, roll, left and right inputs, the car's lengths), the step buttons.
    void BuildControls();
    void BuildPlaces();
    void BuildAxlePanel();
    void BuildStepButtons();
    // One control of the form with its id; texts from the form's language table.
    void AddLabel(int id, const char* text, int x, int y, int width);
    void AddGroup(int id, const char* text, int y, int height);
    // A combo across the axle panel; a change of selection reaches the view unless filling.
    void AddCombo(int id, int y);
    // A decimal edit; its changes and its leaving reach the view unless filling.
    void AddEdit(int id, int x, int y);
    void FillControls();
    void ShowAxle(const SAxle& axle);
    void ReadSettings();
    [[nodiscard]] SAxle& SelectedAxle();
    [[nodiscard]] SInput* InputOfCombo(int id);
    [[nodiscard]] CXEdit* Edit(int id) const;
    [[nodiscard]] QComboBox* Combo(int id) const;
    [[nodiscard]] QWidget* Place(int id) const;
    [[nodiscard]] std::string Text(const char* defaultText, const char* table, const char* key);
    // The stored value an edit shows ("%.1f" lengths, "%.2f" factors).
    [[nodiscard]] std::string StoredText(int id);
    // value(input): the channel of the input's name in the first shown segment, times the factor;
    // 0 without one.
    [[nodiscard]] float InputValue(const SInput& input) const;
    // The first shown segment's copy of the input's channel, by name; none without one.
    [[nodiscard]] const CTLXMisura* SegmentChannel(const SInput& input) const;
    [[nodiscard]] const CTLX* FirstTest() const;
    void MakeBar(Bar bar, int placeId, float minimum, float maximum, const SInput* input);
    void MakeSuspensionBar(Bar bar, int placeId, const SInput& input);
    [[nodiscard]] int VehicleType() const;
    [[nodiscard]] int VehicleVariant() const;

    ISalvaDatiAssettoAuto* m_pSettings = nullptr;
    SAssetto m_setup;
    std::array<SBarSlot, kBarCount> m_bars;
    vehicle::SSchematicBase m_base;
    vehicle::SSchematicPoints m_points;
    QTabBar* m_axleTabs = nullptr;
    bool m_filling = false; // the controls are being filled: their notifications are the view's
    bool m_loaded = false;  // LoadSetup ran: the destructor saves
};
