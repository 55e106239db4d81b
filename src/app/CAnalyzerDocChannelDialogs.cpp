// The colour bands and the order of a layout window's channels, each in the main frame's dialog.

#include "app/CAnalyzerDoc.h"

#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

void CAnalyzerDoc::EditChannelColors(IFinestra* window) {
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    if (settings == nullptr || m_profile == nullptr) {
        return;
    }
    std::vector<IMisura*> measures;
    m_profile->GetWindowMeasures(window, measures, false);
    RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
        dialogs.RunColourChannelDialog(window, settings, measures);
    });
}

void CAnalyzerDoc::OnChannelsOrder() {
    if (m_tests.empty() || m_profile == nullptr) {
        return;
    }
    m_layout = m_profile->GetCurrentLayout();
    RunChannelsOrderDialog(m_layout != nullptr ? m_layout->GetCurrentWindow() : nullptr);
}

void CAnalyzerDoc::RunChannelsOrderDialog(IFinestra* window) {
    if (window == nullptr) {
        return;
    }
    RunWithBarToggleBlocked(
        [window](IDocumentDialogs& dialogs) { dialogs.RunChannelsOrderDialog(window); });
}
