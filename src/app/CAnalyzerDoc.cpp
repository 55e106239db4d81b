#include "app/CAnalyzerDoc.h"

#include "charts/CVEKUtilityStampa.h"
#include "app/DocumentGpsData.h"
#include "app/OwnedObjectLog.h"
#include "app/core/TestDate.h"
#include "app/help/CDocumentationCommands.h"
#include "data/CTLX.h"
#include "data/PlotState.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "view3d/CGLAnalysisDataMng.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"

#include <filesystem>
#include <system_error>

namespace {

template <typename T> void DestroyOwned(std::unique_ptr<T>& object, const char* event) {
    if (object) {
        object.reset();
        app::LogOwnedObject(event);
    }
}

} // namespace

CAnalyzerDoc::CAnalyzerDoc(IAnalyzerApp& app, IDocumentHost& host, IDocumentDialogs& dialogs)
    : m_app(app), m_host(host), m_dialogs(dialogs) {
    m_printHelper = std::make_unique<CVEKUtilityStampa>(m_app.GetPrintSettingsByte());
    app::LogOwnedObject("+CVEKUtilityStampa");
    m_mapManager =
        std::make_unique<CVEKGestioneMappa>(m_app.GetUnitPreferences(), m_app.GetProfile(), 0);
    m_mapManager->SetMessageSink(
        [this](const platform::UserMessage& message) { (void)m_host.ShowMessage(message); });
    app::LogOwnedObject("+CVEKGestioneMappa");

    m_profile = m_app.GetProfile();
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (m_layout != nullptr) {
        GetPlotState().SnapMode = m_layout->GetSnapMode();
        GetPlotState().PlotBase = data::PlotBaseOf(m_layout->GetPlotBase());
    }
    FetchTexts();
    CreateOwnedObjects();
    if (IDocumentationUi* ui = m_host.GetDocumentationUi(); ui != nullptr) {
        m_documentation = std::make_unique<CDocumentationCommands>(*ui);
    }
    for (const WindowKind kind :
         {WindowKind::MeasuresGraph, WindowKind::XYPlot, WindowKind::Histogram,
          WindowKind::ChannelsReport, WindowKind::Suspension}) {
        GetWindowKindSlot(kind).severalWindows = 1;
    }
}

void CAnalyzerDoc::FetchTexts() {
    m_textTime = lang::Text("time", "MSG_TABLE", "MSG_TIME");
    m_textDist = lang::Text("dist", "MSG_TABLE", "MSG_DIST");
    m_textTimeBase = lang::Text("time base", "MSG_TABLE", "MSG_TIMEBASE");
    m_textDistanceBase = lang::Text("distance base", "MSG_TABLE", "MSG_DISTBASE");
    m_textLap = lang::Text("lap", "MSG_TABLE", "MSG_LAP");
    m_textReference = lang::Text("reference", "IDDFORM_TIMECOMPARE", "MSG_REF");
    m_textGap = lang::Text("gap", "IDDFORM_TIMECOMPARE", "MSG_DIFF");
}

void CAnalyzerDoc::CreateOwnedObjects() {
    m_gpsData = std::make_unique<CDocumentGpsData>();
    app::LogOwnedObject("+CDocumentGpsData");
    m_glGuiContext = std::make_unique<CGLGUIContext_Analysis>(m_profile);
    app::LogOwnedObject("+CGLGUIContext_Analysis");
    m_glDisplayContext = std::make_unique<CGLDisplayContext>();
    app::LogOwnedObject("+CGLDisplayContext");
    m_scene3D = std::make_unique<CGLAnalysisDataMng>(this, m_glGuiContext.get(),
                                                     m_glDisplayContext.get(), m_profile);
    app::LogOwnedObject("+CGLAnalysisDataMng");
}

CAnalyzerDoc::~CAnalyzerDoc() {
    // A running documentation check is cancelled and its worker ended first.
    m_documentation.reset();
    EndDrag();
    ClearDeltaCurves();
    // DeleteContents has normally emptied the list; the shown segments must not outlive tests.
    while (!m_tests.empty()) {
        (void)RemoveLoadedTest(m_tests.front().get());
    }
    DestroyOwnedObjects();
}

void CAnalyzerDoc::DestroyOwnedObjects() {
    // The scene refers to the contexts and the GPS data: it goes first, then the others in the
    // reverse of their making.
    DestroyOwned(m_scene3D, "-CGLAnalysisDataMng");
    DestroyOwned(m_glDisplayContext, "-CGLDisplayContext");
    DestroyOwned(m_glGuiContext, "-CGLGUIContext_Analysis");
    DestroyOwned(m_gpsData, "-CDocumentGpsData");
    DestroyOwned(m_mapManager, "-CVEKGestioneMappa");
    DestroyOwned(m_printHelper, "-CVEKUtilityStampa");
}

bool CAnalyzerDoc::LoadBarState() {
    m_host.LoadSizingBarsState(kBarStateName);
    if (!m_host.CheckBarState(kBarStateName)) {
        return false;
    }
    m_host.LoadBarState(kBarStateName);
    return true;
}

bool CAnalyzerDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) {
        return false;
    }
    m_host.SetDocument(this);
    (void)LoadBarState();
    return true;
}

bool CAnalyzerDoc::OnOpenDocument(const std::string& path) {
    SetPathName(path);
    m_host.SetDocument(this);
    std::error_code error;
    if (!path.empty() && std::filesystem::is_regular_file(path, error)) {
        // The document opens either way; a test that does not load has shown its error.
        (void)LoadTest(path, Notify::No);
    }
    if (LoadBarState()) {
        m_host.RememberManagementBarVisibility();
    }
    m_host.ResetPanelsForDocument(this);
    return true;
}

bool CAnalyzerDoc::OnSaveDocument(const std::string& path) {
    return CDocument::OnSaveDocument(path);
}

void CAnalyzerDoc::OnCloseDocument() {
    m_host.SaveSizingBarsState(kBarStateName);
    m_host.SaveBarState(kBarStateName);
    for (IDocumentView* view : GetViews()) {
        if (!HasView(view)) {
            continue; // closed with a frame before it
        }
        if (IAnalysisFrame* frame = view->GetAnalysisFrame();
            frame != nullptr && frame->IsTrackMapFrame()) {
            frame->Restore();
            frame->Close();
        } else if (view->GetPanel() != DocumentPanel::None) {
            m_host.TakeBackPanelView(view);
            RemoveView(view);
        }
    }
    DeleteContents();
    m_host.SetDocument(nullptr);
    CDocument::OnCloseDocument();
}

void CAnalyzerDoc::DeleteContents() {
    UnloadTrackMap();
    m_mapManager->ClearMap();
    while (!m_tests.empty()) {
        CTLX* first = m_tests.front().get();
        if (!UnloadTest(first)) {
            // The user kept a test whose save failed, but the document empties now: it leaves
            // unsaved rather than looping on the same question.
            first->SetModified(0);
            (void)UnloadTest(first); // unmodified now: nothing to save, so it unloads
        }
    }
}

void CAnalyzerDoc::EndDrag() {
    m_dragStartPoint.reset();
    m_dragRect.reset();
    m_dragSegment = nullptr;
    m_dragAllSegments = 0;
}

void CAnalyzerDoc::FormatTestDate(std::string& text, std::time_t dateTime) {
    text = app::FormatTestDate(dateTime, __LANGUAGE_ID_Get());
}

void CAnalyzerDoc::ParseTestDate(std::time_t& dateTime, std::string_view text) {
    dateTime = app::ParseTestDate(text, __LANGUAGE_ID_Get());
}
