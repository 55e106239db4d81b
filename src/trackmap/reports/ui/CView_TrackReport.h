#pragma once
// The track-report view (window kind 8): the test of the selected tab on the track map, each
// shown lap a coloured line with flags of the chosen channels' minimum, maximum or changes of
// value in every map segment, a cursor box per lap and a legend of the values at the cursor.
// The view owns one calculator per shown lap and the legend rows and decides when to rebuild;
// its child window draws. The Settings button opens the report-objects dialog through the
// document.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "trackmap/reports/CCalcoliTrackReport.h"
#include "trackmap/reports/ui/CWndTrackReport.h"

#include <memory>
#include <string>
#include <vector>

class CDlg_SetTrackReport_TLX;
class CTLXTratto;
class CViewDocManagement;
class IMisura;
class ISalvaDatiTrackReport;
struct CRuntimeClass;

class CView_TrackReport : public CViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_TrackReport";
    static constexpr const char* kSettingsKey = "TrRep";

    // The per-test record: it owns the per-test settings page made for its test.
    struct CProve : SProve {
        CProve();
        ~CProve() override;
        std::unique_ptr<CDlg_SetTrackReport_TLX> page;
    };

    explicit CView_TrackReport(IProfile* profile, QWidget* parent = nullptr);
    ~CView_TrackReport() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- CViewBase -------------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    // The rebuild of the selected test's calculators, flags and legend; kRecomputeTabChanged
    // when the selection of the tests tab changed.
    void Recompute(int what) override;
    void PrintBody(CDC& dc, const CRect& body) override;
    // The report-objects dialog of the current layout's track-report window; nothing without
    // one.
    void OnSettings() override;
    void ReopenWindow() override;
    void ApplySettingsToTest(int /*code*/, SProve& /*record*/) override {}

    // --- The rebuild's parts ---------------------------------------------------------------------
    void UpdateLegendValues();
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure);
    void RemoveAllFlags();
    // The document's management panel, none when it has none.
    [[nodiscard]] CViewDocManagement* FindManagementPanel() const;

    // --- IDocumentView ---------------------------------------------------------------------------
    [[nodiscard]] ViewFamily GetViewFamily() const override { return ViewFamily::TrackReport; }
    // Set at creation, cleared after the first activation's base handling.
    [[nodiscard]] bool IsFirstActivation() const override { return m_firstActivation; }

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnEndPrinting(CDC* dc, PrintInfo* info) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CWndTrackReport* GetDrawingWindow() const { return m_wnd; }
    [[nodiscard]] const CWndTrackReport::Calculators& GetCalculators() const {
        return m_calculators;
    }
    [[nodiscard]] const CWndTrackReport::Legend& GetLegend() const { return m_legend; }
    [[nodiscard]] ISalvaDatiTrackReport* GetSettings() const { return m_settings; }
    [[nodiscard]] int GetComputeCount() const { return m_computes; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    [[nodiscard]] bool IsMapValid() const;
    void ReadSettings();
    void AskToBeClosed();
    void ClearAll();
    void RefreshPanel(bool recalcFlag);
    void RebuildKeepingPositions();
    void DropHiddenSegments(const std::vector<CTLXTratto*>& segments);
    // The calculators (and their drawn flags) of tests the document no longer holds: their
    // segments are gone with them.
    void DropUnloadedTests();
    void OnTestLoaded(const HintPayload& payload);
    void OnTestUnloaded(const HintPayload& payload);
    void OnChannelAttributesChanged();
    // Resolves the measure to a channel of the test; a measure the test lacks becomes the
    // measure of the test's first channel (written back through set) and the index is 0.
    [[nodiscard]] int ResolveChannel(CTLX& test, IMisura* measure, bool colourChannel);
    [[nodiscard]] std::vector<CCalcoliTrackReport::SCalcoli>
    BuildReportObjects(CTLXTratto& segment);
    void RemoveUnlistedFlags(CTLXTratto& segment,
                             const std::vector<CCalcoliTrackReport::SCalcoli>& objects);
    void AddReferenceRows(CTLXTratto& segment);
    void AddLegendRow(const std::string& name, const std::string& suffix, COLORREF colour,
                      CTLXTratto& segment);
    [[nodiscard]] static std::string ValueAtCursor(const std::string& name,
                                                   const CTLXTratto& segment);

    CWndTrackReport* m_wnd = nullptr; // a child of the view
    ISalvaDatiTrackReport* m_settings = nullptr;
    IMisura* m_referenceMeasure = nullptr;
    bool m_referenceChanged = false;
    CWndTrackReport::Calculators m_calculators;
    CWndTrackReport::Legend m_legend;
    bool m_firstActivation = true;
    int m_computes = 0;
};
