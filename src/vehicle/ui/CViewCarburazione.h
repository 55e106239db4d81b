#pragma once
// The carburation view (window kind 17): for every segment it shows, engine speed, lambda,
// exhaust gas temperature, throttle and gear from the channels of the test's carburation page,
// resampled and binned by the carburation calculator, drawn by the carburation window beside a
// table of the 30 engine-speed bins; the first record exports to a worksheet. A view of the view
// base: the tests tab strip with "Test compare", the Settings button and the settings dialog with
// the general and per-test carburation pages.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CVehicleView.h"

#include <memory>
#include <string>
#include <vector>

class CCalcoliCarburazione;
class CDlg_SetCarburazione_Gen;
class CDlg_SetCarburazione_TLX;
class CTLXTratto;
class CWnd_Carburazione;
class CXListCtrl_RClick;
class ISalvaDatiCarburazione;
struct CRuntimeClass;

class CViewCarburazione : public CVehicleView {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CViewCarburazione";
    static constexpr const char* kSettingsKey = "Carb";
    static constexpr int kPlotId = 1010;
    static constexpr int kTableId = 1011;
    static constexpr int kTableRows = 30;

    // The view's record of a loaded test: its carburation page.
    struct CProve : SProve {
        std::unique_ptr<CDlg_SetCarburazione_TLX> page;
        ~CProve() override;
    };

    // profile: the application's (not owned).
    explicit CViewCarburazione(IProfile* profile, QWidget* parent = nullptr);
    ~CViewCarburazione() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The computation -----------------------------------------------------------------------
    // The record filled from the test's page and the general page, computed over the segment.
    void PrepareRecord(CCalcoliCarburazione& record, CDlg_SetCarburazione_TLX& page,
                       CTLXTratto& segment);
    // The table of the records: one "RPM" column per record, 30 rows.
    void FillTable();
    // The export: the test's name, and the first record's bins with each used channel's
    // largest value, to a worksheet the user chooses.
    void OnExportData();
    // Enabled with a test on the selected tab.
    [[nodiscard]] bool CanExport() const;
    // The worksheet written to path; false (nothing written) without a test on the selected tab
    // or when the writer fails.
    [[nodiscard]] bool WriteData(const std::string& path) const;
    // Each page whose measure is old and whose test has a channel named like new takes new.
    void RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) override;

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
    [[nodiscard]] CWnd_Carburazione* GetPlotWindow() const { return m_plot; }
    [[nodiscard]] CXListCtrl_RClick* GetTable() const { return m_table; }
    [[nodiscard]] CDlg_SetCarburazione_Gen* GetGeneralPage() const { return m_general.get(); }
    [[nodiscard]] CDlg_SetCarburazione_TLX* GetTestPage(const CTLX* test) const;
    [[nodiscard]] const std::vector<std::unique_ptr<CCalcoliCarburazione>>& GetRecords() const {
        return m_records;
    }
    [[nodiscard]] int GetRecomputeCount() const { return m_recomputes; }

protected:
    [[nodiscard]] CVehiclePlotWindow* PlotWindow() const override;
    int OnCreate(CCreateContext* context) override;

private:
    void RefreshSettingsObjects() override;
    [[nodiscard]] std::vector<CCalcoliCarburazione*> RecordPointers() const;

    ISalvaDatiCarburazione* m_settings = nullptr;
    std::vector<std::unique_ptr<CCalcoliCarburazione>> m_records;
    std::unique_ptr<CDlg_SetCarburazione_Gen> m_general;
    CWnd_Carburazione* m_plot = nullptr;  // a child of the view
    CXListCtrl_RClick* m_table = nullptr; // a child of the view
    int m_recomputes = 0;
};
