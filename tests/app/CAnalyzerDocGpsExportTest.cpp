// The document's KML and GPX export commands over a generated kart session with its GPS cache:
// enabled only with GPS data, the test's choice, the refusal of a test without GPS data, the
// save dialog's proposal, Cancel, a file that GDAL reads, a failed write with the path, and the
// "Runs aligned" option with its check mark.

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "data/CTLX.h"
#include "platform/Process.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"
#include "support/app/GpsTestFiles.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DocGpsExport : public ::testing::Test {
protected:
    // The harness owns the document, and the fixture only borrows the pointer; it is not to be
    // used after DestroyDocument in TearDown.
    void SetUp() override { doc = &h.MakeDocument(); }
    void TearDown() override { h.DestroyDocument(); }

    // Writes a session file, loads it and returns the test that the document lists last, or null
    // when the document has no test at all. Callers check for null before they go on.
    CTLX* Load(const std::string& name, bool withGps) {
        const std::string path = testsupport::WriteGpsSessionTest(h, name);
        // The GPS side file has to lie next to the test before LoadTest runs, as the commands are
        // enabled from what the load finds.
        if (withGps) {
            testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
        }
        EXPECT_EQ(doc->LoadTest(path, Notify::Yes), 1);
        return doc->GetTestCount() > 0 ? doc->GetTest(doc->GetTestCount() - 1) : nullptr;
    }
    // A command without a state counts as disabled, so the caller needs no check of its own.
    bool Enabled(unsigned id) {
        const std::optional<SCommandState> state = doc->GetDocumentCommandState(id);
        return state && state->enabled;
    }
    // Compares the beginning only, so a caller can look for any ExportFile call without knowing
    // its path and title.
    bool Logged(const std::string& prefix) const {
        return std::any_of(h.host.calls.begin(), h.host.calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
};

TEST_F(DocGpsExport, EnabledOnlyWithGpsDataAndRefusesATestWithout) {
    EXPECT_FALSE(Enabled(cmd::kExportKml));
    EXPECT_FALSE(Enabled(cmd::kExportGpx));
    CTLX* plain = Load("Plain.tlx", false);
    ASSERT_NE(plain, nullptr);
    // A loaded test alone is not enough; it needs GPS data.
    EXPECT_FALSE(Enabled(cmd::kExportKml));
    CTLX* run = Load("Run3.tlx", true);
    ASSERT_NE(run, nullptr);
    // One test with GPS data among the two enables the commands, which is why the choice can still
    // fall on the one without.
    EXPECT_TRUE(Enabled(cmd::kExportKml));
    EXPECT_TRUE(Enabled(cmd::kExportGpx));

    for (const unsigned id : {cmd::kExportKml, cmd::kExportGpx}) {
        SCOPED_TRACE(id);
        h.host.calls.clear();
        h.host.messages.clear();
        // The user picks the plain run, so the refusal can come only after the choice: one
        // message, and no save dialog.
        h.host.chosenTest = plain;
        ASSERT_TRUE(doc->RunDocumentCommand(id));
        EXPECT_TRUE(Logged("ChooseTest Select test to convert (toggle blocked)"));
        ASSERT_EQ(h.host.messages.size(), 1U);
        EXPECT_EQ(h.host.messages[0].key, "MSG_TABLE");
        EXPECT_EQ(h.host.messages[0].table, "IDD_NO_GPS_DATA");
        EXPECT_EQ(h.host.messages[0].text, "GPS data not found in selected run");
        EXPECT_FALSE(Logged("ExportFile"));

        h.host.calls.clear();
        h.host.chosenTest = nullptr;
        ASSERT_TRUE(doc->RunDocumentCommand(id));
        EXPECT_FALSE(Logged("ExportFile")) << "a cancelled choice ends the command";
    }
}

TEST_F(DocGpsExport, ProposesTheTestsNameAndWritesWhatGdalReads) {
    CTLX* run = Load("Run3.tlx", true);
    ASSERT_NE(run, nullptr);
    // The folder path already ends with its separator, so the name is joined to it directly, for
    // example to give "Kart session.kml" inside the folder.
    const std::string folder = run->GetFolderPath();
    struct SCase {
        unsigned id;
        const char* extension;
        const char* description;
        const char* title;
        const char* geometry;
    };
    const SCase cases[] = {
        {cmd::kExportKml, "kml", "Google Earth kml File", "Save kml file", "LINESTRING"},
        {cmd::kExportGpx, "gpx", "gpx File", "Save gpx file", "OGRFeature(track_points)"},
    };
    // The path is empty where the GDAL tool is not installed; the test then checks only that the
    // file was written.
    const std::string ogrinfo = platform::FindExecutable("ogrinfo");
    const testsupport::TempDir out;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.extension);
        // The test's own name (the session's header) in its folder.
        ASSERT_EQ(run->GetTestName(), "Kart session");
        const std::string proposed = folder + "Kart session." + c.extension;
        // Cancel writes nothing.
        h.host.calls.clear();
        // An empty answer plays Cancel in the save dialog.
        h.host.exportFileAnswer.reset();
        ASSERT_TRUE(doc->RunDocumentCommand(c.id));
        EXPECT_FALSE(Logged("ChooseTest")) << "one loaded test needs no choice";
        EXPECT_TRUE(
            Logged("ExportFile " + proposed + " " + folder + " " + c.title + " (toggle blocked)"))
            << ::testing::PrintToString(h.host.calls);
        EXPECT_FALSE(std::filesystem::exists(proposed)) << "Cancel writes nothing";
        EXPECT_EQ(h.host.exportFileTypes, (ProfileFileTypes{{c.description, c.extension}}));
        EXPECT_FALSE(std::filesystem::exists(proposed));

        const std::string path = out.File(std::string("track.") + c.extension);
        // The answer differs from the proposed path, so the file must be written where the dialog
        // says and not where the proposal pointed.
        h.host.exportFileAnswer = path;
        ASSERT_TRUE(doc->RunDocumentCommand(c.id));
        EXPECT_TRUE(h.host.messages.empty());
        ASSERT_TRUE(std::filesystem::exists(path));
        if (!ogrinfo.empty()) {
            // Opens the file read-only and lists the features of all its layers, so the output can
            // be searched for the geometry.
            const platform::ProcessResult info =
                platform::RunProcess({ogrinfo, "-ro", "-al", path}, 20000, true);
            ASSERT_TRUE(info.started);
            EXPECT_EQ(info.exitCode, 0) << info.output;
            // The exit code shows that the file can be read; this shows that the track is in it,
            // as a line for KML and as track points for GPX.
            EXPECT_NE(info.output.find(c.geometry), std::string::npos)
                << info.output.substr(0, 2000);
        }
    }
}

