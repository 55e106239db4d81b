#pragma once
// The lap-times view (window kind 6): for one loaded test, or for all of them on the "Test
// compare" tab, each enabled lap with its time as a bar, its gap to the previous lap, the split
// times the logger recorded in it with the best ones marked, the lap-time statistics, the
// theoretical best lap and the split differences from the best lap. The table exports to a
// worksheet or a text file and prints page by page in the page frame.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "data/CTLX.h"
#include "platform/ColorRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CXListCtrl;
class ISalvaDatiSplitFisici;
struct CRuntimeClass;

class CView_SplitFisici : public CViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_SplitFisici";
    static constexpr int kTabsId = 1509;
    static constexpr int kListId = 1451;
    static constexpr int kTabsHeight = 21;
    static constexpr int kListTop = 22;
    static constexpr int kSlotColumns = 6;
    static constexpr int kFirstSlotColumn = 4;
    static constexpr int kHistoBarWidth = 150;
    static constexpr int kHistoTextWidth = 70;
    static constexpr int kLapTimeWidth = 60;
    static constexpr int kCellPadding = 12;

    // The view's copies of its settings, read at every resize and on ViewHint::SettingsApplied.
    struct SSettings {
        int rowsAPage = 50;
        int columnsAPage = 13;
        int fontHeight = 32;
        int logic = 0;
        bool bestLapBold = true;
        bool bestSplitBold = true;
        COLORREF bestLapColor = RGB(255, 0, 0);
        COLORREF bestSplitColor = RGB(0, 0, 255);
        COLORREF bestDoneColor = RGB(255, 255, 0);
        COLORREF statColor = RGB(0, 80, 0);
        COLORREF istoBackgroundColor = RGB(207, 207, 207);
        COLORREF istoForegroundPositiveColor = RGB(200, 0, 0);
        COLORREF istoForegroundNegativeColor = RGB(0, 200, 0);
        COLORREF istoStatColor = RGB(207, 207, 207);
    };

    // The lap-time bars' scale (ms) and the difference bars' half range (s).
    struct SHistogramScale {
        std::uint32_t top = 0;
        std::uint32_t bottom = 0;
        float differenceRange = 0.0F;
    };

    // profile: the application's (not owned).
    explicit CView_SplitFisici(IProfile* profile, QWidget* parent = nullptr);
    // Frees every loaded test's recorded-split tables.
    ~CView_SplitFisici() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The table -----------------------------------------------------------------------------
    void RefreshTestTabs();
    void RefreshAll();
    // The largest recorded-split slot count over the tests shown (all on the compare tab).
    [[nodiscard]] int GetMaxSplitCount();
    void FillTable(int slotCount);
    // Row 0 clicked on a "histo" cell: the column's cells become bars, or texts again.
    void OnListClick(int item, int subItem);
    void OnDataExport();
    void OnSettings() override;
    void ReadSettings();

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
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    bool OnPreparePrinting(PrintInfo* info) override;
    void OnPrint(CDC* dc, PrintInfo* info) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CXListCtrl* GetList() const { return m_list; }
    [[nodiscard]] const SSettings& GetSettings() const { return m_settings; }
    [[nodiscard]] const SHistogramScale& GetHistogramScale() const { return m_scale; }
    [[nodiscard]] int GetSlotCount() const { return m_slotCount; }
    [[nodiscard]] int GetPageCount() const { return m_pageCount; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool event(QEvent* event) override;

private:
    // One test as the table reads it: its enabled laps in lap order, its best lap and the lap
    // of its recorded best lap, its recorded-split results (valid until they are computed again).
    struct STestLaps {
        CTLX* test = nullptr;
        std::vector<int> laps;
        int bestLap = 0;       // the row marked best
        int recordedBest = -1; // the last enabled lap equal to the recorded best lap; -1 none
        std::int16_t bestNumber = 0;
        std::int16_t bestRun = 0;
        CTLX::SSplitResults splits;
    };

    [[nodiscard]] STestLaps LapsOf(CTLX& test) const;
    [[nodiscard]] std::vector<CTLX*> ShownTests() const;
    void CreateColumns(int slotCount);
    void FitLapTimeColumn();
    void FillLapRows(int slotCount);
    int FillTestLapRows(int row, const STestLaps& laps);
    void FillLapStatistics(int row, const STestLaps& laps);
    void FillDifferenceRows(int row, const STestLaps& laps);
    void ComputeHistogramScales();
    void FillLapTimeBars(int firstRow, const STestLaps& laps);
    int FillSplitCells(int firstRow, const STestLaps& laps, bool withStatistics);
    void FillSplitStatistics(int firstRow, const STestLaps& laps);
    void FillTheoreticalSplits(int row, int slotCount, const STestLaps& laps);
    void FillDifferenceCells(int firstRow, const STestLaps& laps);
    int SetHistogramBars(int firstRow, int column, const STestLaps& laps, bool checked);
    int InsertRow(int row, const std::string& text, bool title);
    void SetText(int row, int column, const std::string& text, COLORREF textColour,
                 bool bold = false);
    [[nodiscard]] std::string Text(const char* defaultText, const char* table, const char* key);

    CXListCtrl* m_list = nullptr; // a child of the view
    ISalvaDatiSplitFisici* m_pSettings = nullptr;
    SSettings m_settings;
    SHistogramScale m_scale;
    int m_slotCount = 0;
    int m_printPage = 1;
    std::string m_histoText;
};
