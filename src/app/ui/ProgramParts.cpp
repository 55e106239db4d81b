#include "app/ui/ProgramParts.h"

#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "charts/ui/CView_Frequency.h"
#include "charts/ui/CView_MisIstogramma.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/ViewDialogFactory.h"
#include "panels/ManagementViewClass.h"
#include "panels/TestLapsViewClass.h"
#include "platform/ui/CCreateContext.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "settings/ui/CDlg_SetCruscotto.h"
#include "settings/ui/CDlg_SetMisFrequenza.h"
#include "settings/ui/CDlg_SetMisIstogramma.h"
#include "settings/ui/CDlg_SetMisXY.h"
#include "settings/ui/CDlg_SetSplitFisici.h"
#include "settings/ui/CDlg_SetRapportoMisure.h"
#include "settings/ui/CDlg_SetSplitMappa.h"
#include "settings/ui/CDlg_SetTD.h"
#include "settings/ui/SuspensionDialogHooks.h"
#include "testdb/ui/BrowserViewClass.h"
#include "trackmap/splits/ui/CView_SplitFisici.h"
#include "trackmap/ui/CView_Mappa.h"
#include "vehicle/dialogs/CDlg_DamperForces.h"
#include "vehicle/dialogs/CDlg_LinkRatioSettings.h"
#include "vehicle/ui/CViewCarburazione.h"
#include "vehicle/ui/CView_GG.h"
#include "vehicle/ui/CView_Motore.h"
#include "vehicle/ui/CView_SospensioniAuto.h"
#include "vehicle/ui/CView_SospensioniMoto.h"
#include "vehicle/ui/CView_Filmato.h"
#include "vehicle/ui/CView_LapReplay.h"
#include "trackmap/reports/ui/CView_RapportoMisure.h"
#include "trackmap/reports/ui/CView_TrackReport.h"
#include "trackmap/splits/ui/CView_SplitMappa.h"
#include "vehicle/ui/CView_AssettoAuto.h"
#include "vehicle/ui/CView_Cruscotto.h"
#include "view3d/ui/CView_GPS.h"
// Test dialogs.
#include "channels/CUnitPreferences.h"
#include "dialogs/ui/CDlg_TLXInfo.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsManagerStartup.h"
#include "gps/manager/ui/CDlgGPSManagerSplitLapsTrack.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WidgetHandle.h"
#include "testdb/ui/CView_DB.h"
// Suspension dialogs.
#include "base/TypedNumber.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// The page's coefficients (high positive slope and constant, low positive, high negative, low
// negative) are the dialog's in the order of its Coefficient.
std::optional<settings::SDamperForcesTexts>
RunDamperForces(QWidget* owner, const settings::SDamperForcesTexts& texts) {
    CDlg_DamperForces dialog(texts.colours[0], texts.colours[1], texts.colours[2], texts.colours[3],
                             owner);
    (void)base::ReadTypedFloat(texts.positiveTransition, dialog.m_positiveTransition);
    (void)base::ReadTypedFloat(texts.negativeTransition, dialog.m_negativeTransition);
    for (std::size_t i = 0; i < texts.coefficients.size(); ++i) {
        dialog.Text(static_cast<CDlg_DamperForces::Coefficient>(i)) = texts.coefficients[i];
    }
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    settings::SDamperForcesTexts answer = texts;
    for (std::size_t i = 0; i < answer.coefficients.size(); ++i) {
        answer.coefficients[i] = dialog.Text(static_cast<CDlg_DamperForces::Coefficient>(i));
    }
    return answer;
}

std::optional<settings::SLinkRatioTexts> RunLinkRatio(QWidget* owner,
                                                      const settings::SLinkRatioTexts& texts) {
    CDlg_LinkRatioSettings dialog(owner);
    dialog.m_title = texts.title;
    dialog.m_firstHeading = texts.firstHeading;
    dialog.m_secondHeading = texts.secondHeading;
    dialog.m_first = texts.first;
    dialog.m_second = texts.second;
    dialog.m_xMinimum = texts.extremes[0];
    dialog.m_xMaximum = texts.extremes[1];
    dialog.m_yMaximum = texts.extremes[2];
    dialog.m_yMinimum = texts.extremes[3];
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    settings::SLinkRatioTexts answer = texts;
    answer.first = dialog.m_first;
    answer.second = dialog.m_second;
    answer.extremes = {dialog.m_xMinimum, dialog.m_xMaximum, dialog.m_yMaximum, dialog.m_yMinimum};
    return answer;
}

} // namespace

