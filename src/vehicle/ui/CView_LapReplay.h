#pragma once
// The lap replay (window kind 14): two references, each a loaded test and one of its laps, run
// side by side on the track map from one clock (milliseconds since both laps started). Two
// markers move along the map, drawn NOT-XOR over it so that a step never redraws the map; the
// distance and time gaps and two channel values per reference show as texts and bars. The
// clock steps by buttons or by timer 1. The view owns its controls (children) and its bars.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "controls/CVEKBarGraph.h"
#include "platform/Rect.h"
#include "trackmap/STrackMapData.h"
#include "trackmap/draw/CDisegnaMappaMFC.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXListCtrl;
class CXListCtrlSimple;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CRuntimeClass;
struct SListClickInfo;

class CView_LapReplay : public CViewBase, public CDisegnaMappaMFC {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_LapReplay";
    static constexpr int kFormId = 282;
    static constexpr const char* kTable = "IDD_FORM_LAPREPLAY";
    static constexpr unsigned kReplayTimer = 1;
    // Each tick of the replay timer steps the clock by its period.
    static constexpr unsigned kTickMs = 100;
    static constexpr float kMapMargin = 0.05F;
    static constexpr int kMapPenWidth = 3;
    static constexpr COLORREF kChannelABarColour = 0x00FF00;
    static constexpr COLORREF kChannelBBarColour = 0xFF0000;
    static constexpr COLORREF kGapBarColour = 0x00FF00;
    static constexpr COLORREF kBarBackground = 0xFFFFFF;
    // The smallest client area the layout keeps to.
    static constexpr int kMinimumWidth = 510;
    static constexpr int kMinimumHeight = 360;
    static constexpr int kComboHeight = 22;

    // The controls of the form, by their ids.
    enum class Control : int {
        Back1000 = 1085,
        Back100 = 1086,
        Forward100 = 1087,
        Forward1000 = 1088,
        Start = 1090,
        Value1A = 1096,
        Value1B = 1097,
        Value2A = 1098,
        Value2B = 1099,
        DistanceLabel = 1105,
        DistanceGap = 1106,
        TimeLabel = 1107,
        TimeGap = 1108,
        MapFrame = 1070,
        Bar1A = 1162,
        Bar1B = 1163,
        Bar2A = 1164,
        Bar2B = 1165,
        DistanceBar = 1166,
        TimeBar = 1167,
        Channel1A = 1175,
        Channel1B = 1176,
        Channel2A = 1177,
        Channel2B = 1178,
        Position = 1179,
        References1 = 2270,
        Laps1 = 2271,
        References2 = 2272,
        Laps2 = 2273,
    };

    // One side of the replay.
    struct SReference {
        CTLX* test = nullptr; // not owned; a loaded test of the document
        int lap = 0;
        std::array<int, 2> channels{-1, -1}; // channels A and B, -1 none
        float distance = 0.0F;               // reached, in the user's length unit
        float drawnDistance = -1.0F;         // where the marker stands now, -1 none
    };

    // Where each control goes in a client area of size (at least kMinimumWidth x
    // kMinimumHeight); testsPerList: the loaded tests (rows below row 0 of a reference list).
    struct SLayout {
        CRect map;
        std::array<CRect, 2> references;
        std::array<CRect, 2> laps;
        std::array<CRect, 4> combos; // 1 A, 1 B, 2 A, 2 B
        std::array<CRect, 4> bars;
        std::array<CRect, 4> values;
        CRect distanceLabel, distanceGap, distanceBar;
        CRect timeLabel, timeGap, timeBar;
        CRect start, back1000, back100, position, forward100, forward1000;
    };
    [[nodiscard]] static SLayout ComputeLayout(CSize client, int testsPerList);

    // The clock after a step forward of stepMs: back to 0 past either lap's time.
    [[nodiscard]] static std::int32_t StepForward(std::int32_t timeMs, int stepMs,
                                                  std::uint32_t lap1Ms, std::uint32_t lap2Ms);
    // The clock after a step back of stepMs: 0 when it was below stepMs.
    [[nodiscard]] static std::int32_t StepBackward(std::int32_t timeMs, int stepMs);
    // The printf format of a channel value by the channel's scale maximum.
    [[nodiscard]] static const char* ValueFormat(float scaleMaximum);

    // profile: the application's (not owned; may be none).
    explicit CView_LapReplay(IProfile* profile, QWidget* parent = nullptr);
    ~CView_LapReplay() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The replay ------------------------------------------------------------------------------
    // Lays out every control for the client area.
    void LayoutControls();
    // "&Start" and "Stop": runs or stops timer 1.
    void OnStartStop();
    // The four step buttons: ±100 and ±1000 ms, then UpdateReplay.
    void OnStep(Control button);
    // Distances, position text, markers, gaps and values at the clock; nothing unless both
    // references have a test. Markers and bars draw into the window outside painting.
    void UpdateReplay();
    // The marker of a reference (which: 0 or 1) at distance drawn NOT-XOR, so that drawing it
    // again at the same distance restores what was under it; nothing for a negative distance
    // or a map without points.
    void DrawCarMarker(CDC& dc, float distance, COLORREF colour, int which);
    // The reference's marker, where it stands, erased in colour from and drawn in colour to.
    void RecolourMarker(CDC& dc, int which, COLORREF from, COLORREF to);
    void SelectReference1Test(CTLX* test);
    void SelectReference2Test(CTLX* test);
    void FillReferenceLists();
    // A click in a reference list (which: 0 or 1).
    void OnReferenceClick(int which, const SListClickInfo& click);
    // A channel chosen in one of the four combos (1 A, 1 B, 2 A, 2 B).
    void OnChannelChange(int combo);
    // A lap chosen in a lap list (which: 0 or 1).
    void OnLapChange(int which);

