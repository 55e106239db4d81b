// One instance per user and program folder, with real processes: the second instance hands its
// test over and brings the first to the front, a killed instance's lock is taken over, an
// unknown answer gives the other-program message, and the logger-setup program is found by its
// socket.

#include "app/core/AppConstants.h"
#include "app/core/InstanceNames.h"
#include "app/ui/CXWinApp.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/ui/InstanceLock.h"
#include "platform/ui/LocalMessageServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> HandOverFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tlxtopen_") && name.ends_with(".txt")) {
            names.push_back(name);
        }
    }
    return names;
}

class SingleInstance : public ::testing::Test {
protected:
    apptest::Child* StartProbe(std::vector<std::string> extra = {}) {
        QStringList arguments{"--program-folder", QString::fromStdString(folder.Path())};
        for (const std::string& argument : extra) {
            arguments << QString::fromStdString(argument);
        }
        children.push_back(std::make_unique<apptest::Child>(apptest::TestProgram("xwinapp_probe"),
                                                            arguments, runtime.Path()));
        return children.back().get();
    }

    testsupport::TempDir folder;
    testsupport::TempDir runtime;
    std::vector<std::unique_ptr<apptest::Child>> children;
};

} // namespace

TEST_F(SingleInstance, SecondInstanceHandsOverItsTestAndActivatesTheFirst) {
    apptest::Child* first = StartProbe();
    ASSERT_TRUE(first->WaitForLine("started", 30000)) << first->Output();

    apptest::Child* second = StartProbe({"/x/u/r1.tlx"});
    EXPECT_EQ(second->WaitForExit(30000), 3);
    EXPECT_TRUE(second->HasLine("not started")) << second->Output();
    EXPECT_TRUE(first->WaitForLine("activated", 1000)) << first->Output();
    const std::vector<std::string> files = HandOverFilesIn(folder.Path());
    ASSERT_EQ(files, std::vector<std::string>{"tlxtopen__x_u_r1_tlx.txt"});
    EXPECT_EQ(testsupport::ReadBytes(folder.File(files.front())), "/x/u/r1.tlx");

    // Without an argument: activation alone, no file.
    std::filesystem::remove(folder.File(files.front()));
    apptest::Child* third = StartProbe();
    EXPECT_EQ(third->WaitForExit(30000), 3);
    EXPECT_TRUE(third->HasLine("not started"));
    QElapsedTimer timer;
    timer.start();
    while (first->CountLines("activated") < 2 && timer.elapsed() < 1000) {
        (void)first->WaitForLine("never printed", 20);
    }
    EXPECT_EQ(first->CountLines("activated"), 2) << first->Output();
    EXPECT_TRUE(HandOverFilesIn(folder.Path()).empty());
    EXPECT_EQ(second->Output().find("message:"), std::string::npos);
}

TEST_F(SingleInstance, KilledInstanceLeavesTheNextOneRunning) {
    apptest::Child* first = StartProbe();
    ASSERT_TRUE(first->WaitForLine("started", 30000)) << first->Output();
    first->KillHard();
    apptest::Child* next = StartProbe({"--run-ms=100"});
    EXPECT_TRUE(next->WaitForLine("started", 30000)) << next->Output();
    EXPECT_EQ(next->WaitForExit(30000), 0);
}

TEST_F(SingleInstance, OtherProgramsOwnProgramFolderStartsAnInstanceOfItsOwn) {
    apptest::Child* first = StartProbe();
    ASSERT_TRUE(first->WaitForLine("started", 30000)) << first->Output();
    testsupport::TempDir otherFolder;
    apptest::Child other(
        apptest::TestProgram("xwinapp_probe"),
        {"--program-folder", QString::fromStdString(otherFolder.Path()), "--run-ms=100"},
        runtime.Path());
    EXPECT_TRUE(other.WaitForLine("started", 30000)) << other.Output();
    EXPECT_EQ(other.WaitForExit(30000), 0);
}

TEST_F(SingleInstance, UnknownOrMissingAnswerShowsTheOtherProgramMessage) {
    // This process holds the lock, as a running instance would, and answers as the test says.
    const std::string name =
        app::PerUserInstanceName(app::kSingleInstanceMutexBase, app::CurrentHostName(),
                                 app::CurrentLoginName(), folder.Path());
    platform::InstanceLock lock;
    ASSERT_EQ(lock.TryLock(runtime.Path() + "/" + name + ".lock"), platform::LockResult::Acquired);
    const char* unknown = "ALTRA_ISTANZA-{00000000-0000-0000-0000-000000000000}";
    for (const char* answer : {unknown, ""}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> requests;
        platform::LocalMessageServer server([&](const std::string& request) {
            requests.push_back(request);
            return std::string(answer);
        });
        std::string error;
        ASSERT_TRUE(server.Listen(app::LocalSocketPath(runtime.Path(), name), error)) << error;
        apptest::Child* second = StartProbe();
        EXPECT_EQ(second->WaitForExit(30000), 3);
        EXPECT_TRUE(second->HasLine("message: Sorry, another VEK-application is running. (icon 1)"))
            << second->Output();
        // Nothing known answered, so nobody is asked to come to the front.
        EXPECT_EQ(requests, std::vector<std::string>{std::string(gdi::kMsgOtherInstanceQuery)});
    }
}

TEST_F(SingleInstance, LoggerSetupProgramIsFoundAndAskedToTheFront) {
    testsupport::ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", runtime.Path());
    EXPECT_FALSE(CXWinApp::ActivateLoggerSetupProgram());

    testsupport::TempDir work;
    const std::string record = work.File("record.txt");
    environment.Set("QZ2_STANDIN_RECORD", record);
    {
        apptest::Child standIn(apptest::TestProgram("logger_setup_stand_in"),
                               {"--kart", "file one.tlx"}, runtime.Path(), work.Path());
        ASSERT_TRUE(standIn.WaitForLine("serving", 10000)) << standIn.Output();
        EXPECT_TRUE(CXWinApp::ActivateLoggerSetupProgram());
        QElapsedTimer timer;
        timer.start();
        while (testsupport::ReadBytes(record).find("request: ACTIVATE") == std::string::npos &&
               timer.elapsed() < 2000) {
            (void)standIn.WaitForLine("never printed", 20);
        }
    }
    const std::string recorded = testsupport::ReadBytes(record);
    EXPECT_NE(recorded.find("argument: --kart\nargument: file one.tlx\n"), std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find("folder: " + std::filesystem::canonical(work.Path()).string() + "\n"),
              std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find("request: " + std::string(gdi::kMsgOtherInstanceQuery) +
                            "\nrequest: ACTIVATE\n"),
              std::string::npos)
        << recorded;
    EXPECT_FALSE(CXWinApp::ActivateLoggerSetupProgram());
}
