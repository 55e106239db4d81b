#pragma once
// The G-G view (window kind 18): for every segment it shows, a G-G calculation from the GPS,
// the inertial or both acceleration pairs chosen on the test's G-G page, drawn by the G-G
// window. A view of the view base without a "Test compare" tab: each tab shows one test.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CVehicleView.h"

#include <memory>
#include <vector>

class CCalcoliGG;
class CDlg_SetGG_Gen;
class CDlg_SetGG_TLX;
class CTLXTratto;
class CWnd_GG;
class ISalvaDatiGG;
struct CRuntimeClass;

class CView_GG : public CVehicleView {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_GG";
    static constexpr const char* kSettingsKey = "GG";
    static constexpr int kWindowId = 1010;

    // The view's record of a loaded test: its G-G page.
    struct CProve : SProve {
        std::unique_ptr<CDlg_SetGG_TLX> page;
        ~CProve() override;
    };

    // profile: the application's (not owned).
    explicit CView_GG(IProfile* profile, QWidget* parent = nullptr);
    ~CView_GG() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // The calculation filled from the test's page (flags, the scales of the channels the test
    // has) and computed over the segment.
    void PrepareRecord(CCalcoliGG& calculation, CDlg_SetGG_TLX& page, CTLXTratto& segment);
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
    [[nodiscard]] CWnd_GG* GetWindow() const { return m_ggWindow; }
    [[nodiscard]] CDlg_SetGG_TLX* GetTestPage(const CTLX* test) const;
    [[nodiscard]] CDlg_SetGG_Gen* GetGeneralPage() const { return m_general.get(); }
    [[nodiscard]] const std::vector<std::unique_ptr<CCalcoliGG>>& GetCalculations() const {
        return m_calculations;
    }
    [[nodiscard]] int GetRecomputeCount() const { return m_recomputes; }

protected:
    [[nodiscard]] CVehiclePlotWindow* PlotWindow() const override;
    int OnCreate(CCreateContext* context) override;

private:
    void RefreshSettingsObjects() override;

    ISalvaDatiGG* m_settings = nullptr;
    std::vector<std::unique_ptr<CCalcoliGG>> m_calculations;
    std::unique_ptr<CDlg_SetGG_Gen> m_general;
    CWnd_GG* m_ggWindow = nullptr; // a child of the view
    int m_recomputes = 0;
};
