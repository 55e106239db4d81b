// Exports that cannot be written: the folder replaced by a regular file, and a write, the flush
// or the rename failing through the file layer's seam. The old export stays byte for byte and no
// temporary file is left.

#include "ExportTestFiles.h"

#include "dialogs/CExportCsvWriter.h"
#include "dialogs/CExportTextWriter.h"
#include "platform/FileIo.h"
#include "support/WriterChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

using namespace dialogs;
using exporttest::COpenedTest;

namespace {

ExportResult WriteEither(const SExportRequest& r, platform::WriteFailure& failure) {
    if (IsCsvFormat(r.format)) {
        CExportCsvWriter writer;
        const ExportResult result = writer.Write(r);
        failure = writer.GetFailure();
        return result;
    }
    CExportTextWriter writer;
    const ExportResult result = writer.Write(r);
    failure = writer.GetFailure();
    return result;
}

} // namespace

TEST(ExportFailure, FolderReplacedByAFileCannotBeCreated) {
    COpenedTest t(exporttest::ExportFixture());
    testsupport::WriteBytes(t.File("gone"), "a file where the folder was");
    const std::vector<std::string> before = exporttest::FilesIn(t.Folder());
    for (const ExportFormat format : {ExportFormat::Excel, ExportFormat::Motec}) {
        SCOPED_TRACE(static_cast<int>(format));
        SExportRequest r = t.Request("gone/out.xls", format);
        platform::WriteFailure failure;
        EXPECT_EQ(WriteEither(r, failure), ExportResult::Failed);
        EXPECT_TRUE(failure.Failed());
        EXPECT_EQ(failure.path, r.path);
    }
    EXPECT_EQ(exporttest::FilesIn(t.Folder()), before);
}

TEST(ExportFailure, FailedStepKeepsThePreviousExport) {
    COpenedTest t(exporttest::LongFixture());
    const std::string old = "the previous export\r\n";
    struct SCase {
        const char* what;
        platform::WriteStage stage;
        int passingCalls; // calls of the stage that go through before one fails
    };
    // The writers hand over 64 KiB a call: the write that fails comes after 1 MB went through.
    const SCase cases[] = {{"write after 1 MB", platform::WriteStage::Write, 16},
                           {"flush", platform::WriteStage::Flush, 0},
                           {"rename", platform::WriteStage::Rename, 0}};
    for (const ExportFormat format : {ExportFormat::Excel, ExportFormat::Csv}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(static_cast<int>(format)));
            SExportRequest r = t.Request("out.txt", format);
            r.laps = {0};
            r.stepMs = 1;
            testsupport::WriteBytes(r.path, old);
            const std::vector<std::string> before = exporttest::FilesIn(t.Folder());
            int calls = 0;
            std::uint64_t failedAfter = 0;
            {
                const platform::ScopedWriteStageFault fault(
                    [&](const std::string& path, platform::WriteStage stage) {
                        if (path != r.path || stage != c.stage) {
                            return false;
                        }
                        return calls++ == c.passingCalls;
                    });
                platform::WriteFailure failure;
                EXPECT_EQ(WriteEither(r, failure), ExportResult::Failed);
                EXPECT_EQ(failure.path, r.path);
                failedAfter = static_cast<std::uint64_t>(c.passingCalls) * 64 * 1024;
            }
            EXPECT_EQ(calls, c.passingCalls + 1);
            EXPECT_GE(failedAfter, c.stage == platform::WriteStage::Write ? 1U << 20 : 0U);
            EXPECT_EQ(testsupport::ReadBytes(r.path), old);
            EXPECT_EQ(exporttest::FilesIn(t.Folder()), before);
            // Without the fault the same export goes through and is well over a megabyte.
            platform::WriteFailure none;
            ASSERT_EQ(WriteEither(r, none), ExportResult::Written);
            EXPECT_GT(testsupport::ReadBytes(r.path).size(), std::size_t{1} << 20);
        }
    }
}

TEST(ExportFailure, WhatAKilledExportLeftInItsFolderGoesAtTheNextExportThere) {
    COpenedTest t(exporttest::ExportFixture());
    std::filesystem::create_directories(t.File("exports"));
    // Killed while it wrote another name; another writer of this folder is still alive.
    testsupport::WriterChild killed(t.File("exports/last week.csv"));
    testsupport::WriterChild alive(t.File("exports/running.csv"));
    ASSERT_TRUE(killed.Started()) << killed.Output();
    ASSERT_TRUE(alive.Started()) << alive.Output();
    const std::vector<std::string> left = testsupport::TemporaryFilesIn(t.File("exports"));
    ASSERT_EQ(left.size(), 2U);
    killed.Kill();
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Excel}) {
        SCOPED_TRACE(static_cast<int>(format));
        platform::WriteFailure failure;
        EXPECT_EQ(WriteEither(t.Request("exports/today.txt", format), failure),
                  ExportResult::Written);
        const std::vector<std::string> now = testsupport::TemporaryFilesIn(t.File("exports"));
        ASSERT_EQ(now.size(), 1U);
        EXPECT_EQ(now[0].rfind(".running.csv.tmp", 0), 0U) << now[0];
    }
}