TEST_F(DocGpsExport, AFailedWriteNamesTheFileAndLeavesNone) {
    ASSERT_NE(Load("Run3.tlx", true), nullptr);
    const testsupport::TempDir out;
    // An ordinary file takes the place of the folder in the path below. Nothing can be created
    // under "file/", whatever rights the user has, so the write fails on each run.
    testsupport::WriteBytes(out.File("file"), "x");
    for (const unsigned id : {cmd::kExportKml, cmd::kExportGpx}) {
        SCOPED_TRACE(id);
        // Cleared for each format, so that the single message expected below belongs to this run.
        h.host.messages.clear();
        const std::string path = out.File("file/track.out");
        h.host.exportFileAnswer = path;
        ASSERT_TRUE(doc->RunDocumentCommand(id));
        ASSERT_EQ(h.host.messages.size(), 1U);
        EXPECT_NE(h.host.messages[0].text.find("The file '" + path + "' could not be written."),
                  std::string::npos)
            << h.host.messages[0].text;
        // No partial file may stay behind after the failure.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(DocGpsExport, RunsAlignedTurnsTheScenesFlagOverWithItsCheckMark) {
    // No test is loaded here: the option and its tick work on the scene alone.
    std::optional<SCommandState> state = doc->GetDocumentCommandState(cmd::kRunsAligned);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->hasCheckState);
    EXPECT_TRUE(state->checked) << "aligned at start";
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRunsAligned));
    // The command turns the flag over, 1 to 0 and back to 1 on the second run, and the tick is
    // read again each time to show that it follows the scene.
    EXPECT_EQ(doc->GetScene3D().GetRunsAligned(), 0);
    EXPECT_FALSE(doc->GetDocumentCommandState(cmd::kRunsAligned)->checked);
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRunsAligned));
    EXPECT_EQ(doc->GetScene3D().GetRunsAligned(), 1);
    EXPECT_TRUE(doc->GetDocumentCommandState(cmd::kRunsAligned)->checked);
}

} // namespace
