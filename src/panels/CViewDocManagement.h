#pragma once
// The form of the main frame's "Management" bar: a tab strip with the "Measures", "Laps" and
// "Profiles" pages, the measures list, the tests and segments list, the colour legend with its
// colour-scale bar, the lap slider of the selected test, the profiles list and five buttons. It
// attaches itself to the document by polling the host, then hears the document's hints like an
// analysis view; every user action becomes a document or profile operation. It owns its lists
// and the scale handle; host, document and profile are not owned.
//
// Thread: the user-interface thread.

#include "app/core/IDocumentView.h"
#include "panels/SScaleDragHandle.h"
#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CTabCtrl;
class CTLX;
class CXListCtrlLegenda;
class CXListCtrlMisure;
class CXListCtrlProfiles;
class CXListCtrlTratti;
class CXTLXLapSlider;
class ICanale3D;
class IFinestra;
class ILayout;
class IMisura;
class IPanelDocument;
class IPanelHost;
class IProfile;
class QAbstractButton;
class QCheckBox;
class QPushButton;
class QTimer;

class CViewDocManagement : public QWidget, public IDocumentView {
    Q_OBJECT
public:
    // The controls of the form, by id.
    static constexpr int kModeTabId = 1506;
    static constexpr int kTestsTabId = 1508;
    static constexpr int kMeasuresListId = 1455;
    static constexpr int kSegmentsListId = 1454;
    static constexpr int kProfilesListId = 1453;
    static constexpr int kLegendId = 1457;
    static constexpr int kLapSliderId = 1452;
    static constexpr int kColourPerLapId = 2120;
    static constexpr int kSortId = 2124;
    static constexpr int kLoadId = 2122;
    static constexpr int kSaveId = 2123;
    static constexpr int kAutoscaleId = 2230;
    // Timer 1 polls the host for the document; timer 2 sets the buttons' states.
    static constexpr UINT kAttachTimer = 1;
    static constexpr UINT kAttachMs = 100;
    static constexpr UINT kButtonsTimer = 2;
    static constexpr UINT kButtonsMs = 200;
    static constexpr const char* kTable = "IDD_DLGBAR_MISURE";

    enum class Page : int { Measures = 0, Laps = 1, Profiles = 2 };

    // What GetMeasureRange finds for a window and a test.
    struct SMeasureRange {
        float colourMin = 0.0F;
        float colourMax = 0.0F;
        float lo = 0.0F;
        float hi = 0.0F;
        std::string name;
        std::string unit;
    };

    // The host gives the profile and, once there is one, the document (not owned).
    explicit CViewDocManagement(IPanelHost& host, QWidget* parent = nullptr);
    ~CViewDocManagement() override;

    // The children, the tabs, the first layout and timer 1; once.
    void OnInitialUpdate() override;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    [[nodiscard]] DocumentPanel GetPanel() const override { return DocumentPanel::Management; }

    // The document opened or closed: the panel leaves the document's views, the lists empty,
    // the document is forgotten and timer 1 polls again.
    void ResetForDocument();
    void ShowPage();
    void LayoutChildren();
    void RecalcLayout();
    // The track report's form; the flag changes nothing.
    void RecalcLayout(bool flag);
    [[nodiscard]] CXListCtrlLegenda* GetLegend() const { return m_legend; }

    // --- Colour scale --------------------------------------------------------------------------
    // The colour measure of the window for the test with its colour range and display limits;
    // false without a test, for a test without channels and when the measure has no colour
    // record for the window.
    [[nodiscard]] virtual bool GetMeasureRange(CTLX* test, IFinestra* window, SMeasureRange& range);
    // The colour range of the window's colour channel, with band mode 1. No hint.
    void SetMeasureScale(IFinestra* window, float minimum, float maximum);
    // The colour range over the test's shown segments; false for a test without total distance,
    // without the channel or without shown segments.
    [[nodiscard]] bool ComputeAutoscaleRange(CTLX* test, const std::string& name,
                                             const std::string& unit, float hi, float lo,
                                             int barHeight, float& minimum, float& maximum) const;
    void AutoscaleMeasure(CTLX* test, IFinestra* window, bool notify);
    void AutoscaleMeasureOverTests(const std::vector<CTLX*>& tests, IFinestra* window, bool apply,
                                   bool notify);
    void AutoscaleActiveWindow(ILayout* layout, CTLX* test);
    // The drag of a handle to the point; false when refused.
    bool DragScaleHandle(CPoint point, CTLX* test);

