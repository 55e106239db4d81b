// The colour bands and the order of a layout window's channels, and the test channels, each in
// the main frame's dialog.

#include "app/CAnalyzerDoc.h"

#include "channels/CDBSensori.h"
#include "channels/CRSSensori.h"
#include "data/CTLX.h"
#include "data/CTLXMisuraList.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"

// Gathers what a channel dialog needs from the profile, the current layout or the loaded tests,
// then runs it with the bar toggle blocked. Each command first checks what it cannot do without
// and returns before any dialog opens if that is missing. Only the test channels dialog hands back
// a result that is acted on here, as a hint to the views. Apart from the dialogs, one query looks
// a sensor code up in the sensors database.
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
    // Taken afresh from the profile, so the window comes from the layout current now; with no
    // layout the null window is turned away by RunChannelsOrderDialog.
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

void CAnalyzerDoc::EditTestChannels(IMisura* measure, IFinestra* window, CTLXMisura* channel) {
    if (m_tests.empty()) {
        return;
    }
    // The first test that knows the measure's name supplies the channel; index 0 counts as found.
    // With no match the channel stays null and the dialog still opens.
    if (measure != nullptr && channel == nullptr) {
        for (const auto& test : m_tests) {
            const int n = test->FindChannelByName(measure->GetName());
            if (n >= 0 && test->GetChannelList() != nullptr) {
                channel = test->GetChannelList()->GetAt(n);
                break;
            }
        }
    }
    const bool applied = RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
        return dialogs.RunTestChannels(*this, measure, window, channel);
    });
    if (applied) {
        // The dialog has sent its own hints; the views only redraw the channels' attributes.
        UpdateAllViews(nullptr, ViewHint::ChannelAttributesChanged);
    }
}

bool CAnalyzerDoc::IsSensorCodeInDatabase(std::int32_t sensorCode) const {
    const CDBSensori* database = m_app.GetSensorsDatabase();
    const CRSSensori* sensors =
        database != nullptr && database->IsOpen() ? database->GetSensori() : nullptr;
    return sensors != nullptr && sensors->GetMap().contains(sensorCode);
}
