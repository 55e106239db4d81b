// A profile exported while analysis windows were open, imported and taken at the next start:
// opening a test then opens the windows its working layout keeps, as after a plain restart.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/SWindowKindSlot.h"
#include "app/core/CommandIds.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/ProgramParts.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IProfile.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace importedprofilewindowstest {

class ImportedProfileWindows : public testsupport::AnalyzerAppTest {
protected:
    ImportedProfileWindows() { app::RegisterViewClasses(); }
    ~ImportedProfileWindows() override { platform::ClearRuntimeClassesForTests(); }

    // The kinds with an open frame after the test loads in a fresh start.
    std::vector<WindowKind> OpenedAtLoad(const std::string& test) {
        auto application = Start();
        CAnalyzerDoc* doc = application->GetDocument();
        std::vector<WindowKind> opened;
        EXPECT_GE(doc->LoadTest(test, Notify::Yes), 0);
        QApplication::processEvents();
        for (const WindowKind kind : {WindowKind::MeasuresGraph, WindowKind::XYPlot,
                                      WindowKind::Histogram, WindowKind::Frequency}) {
            if (!doc->GetWindowKindSlot(kind).openFrames.empty()) {
                opened.push_back(kind);
            }
        }
        (void)application->ExitInstance();
        return opened;
    }
};

TEST_F(ImportedProfileWindows, AnImportedProfileOpensTheWindowsOfItsLayoutWhenATestOpens) {
    const std::string test = testsupport::WriteSpeedTest(folder.File("DATA"), "p.tlx", "P");
    const std::string exported = folder.File("Exported.xml");
    struct SCase {
        const char* name;
        // The profile's option: a test opens the measures graph alone.
        int measuresGraphOnly;
        // Open with the measures graph when the profile is exported.
        bool withHistogram;
        std::vector<WindowKind> expected;
    };
    const SCase cases[] = {
        {"the measures graph alone", 1, false, {WindowKind::MeasuresGraph}},
        {"measures graph only, the histogram open too", 1, true, {WindowKind::MeasuresGraph}},
        {"the layout's windows, the histogram open too",
         0,
         true,
         {WindowKind::MeasuresGraph, WindowKind::Histogram}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A run that exports its profile while its windows are open, then imports it.
            auto application = Start();
            CAnalyzerDoc* doc = application->GetDocument();
            IProfile* profile = application->GetProfile();
            profile->SetOpenTlxOnlyWithMeasureView(c.measuresGraphOnly);
            ASSERT_GE(doc->LoadTest(test, Notify::Yes), 0);
            if (c.withHistogram &&
                doc->GetWindowKindSlot(WindowKind::Histogram).openFrames.empty()) {
                ASSERT_TRUE(application->GetMainFrame()->GetRouter().Execute(cmd::kHistogram));
            }
            QApplication::processEvents();
            std::string message;
            int code = 0;
            ASSERT_TRUE(profile->Save("", &message, &code)) << message;
            ASSERT_TRUE(profile->Export(exported, &message, &code)) << message;
            ASSERT_TRUE(profile->Import(exported, &message, &code)) << message;
            (void)application->ExitInstance();
        }
        // The next start takes the imported file; opening the test opens its windows.
        EXPECT_EQ(OpenedAtLoad(test), c.expected);
        // And the start after it, with the file that start saved, the same.
        EXPECT_EQ(OpenedAtLoad(test), c.expected);
    }
}

} // namespace importedprofilewindowstest
