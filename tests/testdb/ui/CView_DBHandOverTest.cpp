// Tests handed over by other programs: the files a second instance queues, taken in batches by
// timer 20, and the logger-setup program's list of tests to open, taken on hint 29.

#include "BrowserCommandsFixture.h"

#include "app/core/CHandOverFileList.h"
#include "app/core/HandOverFiles.h"
#include "app/ui/TestRegistration.h"
#include "platform/IniFile.h"
#include "platform/gdi/WindowTimers.h"
#include "profile/IProfile.h"
#include "support/TempDir.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using browsertest::BrowserCommandsTest;

constexpr int kHandOverTimer = 20;

class HandOverTest : public BrowserCommandsTest {
protected:
    // The browser registering through the application's registration.
    void MakeHandOverView(bool loadAll) {
        harness.app.GetProfile()->SetLoadAllNewTlxDoubleClicked(loadAll ? 1 : 0);
        MakeView();
        view->ApplyLoadAllNewOption();
        app::SRegistrationServices services;
        services.database = database;
        services.vehicleType = harness.app.GetVehicleTypeSetting();
        services.profile = harness.app.GetProfile();
        services.unitsManager = harness.app.GetUnitsManager();
        services.math = harness.app.GetMathEngine();
        view->SetHandOverServices({[services](const std::string& path, std::int64_t* date) {
                                       return app::RegisterTest(services, path, date);
                                   },
                                   [services](const std::string& path, std::int64_t& date) {
                                       return app::GetRegisteredDate(services, path, date);
                                   },
                                   {}});
    }
    // Test files named <prefix><n>.tlx, one per date.
    std::vector<std::string> MakeTests(const std::string& prefix,
                                       const std::vector<std::string>& dates) {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < dates.size(); ++i) {
            importtest::STestTexts texts;
            texts.dateText = dates[i];
            paths.push_back(Source("fixed/" + prefix + std::to_string(i) + ".tlx", texts));
        }
        return paths;
    }
    void Queue(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            ASSERT_TRUE(app::QueueFileForRunningInstance(harness.folder.Path(), path));
        }
    }
    void Tick() { ASSERT_TRUE(platform::FireTimerForTests(view.get(), kHandOverTimer)); }
    [[nodiscard]] std::vector<std::string> LoadedFiles() {
        std::vector<std::string> files;
        for (int i = 0; i < harness.Doc().GetTestCount(); ++i) {
            files.push_back(harness.Doc().GetTest(i)->GetFileName());
        }
        return files;
    }
    void UnloadAll() {
        while (harness.Doc().GetTestCount() > 0) {
            ASSERT_TRUE(harness.Doc().UnloadTest(harness.Doc().GetTest(0)));
        }
    }
    [[nodiscard]] std::size_t RowsLike(const std::string& prefix) const {
        return Rows("SELECT NOME_FILE FROM TAB_PROVE WHERE NOME_FILE LIKE '" + prefix + "%'")
            .size();
    }
    static std::vector<std::string> Names(const std::string& prefix, std::vector<int> indices) {
        std::vector<std::string> names;
        for (const int i : indices) {
            names.push_back(prefix + std::to_string(i) + ".tlx");
        }
        return names;
    }
};

} // namespace

