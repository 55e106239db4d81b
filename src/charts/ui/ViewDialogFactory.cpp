/*
 * Sends each dialog request from a view to a registered function. ViewDialogFactory() picks the
 * factory: the one g_current points to while a scope has installed it, otherwise a single static
 * one. Each Run method tests its slot before the call, because calling an empty std::function
 * throws, and answers nullopt, which a caller can tell apart from a dialog's own result such as
 * IDCANCEL. Nothing here locks, so g_current relies on use from one thread.
 */
#include "charts/ui/ViewDialogFactory.h"

namespace charts {

namespace {

// Built on the first call, so it is ready however early in start-up a registration comes.
CViewDialogFactory& ProgramFactory() {
    static CViewDialogFactory factory;
    return factory;
}

// Null while no scope is active; otherwise it points into a living ScopedViewDialogFactory, which
// owns the factory.
CViewDialogFactory* g_current = nullptr;

} // namespace

// The caller sees null both for an empty slot and for a maker that returns null.
std::unique_ptr<ITestPagesHost> CViewDialogFactory::MakeTestPagesHost() const {
    return m_hostMaker ? m_hostMaker() : nullptr;
}

std::optional<int> CViewDialogFactory::RunSettingsDialog(const SSettingsDialogRun& run) const {
    if (!m_settingsDialog) {
        return std::nullopt;
    }
    return m_settingsDialog(run);
}

std::optional<int> CViewDialogFactory::RunTimeDistDialog(ISettingsDocument& document,
                                                         CSalvaDatiMisTimeDist& settings) const {
    if (!m_timeDistDialog) {
        return std::nullopt;
    }
    return m_timeDistDialog(document, settings);
}

std::optional<int> CViewDialogFactory::RunXYDialog(ISettingsDocument& document,
                                                   CSalvaDatiMisXY& settings,
                                                   std::vector<IMisura*>& measures) const {
    if (!m_xyDialog) {
        return std::nullopt;
    }
    // The dialog works on the caller's own list and may change it, unlike RunDashboardDialog,
    // which hands over a copy.
    return m_xyDialog(document, settings, measures);
}

std::optional<int> CViewDialogFactory::RunFrequencyDialog(ISettingsDocument& document,
                                                          CSalvaDatiMisFrequenza& settings) const {
    if (!m_frequencyDialog) {
        return std::nullopt;
    }
    return m_frequencyDialog(document, settings);
}

std::optional<int> CViewDialogFactory::RunHistogramDialog(ISettingsDocument& document,
                                                          CSalvaDatiMisIstogramma& settings) const {
    if (!m_histogramDialog) {
        return std::nullopt;
    }
    return m_histogramDialog(document, settings);
}

std::optional<int> CViewDialogFactory::RunLapTimesDialog(ISettingsDocument& document,
                                                         ISalvaDatiSplitFisici& settings) const {
    if (!m_lapTimesDialog) {
        return std::nullopt;
    }
    return m_lapTimesDialog(document, settings);
}

std::optional<int> CViewDialogFactory::RunSplitTimesDialog(ISettingsDocument& document,
                                                           ISalvaDatiSplitMappa& settings) const {
    if (!m_splitTimesDialog) {
        return std::nullopt;
    }
    return m_splitTimesDialog(document, settings);
}

std::optional<int> CViewDialogFactory::RunDashboardDialog(ISettingsDocument& document,
                                                          ISalvaDatiCruscotto& settings,
                                                          std::vector<IMisura*> measures) const {
    if (!m_dashboardDialog) {
        return std::nullopt;
    }
    return m_dashboardDialog(document, settings, std::move(measures));
}

CViewDialogFactory& ViewDialogFactory() {
    return g_current != nullptr ? *g_current : ProgramFactory();
}

ScopedViewDialogFactory::ScopedViewDialogFactory()
    : ScopedViewDialogFactory(CViewDialogFactory()) {}

ScopedViewDialogFactory::ScopedViewDialogFactory(CViewDialogFactory factory)
    : m_factory(std::move(factory)), m_previous(g_current) {
    // Points at the member, since the parameter dies when the constructor returns.
    g_current = &m_factory;
}

// Scopes must end in reverse order. With A then B, ending B restores A and ending A restores null;
// ending A first would let B restore a pointer to a dead factory.
ScopedViewDialogFactory::~ScopedViewDialogFactory() {
    g_current = m_previous;
}

} // namespace charts
