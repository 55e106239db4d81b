#pragma once
// The base of every analysis view that shows the loaded tests: the tests tab strip (with a
// "Test compare" tab while several tests are loaded), the Settings button at its right end and
// the road to the tabbed settings dialog, a record per loaded test that the concrete view makes,
// and the printed page (header, framed body, footer) through the document's print helper. The
// concrete view supplies its contents through the virtual operations below.
//
// Thread: the user-interface thread.

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/IDocumentView.h"
#include "charts/ui/CViewButtonStrip.h"
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CView.h"
#include "settings/ui/ISettingsPageOwner.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDialogBasePreferences;
class CTLX;
class CTLXTrattoList;
class CXTabCtrl;
class IFinestra;
class ILayout;
class IMisura;
class IProfile;
class ITestPagesHost;
class QPushButton;
class XButton_RQB;

class CViewBase : public CView, public IDocumentView, public ISettingsPageOwner {
    Q_OBJECT
public:
    static constexpr int kTabControlId = 1001;
    static constexpr int kSettingsButtonId = 1002;
    static constexpr int kTextBufferSize = 256;
    static constexpr int kButtonFontHeight = 14;
    static constexpr int kBitmapButtonWidth = 21;
    static constexpr int kInitialButtonWidth = 100;
    static constexpr int kTextButtonPadding = 5;
    static constexpr int kTabHeightAt96Dpi = 21;
    static constexpr int kTabHeightOtherDpi = 24;
    static constexpr int kLinesPerPrintedPage = 76;
    static constexpr int kReopenDelayMs = 80;
    // The hint a view holds before the document sent any.
    static constexpr ViewHint kHintAfterConstruction = ViewHint::SettingsApplied;
    // Recompute's what: everything, and the tab selection changed (the number of the hint no
    // document sends).
    static constexpr int kRecomputeAll = -1;
    static constexpr int kRecomputeTabChanged = static_cast<int>(ViewHint::Unused37);
    // The light grey bar of a separator.
    static constexpr COLORREF kSeparatorGrey = 0xC8C8C8;

    // The record a concrete view keeps per loaded test (its own CProve derives from it).
    struct SProve {
        virtual ~SProve() = default;
        // The test's index in the document's test array when the record was made.
        int m_testIndex = 0;
    };

    // offersCompare: the "Test compare" tab while several tests are loaded; printEnabled: the
    // Print and Print Preview commands are enabled exactly when set. profile: the
    // application's (not owned; may be null in a view without one).
    CViewBase(bool offersCompare, bool printEnabled, IProfile* profile, QWidget* parent = nullptr);
    // Closes the open previews (they count in the document), deletes the records.
    ~CViewBase() override;

    // The profile of the document a creation context carries; none without one.
    [[nodiscard]] static IProfile* ProfileOf(const CCreateContext* context);