TEST_F(HandOverTest, ABatchLoadsAllBelowFiveAndOnlyItsNewestFromFiveOn) {
    struct Case {
        const char* name;
        bool loadAll;
        std::vector<std::string> dates;
        std::vector<int> loaded;
    };
    const Case cases[] = {
        {"four: all",
         false,
         {"10-06-25 10:00:00", "12-06-25 10:00:00", "11-06-25 10:00:00", "01-01-98 10:00:00"},
         {0, 1, 2, 3}},
        {"six: the newest only",
         false,
         {"10-06-25 10:00:00", "12-06-25 10:00:00", "11-06-25 10:00:00", "20-06-25 08:00:00",
          "13-06-25 10:00:00", "09-06-25 10:00:00"},
         {3}},
        {"six of one newest date: the first of them",
         false,
         {"10-06-25 10:00:00", "20-06-25 08:00:00", "11-06-25 10:00:00", "01-01-00 00:00:00",
          "20-06-25 08:00:00", "09-06-25 10:00:00"},
         {1}},
        {"six with the option: all",
         true,
         {"10-06-25 10:00:00", "12-06-25 10:00:00", "11-06-25 10:00:00", "20-06-25 08:00:00",
          "13-06-25 10:00:00", "09-06-25 10:00:00"},
         {0, 1, 2, 3, 4, 5}},
        {"six not after 1 January 2000: none",
         false,
         {"31-12-99 23:59:59", "01-01-00 00:00:00", "10-06-95 10:00:00", "01-01-90 00:00:00",
          "01-01-00 00:00:00", "15-03-99 12:00:00"},
         {}},
    };
    MakeHandOverView(false);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnloadAll();
        harness.app.GetProfile()->SetLoadAllNewTlxDoubleClicked(c.loadAll ? 1 : 0);
        view->ApplyLoadAllNewOption();
        const std::string prefix = "case" + std::to_string(n++) + "_";
        Queue(MakeTests(prefix, c.dates));
        Tick(); // the files arrive: the batch waits
        EXPECT_EQ(view->GetHandOverPeriodMs(), 250);
        EXPECT_TRUE(LoadedFiles().empty());
        Tick(); // a quiet tick takes the batch
        EXPECT_EQ(view->GetHandOverPeriodMs(), 700);
        EXPECT_EQ(LoadedFiles(), Names(prefix, c.loaded));
        EXPECT_EQ(RowsLike(prefix), c.dates.size());
        // The list was filled again with the new rows.
        EXPECT_EQ(static_cast<std::size_t>(view->GetTestList()->GetItemCount()),
                  Rows("SELECT NOME_FILE FROM TAB_PROVE").size());
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(HandOverTest, ABatchWaitsForATickThatBringsNothingNew) {
    MakeHandOverView(false);
    Tick();
    EXPECT_EQ(view->GetHandOverPeriodMs(), 700);
    const std::vector<std::string> tests =
        MakeTests("steady_", {"10-06-25 10:00:00", "11-06-25 10:00:00", "12-06-25 10:00:00"});
    for (const std::string& test : tests) {
        Queue({test});
        Tick();
        EXPECT_EQ(view->GetHandOverPeriodMs(), 250);
        EXPECT_TRUE(LoadedFiles().empty());
        EXPECT_EQ(RowsLike("steady_"), 0u);
    }
    // A file that is gone is skipped without a word.
    Queue({sources.File("fixed/gone.tlx")});
    Tick();
    Tick();
    EXPECT_EQ(view->GetHandOverPeriodMs(), 700);
    EXPECT_EQ(LoadedFiles(), Names("steady_", {0, 1, 2}));
    EXPECT_EQ(RowsLike("steady_"), 3u);
    EXPECT_EQ(RowsLike("gone"), 0u);
    EXPECT_TRUE(ui.messages.empty());
    // The batch was emptied: the next quiet tick loads nothing again.
    Tick();
    EXPECT_EQ(harness.Doc().GetTestCount(), 3);
}

TEST_F(HandOverTest, TheLoadModeFollowsTheOption) {
    MakeView();
    EXPECT_EQ(view->GetNewTestLoadMode(), CView_DB::NewTestLoadMode::NewestOnly);
    for (const int option : {1, 0}) {
        harness.app.GetProfile()->SetLoadAllNewTlxDoubleClicked(option);
        view->ApplyLoadAllNewOption();
        EXPECT_EQ(view->GetNewTestLoadMode(), option != 0 ? CView_DB::NewTestLoadMode::All
                                                          : CView_DB::NewTestLoadMode::NewestOnly);
    }
}

TEST_F(HandOverTest, TheLoggerSetupListRegistersEveryTestAndLoadsTheFirstFourNewestFirst) {
    struct Case {
        const char* name;
        bool loadAll;
        std::vector<int> loaded;
    };
    const Case cases[] = {
        // Listed 0..5; the first four by date: 1 and 3 share the newest date, 1 listed first.
        {"only the newest", false, {1, 3, 2, 0}},
        {"all new tests", true, {0, 1, 2, 3, 4, 5}},
    };
    MakeHandOverView(false);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnloadAll();
        harness.app.GetProfile()->SetLoadAllNewTlxDoubleClicked(c.loadAll ? 1 : 0);
        view->ApplyLoadAllNewOption();
        const std::string prefix = "list" + std::to_string(n++) + "_";
        const std::vector<std::string> tests =
            MakeTests(prefix, {"10-06-25 10:00:00", "12-06-25 10:00:00", "11-06-25 10:00:00",
                               "12-06-25 10:00:00", "20-06-25 10:00:00", "21-06-25 10:00:00"});
        // A duplicate and a missing file among the first entries do not count.
        const std::vector<std::string> entries = {
            tests[0], tests[1], tests[1], sources.File("fixed/missing.tlx"),
            tests[2], tests[3], tests[4], tests[5]};
        std::string ini = "[GENERAL]\nNFILES=" + std::to_string(entries.size()) + "\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const fs::path p(entries[i]);
            const int entry = static_cast<int>(i) + 1;
            ini +=
                CHandOverFileList::EntryKey("PATH", entry) + "=" + p.parent_path().string() + "/\n";
            ini += CHandOverFileList::EntryKey("NAME", entry) + "=" + p.filename().string() + "\n";
        }
        const std::string listPath = CHandOverFileList::OpenListPath();
        testsupport::WriteBytes(listPath, ini);
        platform::IniFlushCache();

        harness.Doc().SendViewHint(nullptr, ViewHint::ApplicationActivated);
        EXPECT_EQ(LoadedFiles(), Names(prefix, c.loaded));
        EXPECT_EQ(RowsLike(prefix), 6u);
        EXPECT_FALSE(fs::exists(listPath));
        EXPECT_EQ(static_cast<std::size_t>(view->GetTestList()->GetItemCount()),
                  Rows("SELECT NOME_FILE FROM TAB_PROVE").size());
        EXPECT_TRUE(ui.messages.empty());
    }
    // Without a list nothing happens.
    UnloadAll();
    platform::IniFlushCache();
    harness.Doc().SendViewHint(nullptr, ViewHint::ApplicationActivated);
    EXPECT_EQ(harness.Doc().GetTestCount(), 0);
}
