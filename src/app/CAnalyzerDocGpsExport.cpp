// The document's GPS track exports (KML for Google Earth, GPX) and the 3D scene's runs-aligned
// option. The choice of the test, the save dialog and the messages run through the host.

#include "app/CAnalyzerDoc.h"

#include "app/IDocumentDialogs.h"
#include "app/IDocumentHost.h"
#include "data/CTLX.h"
#include "gps/GpxFileWriter.h"
#include "platform/UserMessage.h"
#include "platform/lang/LanguageLibrary.h"
#include "view3d/CGLAnalysisDataMng.h"

namespace {

// The description and extension together form the file type entry of the save dialog. The
// extension is also appended to the test's path to make the suggested file name.
struct SExportKind {
    const char* description;
    const char* extension;
    const char* title;
};

constexpr SExportKind kKml{"Google Earth kml File", "kml", "Save kml file"};
constexpr SExportKind kGpx{"gpx File", "gpx", "Save gpx file"};

// Only the first "%s" is replaced, and a text without one comes back unchanged. With the path
// /runs/a.kml, "The file '%s' could not be written." becomes "The file '/runs/a.kml' could not be
// written."
std::string WithExportPath(std::string text, const std::string& path) {
    // The path goes in place of the marker, never into a format.
    if (const std::size_t marker = text.find("%s"); marker != std::string::npos) {
        text.replace(marker, 2, path);
    }
    return text;
}

std::int64_t StartSecondsOf(const CTLX& test) {
    const CTLX::STestDateTime t = test.GetTestTime();
    return gps::LocalTimeToSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace

bool CAnalyzerDoc::HasTestWithGpsData() const {
    for (const auto& test : m_tests) {
        if (HasGpsSamples(test->GetSlotNumber())) {
            return true;
        }
    }
    return false;
}

void CAnalyzerDoc::OnExportKml() {
    ExportGpsTrack(false);
}

void CAnalyzerDoc::OnExportGpx() {
    ExportGpsTrack(true);
}

// Both menu handlers end up here, and gpx picks the format. No test chosen or a cancelled dialog
// ends the command silently, while a test without GPS samples or a failed write gives a warning.
void CAnalyzerDoc::ExportGpsTrack(bool gpx) {
    CTLX* test = ChooseCommandTest(
        lang::Text("Select test to convert", "APP_MESSAGES", "ID_MSGAPP_SELECTTESTTOCONVERT"));
    if (test == nullptr) {
        return;
    }
    if (!HasGpsSamples(test->GetSlotNumber())) {
        (void)m_host.ShowMessage(
            {"MSG_TABLE", "IDD_NO_GPS_DATA", "GPS data not found in selected run",
             platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
        return;
    }
    const SExportKind& kind = gpx ? kGpx : kKml;
    // This is the suggestion the dialog starts from. The lambda captures the variable by
    // reference, so the same string then goes to the exporter and into the failure message.
    std::string path = test->GetFolderPathAndTestName() + "." + kind.extension;
    const std::string folder = test->GetFolderPath();
    const ProfileFileTypes types{{kind.description, kind.extension}};
    const std::string title = kind.title;
    if (!RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
            return dialogs.ShowExportFileDialog(path, folder, types, title);
        })) {
        return;
    }
    // Only the GPX export is given the test's start time, as seconds made from its local date and
    // time.
    const SGpsResult result =
        gpx ? m_scene3D->ExportTestToGpx(path, test->GetSlotNumber(), StartSecondsOf(*test), true)
            : m_scene3D->ExportTestToKml(path, test->GetSlotNumber());
    if (result.Succeeded()) {
        return;
    }
    std::string text = WithExportPath(
        lang::Text("The file '%s' could not be written.", "APP_MESSAGES", "MSG_EXPORT_FAILED"),
        path);
    text += " ";
    text += result.Text();
    (void)m_host.ShowMessage(
        {"", "", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
}

void CAnalyzerDoc::OnRunsAligned() {
    if (m_scene3D) {
        // The stored value is a number and the setter gets its inverse: 0 turns the option on, any
        // other value turns it off.
        m_scene3D->SetRunsAligned(m_scene3D->GetRunsAligned() == 0);
    }
}
