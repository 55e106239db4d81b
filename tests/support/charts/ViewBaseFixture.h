#pragma once
// A small analysis view on the view base, in an offscreen MDI child of a recording main frame,
// over the document harness: the view records what the base asks of it.

#include "charts/ui/CViewBase.h"
#include "charts/ui/IViewMainFrame.h"
#include "support/app/DocumentHarness.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The main frame's side: every call as a line ("EnableBarToggle 0", ...).
class RecordingMainFrame : public QMainWindow, public charts::IViewMainFrame {
public:
    RecordingMainFrame();
    void EnableBarToggle(bool enable) override;
    [[nodiscard]] bool IsBarToggleEnabled() const override { return barToggle; }
    void SetViewToolbar(charts::ViewToolbar set, bool active) override;
    void ShowManagementBar(bool show) override;
    [[nodiscard]] bool IsManagementBarVisible() const override { return managementBar; }
    // Recorded as "WasManagementBarVisible"; answers managementBarWasVisible.
    [[nodiscard]] bool WasManagementBarVisible() const override;
    [[nodiscard]] bool GetCommandTooltip(unsigned id, std::string& text) const override;

    [[nodiscard]] QMdiArea* Mdi() const { return m_mdi; }

    mutable std::vector<std::string> calls;
    bool barToggle = true;
    bool managementBar = true;
    bool managementBarWasVisible = true;

private:
    QMdiArea* m_mdi;
};

// An MDI child that knows its layout window, as the program's analysis frames do.
class TestFrame : public QMdiSubWindow, public IAnalysisFrame {
public:
    explicit TestFrame(IFinestra* window) : m_window(window) {}
    void Close() override { close(); }
    void Activate() override;
    void Restore() override { showNormal(); }
    [[nodiscard]] bool IsActive() const override;
    [[nodiscard]] bool IsTrackMapFrame() const override { return false; }
    [[nodiscard]] IFinestra* GetLayoutWindow() const override { return m_window; }

private:
    IFinestra* m_window;
};

// The concrete view: records the base's calls as lines in a shared log ("<name> Recompute 37",
// "<name> activate", "<name> deactivate", "<name> Reopen").
class CTestView : public CViewBase {
public:
    struct SRecord : SProve {
        CTLX* test = nullptr;
    };

    CTestView(std::string name, std::vector<std::string>& log, bool offersCompare, int printEnabled,
              IProfile* profile);

    using CViewBase::OnUpdate;

    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override { Log("CreateGeneralSettings"); }
    void LayoutChildren() override;
    void Recompute(int what) override { Log("Recompute " + std::to_string(what)); }
    // The test views update their tabs with their controls, as the concrete views do.
    void RefreshControls() override { UpdateTestTabs(); }
    void ReopenWindow() override { Log("Reopen"); }
    void ApplySettingsToTest(int code, SProve& record) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void PrintBody(CDC& dc, const CRect& body) override;

    void SetLayoutWindow(IFinestra* window) { m_window = window; }

protected:
    int OnCreate(CCreateContext* context) override;

public:
    void Log(const std::string& line) { m_log.push_back(m_name + " " + line); }

    bool refuseRecords = false;
    // Non-zero: the Settings button shows this bitmap.
    unsigned bitmapId = 0;
    // Set on every printed page: the body, the device's resolution, printable size and offset.
    CRect printedBody;
    int printDpi = 0;
    CSize printArea;
    CPoint printOffset;
    std::vector<CTLX*> pagesAddedFor;
    std::vector<std::string> applied;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// The document harness with a recording main frame; views open in frames of its MDI area.
class ViewBaseHarness {
public:
    ViewBaseHarness();
    ~ViewBaseHarness();

    // A view in a new shown frame for a new layout window of the type, initial update done.
    CTestView& OpenView(const std::string& name, bool offersCompare = true, int printEnabled = 1,
                        int layoutWindowType = 4);
    [[nodiscard]] TestFrame* FrameOf(const CTestView& view) const;
    // Loads a test of the synthetic session and tells the views (hint 15).
    CTLX* LoadTest(const std::string& name);

    DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    std::vector<std::string> log;

private:
    int m_files = 0;
};

// Counts the paint events a widget receives, so a test sees whether a repaint happened at once,
// only once the events ran, or not at all.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) : QObject(watched) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == parent()) {
            ++paints;
        }
        return false;
    }
    int paints = 0;
};

// The tab texts as shown, without the padding of the close glyph.
[[nodiscard]] std::vector<std::string> TabTexts(const CViewBase& view);

} // namespace testsupport