    // --- State, for tests ---------------------------------------------------------------------
    [[nodiscard]] IPanelDocument* GetDocument() const { return m_document; }
    [[nodiscard]] const SScaleDragHandle& GetScaleHandle() const { return m_scale; }
    [[nodiscard]] int GetRememberedLap() const { return m_lapIndex; }
    [[nodiscard]] int GetRememberedSegmentId() const { return m_segmentId; }
    [[nodiscard]] int GetScaleWidth() const { return m_scaleWidth; }
    [[nodiscard]] CTLX* GetSelectedTest() const;
    [[nodiscard]] Page GetPage() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // --- Construction ---
    void MakeChildren();
    void MakeButtons();
    void ApplyJapaneseFont();
    // --- Attach and timers ---
    void OnTimer(UINT id);
    void TryAttach();
    // What the hints of the tests and the layout the document already holds would have done.
    void FillFromDocument();
    void UpdateButtons();
    // --- Commands ---
    bool OnCommand(unsigned id);
    LRESULT OnLapRightClick(WPARAM lapIndex, LPARAM segmentId);
    bool OnLapCommand(unsigned id);
    void OnColourPerLap();
    void OnAutoscale();
    void OnModeTabChanged();
    void OnTestsTabChanged();
    // --- Hints ---
    // The reactions of OnUpdate, one per group of hints; layout is the profile's current one.
    void OnTestLapsChanged();
    void OnLapShownOrHidden(ILayout* layout);
    void OnSegmentsMoved(ILayout* layout);
    void OnTestLoadedOrUnloaded();
    void OnChannelSettingsChanged(ILayout* layout);
    void OnChannelsRecoloured(ILayout* layout);
    void OnPanelViewActivated();
    // The legend, the layout, the measures list and the page again.
    void RefillLegendAndMeasures();
    void RefreshTail();
    void RebuildSegments();
    void RefillTestsTab();
    void SetSliderTest();
    void AutoscaleIfFirstActivation();
    void AutoscaleWhenTestsLoaded();
    void SetColourPerLapBox();
    void ChangeLayout();
    // --- Layout and scale ---
    [[nodiscard]] int Dpi() const;
    [[nodiscard]] int ScaleWidth();
    [[nodiscard]] static int BandCount(IFinestra* window);
    void PlaceLegendAndScale(int segmentsBottom, IFinestra* window, int& measuresTop);
    void DrawColourScale(CTLX* test, const CRect& legend, const CRect& row, int w,
                         IFinestra* window);
    void ClampColourRange(ICanale3D* channel, const SMeasureRange& range, double& fLow,
                          double& fHigh);
    [[nodiscard]] static ICanale3D* ColourChannel(IFinestra* window);
    [[nodiscard]] IMisura* ColourMeasure(CTLX& test, IFinestra* window) const;
    void SetGeometry(QWidget* child, int x, int y, int w, int h);
    void SendScaleHint();
    void RedrawNow();

    IPanelHost& m_host;
    IProfile* m_profile;
    std::uint8_t m_characterSet;
    CXListCtrlLegenda* m_legend = nullptr;
    CTabCtrl* m_modeTab = nullptr;
    CTabCtrl* m_testsTab = nullptr;
    CXListCtrlMisure* m_measures = nullptr;
    CXListCtrlTratti* m_segments = nullptr;
    CXListCtrlProfiles* m_profiles = nullptr;
    CXTLXLapSlider* m_slider = nullptr;
    QWidget* m_placeholder = nullptr;
    QCheckBox* m_colourPerLap = nullptr;
    QPushButton* m_sort = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_autoscale = nullptr;
    int m_lapIndex = -1;
    int m_segmentId = -1;
    int m_segmentRows = 5;
    IPanelDocument* m_document = nullptr;
    // The document whose views the panel joined; it may outlive m_document after a reset.
    IPanelDocument* m_joined = nullptr;
    SScaleDragHandle m_scale;
    // Decided on first use.
    int m_scaleWidth = 0;
    // Set while the paint event runs: children move only when their place changes.
    CDC* m_paintDC = nullptr;
    bool m_initialised = false;
};
