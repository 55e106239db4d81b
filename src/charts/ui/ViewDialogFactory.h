#pragma once
// The settings dialogs the analysis views open, made by the libraries that build them and
// registered at start-up, so that the views need not know them. Every slot is empty until it is
// registered; an empty slot answers "no dialog" and the caller goes on without one.
//
// Registration (once, at start-up, before any view opens):
//     charts::ViewDialogFactory().SetTestPagesHostMaker([] { return std::make_unique<Host>(); });
//     charts::ViewDialogFactory().SetSettingsDialogRunner(
//         [](const charts::SSettingsDialogRun& run) { return RunTabbedDialog(run); });
// Tests install a factory of their own for a scope with charts::ScopedViewDialogFactory.
//
// Thread: the user-interface thread.

#include "settings/ui/ITestPagesHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ISettingsDocument;
class CDialogBasePreferences;
class CSalvaDatiMisFrequenza;
class CSalvaDatiMisIstogramma;
class CSalvaDatiMisTimeDist;
class CSalvaDatiMisXY;
class IMisura;
class ISalvaDatiCruscotto;
class ISalvaDatiSplitFisici;
class ISalvaDatiSplitMappa;
class ISettingsPageOwner;
class QWidget;

namespace charts {

// One run of the tabbed settings dialog of an analysis view.
struct SSettingsDialogRun {
    ISettingsDocument* document = nullptr; // not owned; never null when the view runs the dialog
    // The view's general pages (owned by the view), in tab order.
    std::vector<CDialogBasePreferences*> generalPages;
    // One host per loaded test, in the document's test order, the view's pages already added.
    // Owned by the view, which deletes them after the run: a dialog that puts a host's window
    // into its own takes it out again (parent none) before it returns.
    std::vector<ITestPagesHost*> hosts;
    // The view whose settings the pages edit (reopen flag, apply to all tests, the document).
    ISettingsPageOwner* view = nullptr;
    // The window the dialog is modal over (the view); may be null.
    QWidget* parent = nullptr;
    // Tells every view of the document that settings were applied (ViewHint::SettingsApplied with
    // the view as sender); the dialog calls it on Apply.
    std::function<void()> announceApplied;
};

class CViewDialogFactory {
public:
    using TestPagesHostMaker = std::function<std::unique_ptr<ITestPagesHost>()>;
    // The dialog's result (IDOK, IDCANCEL).
    using SettingsDialogRunner = std::function<int(const SSettingsDialogRun& run)>;
    using TimeDistDialogRunner =
        std::function<int(ISettingsDocument& document, CSalvaDatiMisTimeDist& settings)>;
    using XYDialogRunner = std::function<int(ISettingsDocument& document, CSalvaDatiMisXY& settings,
                                             std::vector<IMisura*>& measures)>;
    using FrequencyDialogRunner =
        std::function<int(ISettingsDocument& document, CSalvaDatiMisFrequenza& settings)>;
    using HistogramDialogRunner =
        std::function<int(ISettingsDocument& document, CSalvaDatiMisIstogramma& settings)>;
    // The timing views' settings dialogs (lap times, split times), run modally with no parent.
    using LapTimesDialogRunner =
        std::function<int(ISettingsDocument& document, ISalvaDatiSplitFisici& settings)>;
    using SplitTimesDialogRunner =
        std::function<int(ISettingsDocument& document, ISalvaDatiSplitMappa& settings)>;
    // "Dashboard setup" over the dashboard's settings and the measures it offers, modal with no
    // parent.
    using DashboardDialogRunner =
        std::function<int(ISettingsDocument& document, ISalvaDatiCruscotto& settings,
                          std::vector<IMisura*> measures)>;