    // --- Virtual operations, in slot order -------------------------------------------------------
    // The test path less its last four characters, ".", the key; empty for a path shorter than
    // four characters (no settings file). Returns result.
    virtual const std::string& MakeSettingsPath(std::string& result, std::string_view key,
                                                std::string_view testPath);
    // Adds the view's per-test pages to each host (one per loaded test, in test order).
    virtual void AddTestPages(const std::vector<ITestPagesHost*>& hosts) = 0;
    // Appends the view's general pages (owned by the view).
    virtual void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) = 0;
    // The view's record of a loaded test, none when the view keeps none.
    [[nodiscard]] virtual std::unique_ptr<SProve> CreateTestRecord(CTLX* test) = 0;
    virtual void CreateGeneralSettings() = 0;
    // Places the tab strip, the view's own controls and the Settings button.
    virtual void LayoutChildren() = 0;
    // Rebuilds the view's contents; what is kRecomputeAll for everything.
    virtual void Recompute(int what) = 0;
    virtual void RefreshControls() {}
    // Unloads the test of the selected tab when it shows one test; nothing on the compare tab
    // or without tests. The parameters are the close message's, ignored. Answers 0.
    virtual LRESULT CloseSelectedTest(WPARAM wParam, LPARAM lParam);
    // The view's body on a printed page (device context mapped in 0.1 mm, y up).
    virtual void PrintBody(CDC& dc, const CRect& body);
    // The settings road: hosts, pages, the tabbed dialog with the bar toggle off, reopen.
    virtual void OnSettings();
    // Closes the view's window and opens the same window kind again.
    virtual void ReopenWindow() = 0;
    // One setting applied to one test's record; code is the caller's.
    virtual void ApplySettingsToTest(int code, SProve& record) = 0;

    // --- Tests shown ---------------------------------------------------------------------------
    // On a tab of one test: true for that test and, with a measure, when the test has a channel
    // of the measure's name. On the compare tab: true for every test. Otherwise false, and
    // *showsNothing (when given) is set.
    [[nodiscard]] bool IsTestShown(const CTLX* test, const IMisura* measure,
                                   bool* showsNothing) const override;
    // Takes the measure at position of the list and advances position; true when the measure
    // is shown in the view's layout window and IsTestShown holds for the test and it. False
    // past the end (measure none).
    [[nodiscard]] bool NextShownMeasure(const CTLX* test, const std::vector<IMisura*>& measures,
                                        std::size_t& position, IMisura*& measure,
                                        bool* showsNothing) const;

    // --- Settings pages' owner -----------------------------------------------------------------
    void SetReopenAfterSettings(bool reopen) override { m_reopen = reopen; }
    // ApplySettingsToTest with the code for every record.
    void ApplySettingsToAllTests(int code) override;
    // The pages see the document through its settings interface (none when it has none).
    [[nodiscard]] ISettingsDocument* GetDocument() const override;
    // The view sees the document through its own interface (none before creation).
    [[nodiscard]] IAnalysisViewDocument* GetViewDocument() const;

    // --- Segment spans (milliseconds of the visible window) --------------------------------------
    // Over the test's shown-segment list: the number of segments and the largest visible span,
    // (window end - window start) x duration, truncated; a window ending before its start spans
    // 0. segments is the test's list (may be none).
    void GetMaxSegmentSpan(const CTLX& test, int& count, std::uint32_t& largestMs,
                           CTLXTrattoList*& segments) const;
    // The document's shown segments, and the largest span among those whose test has a record.
    void GetMaxSelectedSegmentSpan(int& count, std::uint32_t& largestMs) const;

    // The gap between groups of strip buttons: rect in device pixels, filled with colour, and a
    // light grey bar inside it (in 0.1 mm: 2 in from the left, 4 from the right, 8 beyond the
    // top and bottom).
    void DrawSeparator(CDC& dc, const CRect& rect, COLORREF colour);

    // --- Tabs, records, layout --------------------------------------------------------------------
    void UpdateTestTabs();
    void OnTabSelChange();
    void SyncTestRecords();
    // The tab-strip height from the display, then LayoutChildren.
    void Relayout();

    // Creation with a bitmap Settings button (21 pixels wide), then the strip's buttons;
    // negative when the bitmap cannot be loaded (no button then).
    int CreateWithBitmapButton(CCreateContext* context, unsigned bitmapId);

    // --- The button strip ----------------------------------------------------------------------
    // The view's strip (table kept by the view, static); each button's id becomes a command of
    // the view that runs OnStripButton. From the concrete view's constructor.
    void SetStrip(std::span<const charts::SStripButtonRow> rows,
                  const charts::SStripLayout& layout);
    // A strip button clicked: an arrangement button runs OnArrangementButton; nothing else.
    virtual void OnStripButton(int id);
    // The arrangement button chosen: the strip's exclusive group follows it.
    virtual void OnArrangementButton(int id);
    // The tab row: the tab strip up to the button strip, the buttons with their gaps (the last
    // gap is the Settings button's), then the Settings button.
    void LayoutStrip();
    // OnArrangementButton with the button of the stored arrangement (0 tiled, 1 overlapped,
    // 2 mixed); nothing for another value.
    void RunStoredArrangement(int storedArrangement);
    // The strip button of the id, none for another id.
    [[nodiscard]] XButton_RQB* GetButton(int id) const { return m_strip.GetButton(id); }
    [[nodiscard]] const CToolTipCtrl& GetToolTip() const { return m_strip.GetToolTip(); }

    // --- Windows and dialogs -------------------------------------------------------------------
    // The reopening of a window kind: its command closes the view's window, and with one window
    // per kind the main frame's timer of the kind opens it again after kReopenDelayMs.
    void ReopenWindowOfKind(unsigned command, WindowKind kind);
    // Runs dialog (a modal settings dialog) with the main frame's bar toggle off around it.
    void RunWithBarToggleOff(const std::function<void()>& dialog);
    // The wheel of the views that zoom with it (time/distance and the vehicle views): with the
    // document's zoom mode on, the framework's handling; otherwise a positive delta zooms in,
    // zero or negative out. Answers whether the wheel was handled.
    bool ZoomByWheel(UINT flags, short delta, CPoint point);

    // --- Framework and document --------------------------------------------------------------
    void OnInitialUpdate() override;
    // The update handler: invalidates, stores the hint; a test loaded or unloaded syncs the
    // records and refreshes the controls. hintObject is the document's payload (const HintPayload*) or none.
    void OnUpdate(CView* sender, LPARAM hint, const void* hintObject) override;
    // The document's hint, handed to the update handler above.
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC* dc) override;
    void OnPrepareDC(CDC* dc, PrintInfo* info = nullptr) override;
    bool OnPreparePrinting(PrintInfo* info) override;
    void OnPrint(CDC* dc, PrintInfo* info) override;
    void OnBeginPrintPreview(PrintInfo* info) override;
    void OnEndPrintPreview(PrintInfo* info) override;
    [[nodiscard]] IAnalysisFrame* GetAnalysisFrame() const override;

    // --- What the concrete views and tests read ------------------------------------------------
    [[nodiscard]] CXTabCtrl* GetTabControl() const { return m_tabs; }
    [[nodiscard]] QPushButton* GetSettingsButton() const { return m_settingsButton.button; }
    [[nodiscard]] int GetSettingsButtonWidth() const { return m_settingsButton.width; }
    [[nodiscard]] int GetTabHeight() const { return m_tabHeight; }
    [[nodiscard]] int GetCurrentTab() const { return m_currentTab; }
    [[nodiscard]] int GetCompareTabCount() const { return m_compareTabCount; }
    [[nodiscard]] int GetCurrentHint() const { return static_cast<int>(m_currentHint); }
    [[nodiscard]] bool GetReopenAfterSettings() const { return m_reopen; }
    [[nodiscard]] const std::string& GetCompareTabText() const { return m_compareTabText; }
    [[nodiscard]] const std::string& GetSettingsButtonText() const { return m_settingsButton.text; }
    // The record of the test, none when it has none.
    [[nodiscard]] SProve* GetTestRecord(const CTLX* test) const;
    [[nodiscard]] std::size_t GetRecordCount() const { return m_records.size(); }
    // The test the selected tab shows alone, none on the compare tab or without tests.
    [[nodiscard]] CTLX* GetSelectedTabTest() const;

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The tab-strip height the display asks for: 21 at exactly 96 dots per inch, else 24.
    [[nodiscard]] static int TabHeightForDisplay();

    std::array<char, kTextBufferSize> m_textBuffer{};
    bool m_printEnabled;
    int m_currentTab = -1;
    bool m_offersCompare;
    std::string m_compareTabText;
    IProfile* m_profile;
    ILayout* m_layout;
    // The frame's layout window, filled by the concrete views that use it.
    IFinestra* m_window = nullptr;
    std::unordered_map<const CTLX*, std::unique_ptr<SProve>> m_records;
    IAnalysisViewDocument* m_pDoc = nullptr;
    std::uint8_t m_charSet;
    COLORREF m_backColour;
    int m_tabHeight;
    int m_pageCount = 0;
    int m_linesPerPage = kLinesPerPrintedPage;
    ViewHint m_currentHint = kHintAfterConstruction;
    CXTabCtrl* m_tabs = nullptr; // a child of the view
    int m_compareTabCount = 0;
    bool m_reopen = false;
    struct SSettingsButton {
        QPushButton* button = nullptr; // a child of the view, none before creation
        bool bitmapButton = false;
        CRect rect;
        CRect gapRect;
        QImage bitmap;
        int width = kInitialButtonWidth;
        std::string text;
    } m_settingsButton;
    CFont m_buttonFont;
    charts::CViewButtonStrip m_strip{*this};

private:
    QImage m_probe;

    // A 1-pixel image of the view's resolution that contexts measure on.
    [[nodiscard]] QImage& ProbeImage();
    // The Settings button as a child sending command 1002 to the view when clicked.
    [[nodiscard]] bool CreateSettingsButton();
    void AddViewCommands();
    // The settings road's dialog with the bar toggle off around it; false when none is
    // registered.
    bool RunSettingsDialog(std::vector<CDialogBasePreferences*>& pages,
                           std::vector<ITestPagesHost*>& hosts);
    // The frame's layout window made the current layout's current window.
    void MakeFrameWindowCurrent();
};
