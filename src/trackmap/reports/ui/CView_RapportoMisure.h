#pragma once
// The channels report (window kind 4): under the tests tab strip the header list and the values
// grid of the selected tab's test (or of every test on "Test compare"). It rebuilds the report
// when the document's data change, opens its settings dialog, exports the report to a worksheet
// or a text file and prints it page by page in the view base's page frame.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXListCtrlChanRepValues;
class CXListCtrl_RapportoMisure_Header;
class ISalvaDatiRapportoMisure;
struct CRuntimeClass;

class CView_RapportoMisure : public CViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_RapportoMisure";
    static constexpr int kFormId = 274;
    static constexpr const char* kFormTable = "IDD_FORM_RAPPORTOMISURE";
    static constexpr int kHeaderId = 1450;
    static constexpr int kValuesId = 1449;
    static constexpr int kDefaultRowsAPage = 50;

    explicit CView_RapportoMisure(IProfile* profile, QWidget* parent = nullptr);
    ~CView_RapportoMisure() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- CViewBase -------------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) override {}
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) override {}
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* /*test*/) override {
        return nullptr;
    }
    void CreateGeneralSettings() override {}
    void LayoutChildren() override { LayoutControls(); }
    void Recompute(int what) override;
    void PrintBody(CDC& dc, const CRect& body) override;
    // The window's settings dialog with the bar toggle off; a refresh when it changed them.
    void OnSettings() override;
    void ReopenWindow() override;
    void ApplySettingsToTest(int /*code*/, SProve& /*record*/) override {}

    // --- Own operations --------------------------------------------------------------------------
    // The report of the selected tab's test (none on "Test compare").
    void Refresh();
    // The tab strip, then the header list and the grid under it down to 3 pixels above the
    // bottom (the grid over the header's last line).
    void LayoutControls();
    // The save dialog, then the export; a failed write is shown with its reason.
    void OnDataExport();
    // The export to the path (".txt": tab-separated text, else a worksheet); a failed write is
    // shown. True when the file was written.
    bool ExportTo(const std::string& path);
    void OnAddReportObjects();

    // --- IDocumentView ---------------------------------------------------------------------------
    [[nodiscard]] ViewFamily GetViewFamily() const override { return ViewFamily::Other; }

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    bool OnPreparePrinting(PrintInfo* info) override;
    void OnPrint(CDC* dc, PrintInfo* info) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CXListCtrl_RapportoMisure_Header* GetHeaderList() const { return m_header; }
    [[nodiscard]] CXListCtrlChanRepValues* GetValuesGrid() const { return m_values; }
    [[nodiscard]] ISalvaDatiRapportoMisure* GetSettings() const { return m_settings; }
    [[nodiscard]] int GetRowsAPage() const { return m_rowsAPage; }
    [[nodiscard]] int GetColumnsAPage() const { return m_columnsAPage; }
    [[nodiscard]] int GetFontHeight() const { return m_fontHeight; }
    [[nodiscard]] int GetPageCount() const { return m_pageCount; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void ReadSettings();
    void ReadPageSettings();
    void AskToBeClosed();

    CXListCtrl_RapportoMisure_Header* m_header = nullptr; // children of the view
    CXListCtrlChanRepValues* m_values = nullptr;
    ISalvaDatiRapportoMisure* m_settings = nullptr;
    int m_rowsAPage = kDefaultRowsAPage;
    int m_columnsAPage = 0;
    int m_fontHeight = 0;
    int m_printPage = 1;
    bool m_initialised = false;
};
