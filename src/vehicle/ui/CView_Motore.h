#pragma once
// The engine analysis view (window kind 13): for every segment it shows, the engine power and
// torque against engine speed from the channels, vehicle and air values of the test's engine
// page, drawn by the engine window beside a table of the 60 engine-speed bins; the first curve
// exports to a worksheet. A view of the view base: the tests tab strip with "Test compare", the
// Settings button and the settings dialog with the general and per-test engine pages.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CVehicleView.h"

#include <memory>
#include <string>
#include <vector>

class CCalcoliMotore;
class CDlg_SetMotore_Gen;
class CDlg_SetMotore_TLX;
class CTLXTratto;
class CWnd_Motore;
class CXListCtrl_RClick;
class ISalvaDatiMotore;
struct CRuntimeClass;

class CView_Motore : public CVehicleView {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_Motore";
    static constexpr const char* kSettingsKey = "Engine";
    static constexpr int kPlotId = 1010;
    static constexpr int kTableId = 1011;
    static constexpr int kTableRows = 60;

    // The view's record of a loaded test: its engine page.
    struct CProve : SProve {
        std::unique_ptr<CDlg_SetMotore_TLX> page;
        ~CProve() override;
    };

    // profile: the application's (not owned).
    explicit CView_Motore(IProfile* profile, QWidget* parent = nullptr);
    ~CView_Motore() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The computation -----------------------------------------------------------------------
    // The record filled from the test's page and the general page, and computed over the
    // segment with the longest visible span (ms).
    void PrepareRecord(CCalcoliMotore& record, CDlg_SetMotore_TLX& page, CTLXTratto& segment,
                       std::uint32_t longestSpanMs);
    // The table of the records: 3 columns per record, 60 rows.
    void FillTable();
    // "Export Power Curve": the first record's bins to a worksheet the user chooses.
    void OnExportPowerCurve();
    // Enabled with a test on the selected tab and a computed first record.
    [[nodiscard]] bool CanExport() const;
    // Each page whose measure is old and whose test has a channel named like new takes new.
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) override;
    // The worksheet of the first record written to path; false (nothing written) without a
    // computed record or when the writer fails.
    [[nodiscard]] bool WritePowerCurve(const std::string& path) const;

    // --- CViewBase -------------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override;
    void LayoutChildren() override;
    void Recompute(int what) override;
    void PrintBody(CDC& dc, const CRect& body) override;
    void ReopenWindow() override;
    void ApplySettingsToTest(int code, SProve& record) override;

    // --- Framework and document --------------------------------------------------------------
    void OnInitialUpdate() override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CWnd_Motore* GetPlotWindow() const { return m_plot; }
    [[nodiscard]] CXListCtrl_RClick* GetTable() const { return m_table; }
    [[nodiscard]] CDlg_SetMotore_Gen* GetGeneralPage() const { return m_general.get(); }
    [[nodiscard]] CDlg_SetMotore_TLX* GetTestPage(const CTLX* test) const;
    [[nodiscard]] const std::vector<std::unique_ptr<CCalcoliMotore>>& GetRecords() const {
        return m_records;
    }
    [[nodiscard]] int GetRecomputeCount() const { return m_recomputes; }
    [[nodiscard]] int GetLayoutCount() const { return m_layouts; }

protected:
    [[nodiscard]] CVehiclePlotWindow* PlotWindow() const override;
    int OnCreate(CCreateContext* context) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void RefreshSettingsObjects() override;
    [[nodiscard]] std::vector<CCalcoliMotore*> RecordPointers() const;

    ISalvaDatiMotore* m_settings = nullptr;
    std::vector<std::unique_ptr<CCalcoliMotore>> m_records;
    std::unique_ptr<CDlg_SetMotore_Gen> m_general;
    CWnd_Motore* m_plot = nullptr;        // a child of the view
    CXListCtrl_RClick* m_table = nullptr; // a child of the view
    int m_recomputes = 0;
    int m_layouts = 0;
};