    // --- CViewBase: no tests tabs, no records, no settings ---------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    void Recompute(int what) override;
    void OnSettings() override {}
    void ReopenWindow() override {}
    void ApplySettingsToTest(int code, SProve& record) override;

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    // The map in the map frame, then the replay at the clock.
    void OnDraw(CDC* dc) override;
    // Pixels on screen; the page's own mapping on paper.
    void OnPrepareDC(CDC* dc, PrintInfo* info = nullptr) override;
    // The map with both markers in the framed body, the gaps and values as lines under it.
    void PrintBody(CDC& dc, const CRect& body) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const SReference& GetReference(int which) const;
    [[nodiscard]] std::int32_t GetReplayTime() const { return m_replayTimeMs; }
    void SetReplayTime(std::int32_t timeMs) { m_replayTimeMs = timeMs; }
    [[nodiscard]] bool IsPlaying() const { return m_playing; }
    [[nodiscard]] const STrackMapData& GetFittedMap() const { return m_fitted; }
    // The bar of a control (one of the six bar ids), none before it is built.
    [[nodiscard]] const CVEKBarGraph* GetBar(Control bar) const;
    // The range a bar was last built with (minimum, maximum).
    [[nodiscard]] std::array<float, 2> GetBarRange(Control bar) const;
    [[nodiscard]] QWidget* GetControl(Control id) const;
    [[nodiscard]] CXListCtrlSimple* GetReferenceList(int which) const { return m_refLists[which]; }
    [[nodiscard]] CXListCtrl* GetLapList(int which) const { return m_lapLists[which]; }
    [[nodiscard]] std::string GetText(Control id) const;
    // The map point a reference's marker stands on for distance, -1 without points.
    [[nodiscard]] int MarkerIndex(float distance) const;

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A value bar that also draws on the context the view paints with.
    class CReplayBar : public CVEKBarGraph {
    public:
        CReplayBar(QWidget* owner, QWidget* place, COLORREF colour, COLORREF background,
                   float minimum, float maximum);
        void DrawOn(CDC& dc, float value);
    };
    struct SBar {
        std::unique_ptr<CReplayBar> graph;
        float minimum = 0.0F;
        float maximum = 0.0F;
    };

    void CreateControls();
    void InstallMessageHandlers();
    void SelectReferenceTest(int which, CTLX* test);
    void FillReferenceList(int which);
    void FillChannelCombo(int combo, const std::string& stored, int fallback);
    void StoreChannelName(int combo, const std::string& name);
    [[nodiscard]] const std::string& StoredChannelName(int combo) const;
    void OnTimer(unsigned id);
    void SetPlaying(bool playing);
    // The replay drawn on dc, or (none) on the window outside painting.
    void ReplayOn(CDC* dc);
    // The reference's marker erased where it stands and drawn at distance.
    void MoveMarker(CDC* dc, int which, float distance);
    void UpdateTimeGap();
    void UpdateChannelValue(int combo);
    // The bar (index 0..5: 1 A, 1 B, 2 A, 2 B, distance, time) built again with the range.
    void BuildBar(int bar, float minimum, float maximum);
    void BuildChannelBar(int combo);
    void BuildGapBars();
    // Into the window outside painting; while the view paints, on the paint's context.
    void DrawBar(int bar, float value);
    [[nodiscard]] float MapLength() const;
    [[nodiscard]] COLORREF ReferenceColour(int which) const;
    [[nodiscard]] COLORREF MapBackground() const;
    void RedrawMapFrame();
    void DropUnloadedReferences();
    void AskToBeClosed();
    [[nodiscard]] std::string DistanceText(float distance) const;

    STrackMapData m_fitted;
    std::array<SReference, 2> m_refs;
    std::int32_t m_replayTimeMs = 0;
    bool m_playing = false;
    std::array<bool, 4> m_filling{true, true, true, true}; // reference lists, then lap lists
    std::string m_positionPrefix;
    std::array<SBar, 6> m_bars;
    std::array<CXListCtrlSimple*, 2> m_refLists{};
    std::array<CXListCtrl*, 2> m_lapLists{};
    std::array<QComboBox*, 4> m_combos{};
    std::array<QLineEdit*, 4> m_values{};
    std::array<QWidget*, 6> m_barPlaces{};
    QWidget* m_mapFrame = nullptr;
    QLineEdit* m_distanceGap = nullptr;
    QLineEdit* m_timeGap = nullptr;
    QLabel* m_distanceLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_position = nullptr;
    QPushButton* m_start = nullptr;
    std::array<QPushButton*, 4> m_steps{}; // <<<<, <<, >>, >>>>
    CDC* m_paintDc = nullptr;              // while OnDraw runs
};
