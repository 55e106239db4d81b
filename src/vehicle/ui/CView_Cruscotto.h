#pragma once
// The dashboard view (window kind 9): the data under the document's cursor as a driver's
// dashboard, in the first shown segment: the engine-speed and speed gauges with needles and
// value boxes, the limiter lamp, the gear digit, the brake and throttle bars and the steering
// wheel. The instruments stand where the hidden placeholders of form 277 stand; the moving parts
// follow the cursor drawn NOT-XOR straight into the window, without repainting the dials. The
// view has no tests tabs: the base's strip and Settings button stay hidden.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "controls/CVEKBarGraph.h"
#include "platform/ColorRef.h"
#include "vehicle/ui/SDashGauge.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CTLXMisura;
class ISalvaDatiCruscotto;
struct CRuntimeClass;
struct SMenuEntry;

class CView_Cruscotto : public CViewBase, public IBarGraphScrollOwner {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_Cruscotto";
    static constexpr int kFormId = 277;
    static constexpr int kFormWidthUnits = 280;
    static constexpr int kFormHeightUnits = 224;
    // The placeholders of the form.
    static constexpr int kRpmBoxId = 1121;
    static constexpr int kSpeedBoxId = 1122;
    static constexpr int kSteerBoxId = 1123;
    static constexpr int kBrakeBarId = 1124;
    static constexpr int kThrottleBarId = 1125;
    static constexpr int kGearPlaceId = 1126;
    static constexpr int kLampPlaceId = 1127;
    static constexpr const char* kMenuTable = "IDENTIFIED_MENU";
    // Colours.
    static constexpr COLORREF kDialColour = 0xFFFF00;
    static constexpr COLORREF kScaleNumberColour = 0xFF0000;
    static constexpr COLORREF kNeedleColour = 0x000000;
    static constexpr COLORREF kValueColour = 0xFFFF00;
    static constexpr COLORREF kSteeringColour = 0xFF0000;
    static constexpr COLORREF kFaceColour = 0xC0C0C0;
    static constexpr COLORREF kBrakeColour = 255;
    static constexpr COLORREF kThrottleColour = 65280;
    static constexpr COLORREF kBarSecondColour = 0xFFFFFF;
    static constexpr int kDialPenWidth = 2;
    static constexpr int kNeedlePenWidth = 2;
    static constexpr int kSteeringPenWidth = 3;
    static constexpr int kRpmDivisor = 100;
    static constexpr const char* kRpmUnit = "rpm";

    // The instruments, in the order the moving parts are drawn.
    enum class Instrument : int { Rpm = 0, Gear, Speed, Brake, Throttle, Steer };
    static constexpr int kInstrumentCount = 6;

    // profile: the application's (not owned; may be none).
    explicit CView_Cruscotto(IProfile* profile, QWidget* parent = nullptr);
    ~CView_Cruscotto() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();
    // The context menu's entries with their default texts.
    [[nodiscard]] static const std::vector<SMenuEntry>& MenuEntries();

    // --- Layout and drawing ----------------------------------------------------------------------
    // The gauges, the wheel's box and the bars from the placeholders and the settings, when a
    // segment is shown.
    void LayoutGauges();
    // The dials, scales, bar labels and the wheel's rim, then the moving parts.
    void OnDraw(CDC* dc) override;
    // The moving parts for the values at the cursor, the old ones erased unless a full paint came
    // in between; on the window itself or on the context given.
    void UpdateInstruments();
    void UpdateInstruments(CDC& dc);
    void DrawGaugeScale(CDC& dc, const SDashGauge& gauge, int tickLength);
    void DrawGaugeTicks(CDC& dc, const SDashGauge& gauge, int tickLength);
    void DrawNeedle(CDC& dc, SDashGauge& gauge);
    void DrawLimiterLamp(CDC& dc, float value);
    void DrawGearDigit(CDC& dc, float value);
    void DrawSteeringRim(CDC& dc);
    void DrawSteeringSpokes(CDC& dc, float value);

    // --- Commands and input ----------------------------------------------------------------------
    // "Dashboard setup", modal with the bar toggle off; nothing while the cursor animation runs
    // or without a shown segment.
    void OnSettings() override;
    void OnRButtonDown(CPoint point);