    // --- Registration (an empty function clears the slot) --------------------------------------
    void SetTestPagesHostMaker(TestPagesHostMaker maker) { m_hostMaker = std::move(maker); }
    void SetSettingsDialogRunner(SettingsDialogRunner runner) {
        m_settingsDialog = std::move(runner);
    }
    void SetTimeDistDialogRunner(TimeDistDialogRunner runner) {
        m_timeDistDialog = std::move(runner);
    }
    void SetXYDialogRunner(XYDialogRunner runner) { m_xyDialog = std::move(runner); }
    void SetFrequencyDialogRunner(FrequencyDialogRunner runner) {
        m_frequencyDialog = std::move(runner);
    }
    void SetHistogramDialogRunner(HistogramDialogRunner runner) {
        m_histogramDialog = std::move(runner);
    }
    void SetLapTimesDialogRunner(LapTimesDialogRunner runner) {
        m_lapTimesDialog = std::move(runner);
    }
    void SetSplitTimesDialogRunner(SplitTimesDialogRunner runner) {
        m_splitTimesDialog = std::move(runner);
    }
    void SetDashboardDialogRunner(DashboardDialogRunner runner) {
        m_dashboardDialog = std::move(runner);
    }

    // --- Use ---------------------------------------------------------------------------------
    // Whether the time/distance settings dialog is registered (its commands are disabled until).
    [[nodiscard]] bool HasTimeDistDialog() const { return static_cast<bool>(m_timeDistDialog); }
    // Whether the X-Y settings dialog is registered.
    [[nodiscard]] bool HasXYDialog() const { return static_cast<bool>(m_xyDialog); }
    // A new per-test page host with no parent window (owned by the caller); none while no host
    // is registered.
    [[nodiscard]] std::unique_ptr<ITestPagesHost> MakeTestPagesHost() const;
    // The tabbed settings dialog run modally: its result, none while no dialog is registered.
    [[nodiscard]] std::optional<int> RunSettingsDialog(const SSettingsDialogRun& run) const;
    // The settings dialogs of the four channel plot views (the time/distance window, the X-Y
    // window with its measures, the frequency window, the histogram window), run modally with no
    // parent: the result, none while the dialog is not registered.
    [[nodiscard]] std::optional<int> RunTimeDistDialog(ISettingsDocument& document,
                                                       CSalvaDatiMisTimeDist& settings) const;
    [[nodiscard]] std::optional<int> RunXYDialog(ISettingsDocument& document,
                                                 CSalvaDatiMisXY& settings,
                                                 std::vector<IMisura*>& measures) const;
    [[nodiscard]] std::optional<int> RunFrequencyDialog(ISettingsDocument& document,
                                                        CSalvaDatiMisFrequenza& settings) const;
    [[nodiscard]] std::optional<int> RunHistogramDialog(ISettingsDocument& document,
                                                        CSalvaDatiMisIstogramma& settings) const;
    // The timing views' dialogs: the result, none while the dialog is not registered.
    [[nodiscard]] std::optional<int> RunLapTimesDialog(ISettingsDocument& document,
                                                       ISalvaDatiSplitFisici& settings) const;
    [[nodiscard]] std::optional<int> RunSplitTimesDialog(ISettingsDocument& document,
                                                         ISalvaDatiSplitMappa& settings) const;
    [[nodiscard]] std::optional<int> RunDashboardDialog(ISettingsDocument& document,
                                                        ISalvaDatiCruscotto& settings,
                                                        std::vector<IMisura*> measures) const;

private:
    TestPagesHostMaker m_hostMaker;
    SettingsDialogRunner m_settingsDialog;
    TimeDistDialogRunner m_timeDistDialog;
    XYDialogRunner m_xyDialog;
    FrequencyDialogRunner m_frequencyDialog;
    HistogramDialogRunner m_histogramDialog;
    LapTimesDialogRunner m_lapTimesDialog;
    SplitTimesDialogRunner m_splitTimesDialog;
    DashboardDialogRunner m_dashboardDialog;
};

// The factory in use: the program's, filled at start-up, or the one a test installed.
[[nodiscard]] CViewDialogFactory& ViewDialogFactory();

// Installs a factory for its life (a fresh, empty one unless given), then gives back the one
// that was in use before.
class ScopedViewDialogFactory {
public:
    ScopedViewDialogFactory();
    explicit ScopedViewDialogFactory(CViewDialogFactory factory);
    ~ScopedViewDialogFactory();
    ScopedViewDialogFactory(const ScopedViewDialogFactory&) = delete;
    ScopedViewDialogFactory& operator=(const ScopedViewDialogFactory&) = delete;

    [[nodiscard]] CViewDialogFactory& Get() { return m_factory; }

private:
    CViewDialogFactory m_factory;
    CViewDialogFactory* m_previous;
};

} // namespace charts