namespace app {

void RegisterSuspensionDialogs() {
    (void)settings::SetDamperForcesDialog(RunDamperForces);
    (void)settings::SetLinkRatioDialog(RunLinkRatio);
}

void RegisterViewClasses() {
    // The panels and analysis views register here as they come.
    testdb::RegisterBrowserViewClass();
    platform::RegisterRuntimeClass(CView_MisTimeDist::RuntimeClass());
    // The X-Y view.
    platform::RegisterRuntimeClass(CView_MisXY::RuntimeClass());
    // The Management bar's panel.
    panels::RegisterManagementViewClass();
    // The frequency view.
    platform::RegisterRuntimeClass(CView_Frequency::RuntimeClass());
    // The histogram view.
    platform::RegisterRuntimeClass(CView_MisIstogramma::RuntimeClass());
    // The Test laps bar's panel.
    panels::RegisterTestLapsViewClass();
    // The lap-times view.
    platform::RegisterRuntimeClass(CView_SplitFisici::RuntimeClass());
    // The track map, in its own floating frame.
    platform::RegisterRuntimeClass(CView_Mappa::RuntimeClass());
    // The split times on the map's segments.
    platform::RegisterRuntimeClass(CView_SplitMappa::RuntimeClass());
    // The engine analysis.
    platform::RegisterRuntimeClass(CView_Motore::RuntimeClass());
    // The G-G diagram.
    platform::RegisterRuntimeClass(CView_GG::RuntimeClass());
    // The suspension analysis of a car and of a bike (window kind 15 by vehicle type).
    platform::RegisterRuntimeClass(CView_SospensioniAuto::RuntimeClass());
    platform::RegisterRuntimeClass(CView_SospensioniMoto::RuntimeClass());
    // The lap replay on the track map.
    platform::RegisterRuntimeClass(CView_LapReplay::RuntimeClass());
    // The track report: the laps on the map with their flags.
    platform::RegisterRuntimeClass(CView_TrackReport::RuntimeClass());
    // The onboard movie beside the cursor.
    platform::RegisterRuntimeClass(CView_Filmato::RuntimeClass());
    // The carburation analysis.
    platform::RegisterRuntimeClass(CViewCarburazione::RuntimeClass());
    // The dashboard.
    platform::RegisterRuntimeClass(CView_Cruscotto::RuntimeClass());
    // The car setup.
    platform::RegisterRuntimeClass(CView_AssettoAuto::RuntimeClass());
    // The channels report: the chosen statistics of each channel per lap.
    platform::RegisterRuntimeClass(CView_RapportoMisure::RuntimeClass());
    // Window kind 16, the 3D window.
    platform::RegisterRuntimeClass(CView_GPS::RuntimeClass());
}

void RegisterViewDialogs() {
    charts::CViewDialogFactory& factory = charts::ViewDialogFactory();
    factory.SetTestPagesHostMaker([] { return std::make_unique<CDlg_Set__SetTLX>(); });
    factory.SetSettingsDialogRunner([](const charts::SSettingsDialogRun& run) {
        if (run.document == nullptr) {
            return IDCANCEL;
        }
        // The hosts come from the maker above; the dialog sends ViewHint::SettingsApplied itself,
        // with no sender.
        std::vector<CDlg_Set__SetTLX*> hosts;
        for (ITestPagesHost* host : run.hosts) {
            hosts.push_back(dynamic_cast<CDlg_Set__SetTLX*>(host));
        }
        CDlg_Set dialog(*run.document, run.generalPages, hosts, run.parent);
        return dialog.DoModal();
    });

    // The channel plot views' own settings dialogs, each run modally with no parent.
    factory.SetTimeDistDialogRunner(
        [](ISettingsDocument& document, CSalvaDatiMisTimeDist& settings) {
            CDlg_SetTD dialog(document, settings);
            return dialog.DoModal();
        });
    factory.SetFrequencyDialogRunner(
        [](ISettingsDocument& document, CSalvaDatiMisFrequenza& settings) {
            CDlg_SetMisFrequenza dialog(document, settings);
            return dialog.DoModal();
        });
    factory.SetHistogramDialogRunner(
        [](ISettingsDocument& document, CSalvaDatiMisIstogramma& settings) {
            CDlg_SetMisIstogramma dialog(document, settings);
            return dialog.DoModal();
        });
    // The timing views' dialogs, each run modally with no parent.
    factory.SetLapTimesDialogRunner(
        [](ISettingsDocument& document, ISalvaDatiSplitFisici& settings) {
            CDlg_SetSplitFisici dialog(document, settings, nullptr);
            return dialog.DoModal();
        });
    factory.SetSplitTimesDialogRunner(
        [](ISettingsDocument& document, ISalvaDatiSplitMappa& settings) {
            CDlg_SetSplitMappa dialog(document, settings, nullptr);
            return dialog.DoModal();
        });
    // The dashboard's dialog, modal with no parent.
    factory.SetDashboardDialogRunner([](ISettingsDocument& document, ISalvaDatiCruscotto& settings,
                                        std::vector<IMisura*> measures) {
        CDlg_SetCruscotto dialog(document, settings, std::move(measures), nullptr);
        return dialog.DoModal();
    });
    factory.SetChannelReportDialogRunner(
        [](ISettingsDocument& document, ISalvaDatiRapportoMisure& settings) {
            CDlg_SetRapportoMisure dialog(document, settings, nullptr);
            (void)dialog.DoModal();
            return dialog.GetChanged() != 0;
        });
    factory.SetXYDialogRunner([](ISettingsDocument& document, CSalvaDatiMisXY& settings,
                                 std::vector<IMisura*>& measures) {
        CDlg_SetMisXY dialog(document, settings, measures);
        return dialog.DoModal();
    });
    RegisterTestsBrowserDialogs();
}

void RegisterTestsBrowserDialogs() {
    // "Advanced info": the test information over the browser's own document, the workspace.
    CView_DB::SetTestInfoDialogRunner([](ITestsBrowserDocument& document, CTLX& test,
                                         QWidget* owner) {
        const auto* workspace = dynamic_cast<const CAnalyzerDoc*>(&document);
        const CUnitPreferences* preferences =
            workspace != nullptr ? workspace->GetApp().GetUnitPreferences() : nullptr;
        CDlg_TLXInfo dialog(test, preferences != nullptr ? preferences->m_lengthUnit : "m", owner);
        (void)document.RunDialogWithBarToggleBlocked([&dialog] { return dialog.DoModal(); });
    });
    // "Manage Lap-Split": the GPS re-split of the test, IDOK when its laps were computed again.
    CView_DB::SetLapSplitDialogRunner(
        [](ITestsBrowserDocument& document, CTLX& test, QWidget* owner) {
            CDlgGPSManagerSplitLapsTrack dialog(document, test, owner);
            return document.RunDialogWithBarToggleBlocked([&dialog] { return dialog.DoModal(); });
        });
}

void RegisterGpsManagerDocument() {
    SetGPSManagerDocFactory(MakeGpsManagerDocFactory());
}

void AddStartAndExitParticipants(CAnalyzerApp& application) {
    // The GPS track manager reads the program's folder, INI file and units, tells its messages
    // through the UI services and opens tests with the application's channel-filter setting; its
    // document is made for the tests browser view's window. At exit its splitter is freed, its
    // settings saved and its globals destroyed.
    application.AddStartParticipant([](CAnalyzerApp& app) {
        SGpsManagerContext context;
        context.programFolder = platform::ProgramFolder();
        context.iniFileName = app.GetIniPath();
        context.unitPreferences = &app.GetUnitPreferences();
        context.showMessage = [](const platform::UserMessage& message) {
            (void)platform::ShowUserMessage(nullptr, message);
        };
        context.applyChannelFilters = [&app] { return app.GetChannelFiltersSetting() != 0; };
        context.beginWaitCursor = [] { platform::UiServices().BeginWaitCursor(); };
        context.endWaitCursor = [] { platform::UiServices().EndWaitCursor(); };
        SetGPSManagerContext(std::move(context));
        StartGpsManager(platform::HandleOf(app.GetTestsBrowser()));
    });
    application.AddExitParticipant([](CAnalyzerApp& /*app*/) { StopGpsManager(); });
}

} // namespace app
