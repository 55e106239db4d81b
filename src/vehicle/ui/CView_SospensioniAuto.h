#pragma once
// The suspension analysis window of a car (window kind 15): one calculator per wheel and shown
// segment, handed to up to four suspension windows placed by the vehicle's displacement and
// the overimposing mode, with the per-wheel pages (advanced mode) or one basic page per test
// and a "Graphic" / "Histogram" tab strip (basic mode). The view owns its pages, calculators and
// windows; the bike view derives from it with two wheels.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "platform/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCalcoliSospensioni;
class CDlg_SetSospensioni_Gen_Basic;
class CDlg_SetSospensioni_GenHistogram;
class CDlg_SetSospensioni_GenMethod;
class CDlg_SetSospensioni_GenVeicolo;
class CDlg_SetSospensioni_TLXChannel;
class CDlg_SetSospensioni_TLXChannel_Basic;
class CTLXTratto;
class CWnd_Sospensioni;
class ISalvaDatiSospensioni;
struct CRuntimeClass;

class CView_SospensioniAuto : public CViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_SospensioniAuto";
    static constexpr int kFirstWindowId = 1010;
    static constexpr int kCarModeTabsId = 1014;

    // One loaded test's pages: the wheels' advanced pages in wheel order, or one basic page.
    struct CProve : SProve {
        std::array<std::unique_ptr<CDlg_SetSospensioni_TLXChannel>, 4> pages;
        std::unique_ptr<CDlg_SetSospensioni_TLXChannel_Basic> basic;
        ~CProve() override;
    };

    // The largest histogram class and the spectrum's level range over the calculators.
    struct SCommonScales {
        float histogramMaximum = 0.0F;
        float spectrumMinimum = 100.0F;
        float spectrumMaximum = -100.0F;
    };

    // Where the windows sit in an area, and the display flags of each.
    struct SPlacement {
        std::array<CRect, 4> rects{};
        struct SFlags {
            bool set = false; // left as they are otherwise
            bool axisLabels = true;
            bool readoutBox = true;
            bool namesInTitle = true;
        };
        std::array<SFlags, 4> flags{};
    };
    struct SPlacementInput {
        CRect area;
        int mode = 3;         // overimposing
        int displacement = 0; // 0 forward, 1 backward, 2 rightward, 3 leftward
        bool commonLayout = true;
        bool separatedLines = false;
        bool allMethods = false;
        bool advanced = true;
        int lowerBand = 0; // axis strip
        int upperBand = 0; // read-out box
    };
    [[nodiscard]] static SPlacement PlaceCarWindows(const SPlacementInput& in);
    [[nodiscard]] static SPlacement PlaceBikeWindows(const SPlacementInput& in);

    explicit CView_SospensioniAuto(IProfile* profile, QWidget* parent = nullptr);
    ~CView_SospensioniAuto() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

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

    // --- Own operations --------------------------------------------------------------------------
    // Fills and computes the calculator from an advanced page; false when the page's channel is
    // not in the segment's test (the calculator stays uncomputed).
    bool ConfigureFromChannelPage(CCalcoliSospensioni& c,
                                  const CDlg_SetSospensioni_TLXChannel& page, CTLXTratto& segment,
                                  SCommonScales& scales, int wheel, std::uint32_t longestMs);
    bool ConfigureFromBasicPage(CCalcoliSospensioni& c,
                                const CDlg_SetSospensioni_TLXChannel_Basic& page,
                                CTLXTratto& segment, SCommonScales& scales, int wheel,
                                std::uint32_t longestMs);
    void RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure);
    void OnSelchangeModeTab();

    // --- Framework and document --------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CWnd_Sospensioni* GetWindow(int i) const;
    [[nodiscard]] int GetWindowCount() const { return m_wheels; }
    [[nodiscard]] const CCalcoliSospensioni* GetCalculators() const { return m_calculators.get(); }
    [[nodiscard]] int GetCalculatorCount() const { return m_calculatorCount; }
    [[nodiscard]] bool IsAdvanced() const { return m_advanced; }
    [[nodiscard]] CXTabCtrl* GetModeTabs() const { return m_modeTabs; }
    [[nodiscard]] CDlg_SetSospensioni_GenMethod* GetMethodPage() const { return m_method.get(); }
    [[nodiscard]] ISalvaDatiSospensioni* GetSuspensionSettings() const { return m_settings; }
    // The overimposing mode the windows got, and each window's calculator count.
    [[nodiscard]] int GetOverimposing() const { return m_overimposing; }

protected:
    // wheels: 4 (car) or 2 (bike).
    CView_SospensioniAuto(IProfile* profile, int wheels, QWidget* parent);
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool event(QEvent* event) override;

    [[nodiscard]] bool IsBike() const { return m_wheels == 2; }
    [[nodiscard]] int ModeTabsId() const { return kFirstWindowId + m_wheels; }
    void ReadSettingsObject();
    [[nodiscard]] int OverimposingMode() const;
    [[nodiscard]] int Displacement() const;
    // The wheel codes of the calculator groups, in group order.
    [[nodiscard]] std::vector<int> GroupWheels(int mode) const;
    void HandOut(int n, const SCommonScales& scales, CTLX* test);
    void GiveEmptyData();
    [[nodiscard]] bool BasicMode() const;
    void ConfigureSegment(CProve& record, CTLXTratto& segment, int i, int n,
                          const std::vector<int>& wheels, SCommonScales& scales,
                          std::uint32_t longestMs);
    [[nodiscard]] SPlacementInput PlacementInput(const CRect& area) const;

    int m_wheels;
    std::array<CWnd_Sospensioni*, 4> m_windows{}; // children of the view
    std::unique_ptr<CCalcoliSospensioni[]> m_calculators;
    int m_calculatorCount = 0;
    ISalvaDatiSospensioni* m_settings = nullptr;
    std::unique_ptr<CDlg_SetSospensioni_GenHistogram> m_histogram;
    std::unique_ptr<CDlg_SetSospensioni_GenMethod> m_method;
    std::unique_ptr<CDlg_SetSospensioni_GenVeicolo> m_vehicle;
    std::unique_ptr<CDlg_SetSospensioni_Gen_Basic> m_basic;
    bool m_advanced = true;
    bool m_commonLayout = true;
    bool m_separatedLines = false;
    int m_currentModeTab = -1;
    int m_overimposing = 3;
    CXTabCtrl* m_modeTabs = nullptr; // a child of the view
};