    // --- CViewBase: no tests tabs, no records, no general pages ---------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    void Recompute(int what) override;
    void ReopenWindow() override {}
    void ApplySettingsToTest(int code, SProve& record) override;
    // The dashboard as on screen, scaled into the framed body.
    void PrintBody(CDC& dc, const CRect& body) override;

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    // Pixels, y down: the placeholders' coordinates.
    void OnPrepareDC(CDC* dc, PrintInfo* info = nullptr) override;
    [[nodiscard]] CPoint GetScrollPosition() const override { return {}; }

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const SDashGauge& GetRpmGauge() const { return m_rpm; }
    [[nodiscard]] const SDashGauge& GetSpeedGauge() const { return m_speed; }
    [[nodiscard]] const CRect& GetSteerBox() const { return m_steerBox; }
    [[nodiscard]] const CVEKBarGraph* GetBrakeBar() const { return m_brake.get(); }
    [[nodiscard]] const CVEKBarGraph* GetThrottleBar() const { return m_throttle.get(); }
    [[nodiscard]] bool AreMovingPartsDrawn() const { return m_movingPartsDrawn; }
    // The icons last drawn for the lamp and the gear (0 before any).
    [[nodiscard]] unsigned GetLampIcon() const { return m_lampIcon; }
    [[nodiscard]] unsigned GetGearIcon() const { return m_gearIcon; }
    // The spoke lines last drawn (none before any).
    [[nodiscard]] const std::vector<std::pair<CPoint, CPoint>>& GetSpokeLines() const {
        return m_spokes;
    }
    // The placeholder's rectangle in the view.
    [[nodiscard]] CRect GetPlaceholderRect(int id) const;
    [[nodiscard]] int GetPaintCount() const { return m_paints; }
    [[nodiscard]] int GetUpdateCount() const { return m_updates; }
    [[nodiscard]] int GetLayoutCount() const { return m_layouts; }
    [[nodiscard]] int GetInvalidationCount() const { return m_invalidations; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct SReading {
        const CTLXMisura* channel = nullptr; // the first segment's copy, none when not found
        IMisura* measure = nullptr;
    };

    void CreatePlaceholders();
    [[nodiscard]] QWidget* Placeholder(int id) const;
    void ReadSettings();
    [[nodiscard]] bool HasSegment() const;
    // Whether the instrument is switched on, and its measure (none when off or unset).
    [[nodiscard]] IMisura* ShownMeasure(Instrument instrument) const;
    // The channel of the measure's name in the first shown segment's test.
    [[nodiscard]] SReading Read(Instrument instrument) const;
    void LayoutGauge(SDashGauge& gauge, const SReading& reading, int boxId, int divisor,
                     std::string unit);
    [[nodiscard]] std::unique_ptr<CVEKBarGraph> MakeBar(const SReading& reading, int placeId,
                                                        COLORREF colour);
    void DrawBarLabels(CDC& dc, const CVEKBarGraph& bar, const SReading& reading, bool left);
    void DrawIconAt(CDC& dc, int placeId, unsigned icon);
    [[nodiscard]] std::string SpeedUnitText() const;

    ISalvaDatiCruscotto* m_pSettings = nullptr;
    SDashGauge m_rpm;
    SDashGauge m_speed;
    CRect m_steerBox;
    std::unique_ptr<CVEKBarGraph> m_brake;
    std::unique_ptr<CVEKBarGraph> m_throttle;
    // The bars' scales, for their labels.
    std::array<float, 2> m_brakeScale{};
    std::array<float, 2> m_throttleScale{};
    // The previous spoke angles (radians): the wheel's angle + 180 degrees, the angle, - 90.
    std::array<double, 3> m_spokeAngles{};
    std::vector<std::pair<CPoint, CPoint>> m_spokes;
    bool m_movingPartsDrawn = false;
    unsigned m_lampIcon = 0;
    unsigned m_gearIcon = 0;
    int m_paints = 0;
    int m_updates = 0;
    int m_layouts = 0;
    int m_invalidations = 0;
};
