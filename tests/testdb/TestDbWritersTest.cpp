// Other programs on the same database: two writers at once, and a writer killed in the middle
// of its transaction. The other programs are forked children with connections of their own.

#include "TestDbFixture.h"

#include "platform/odbc/OdbcConnection.h"
#include "testdb/CDBFileTLX.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using testdbtest::kName;
using testdbtest::TestDbFixture;

namespace {

// In a child: opens its own database and adds the rows; the exit status counts the failures.
[[noreturn]] void WriteRows(const std::string& folder, int child, int count) {
    std::string error;
    IDBFileTLX* db = CreateTestDatabase(folder, kName, error);
    if (!db)
        ::_exit(200);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        SVehicleRow vehicle;
        vehicle.name = "vehicle " + std::to_string(child) + "/" + std::to_string(i);
        failures += db->GetRSDbVeicoli()->Insert(&vehicle) != 1;
        STestRow test;
        test.testName = "test";
        test.fileName = std::to_string(child) + "_" + std::to_string(i) + ".tlx";
        test.folder = "/runs/";
        failures += db->GetRSDbProve()->Insert(&test) != 1;
    }
    DestroyTestDatabase(db);
    ::_exit(failures > 100 ? 100 : failures);
}

int WaitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

} // namespace

TEST_F(TestDbFixture, TwoWritersNeverHandOutOneCodeTwice) {
    BuildAndOpen({"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (1, 'a'), "
                  "(2, 'b'), (3, 'c')"});
    DestroyTestDatabase(m_db);
    m_db = nullptr;
    constexpr int kRows = 100;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            WriteRows(Folder(), child, kRows);
        children.push_back(pid);
    }
    for (const pid_t pid : children)
        EXPECT_EQ(WaitFor(pid), 0);

    for (const char* sql : {"SELECT CODICE_VEICOLO FROM TAB_VEICOLI WHERE NOME_VEICOLO LIKE "
                            "'vehicle %'",
                            "SELECT CODICE_PROVA FROM TAB_PROVE"}) {
        SCOPED_TRACE(sql);
        const auto rows = Rows(sql);
        EXPECT_EQ(rows.size(), 2u * kRows);
        std::set<std::string> codes;
        for (const auto& row : rows)
            codes.insert(row[0]);
        EXPECT_EQ(codes.size(), rows.size());
    }
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT CODICE_VEICOLO), COUNT(*) FROM TAB_VEICOLI"),
              (std::vector<std::vector<std::string>>{{"204", "204"}}));
}

TEST_F(TestDbFixture, KilledWriterLeavesTheCommittedRowsOnly) {
    BuildAndOpen({"INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) VALUES (1, 'kept')"});
    DestroyTestDatabase(m_db);
    m_db = nullptr;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        platform::odbc::OdbcConnection connection;
        if (!connection.Open("DRIVER={SQLite3};DATABASE=" + DbPath() + ";NoCreat=1",
                             platform::odbc::OpenMode::ReadWrite) ||
            // A small cache spills the transaction into the file early: the crash then
            // leaves a changed file and a journal that the next open must roll back.
            !connection.Execute("PRAGMA cache_size=8") || !connection.BeginTransaction())
            ::_exit(1);
        for (int i = 0;; ++i) {
            const std::vector<platform::odbc::OdbcValue> values = {
                int64_t{100 + i}, std::string("killed ") + std::string(200, 'k')};
            if (!connection.Execute("INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) "
                                    "VALUES (?, ?)",
                                    values))
                ::_exit(2);
            if (i == 2000 && ::write(ready[1], "x", 1) != 1)
                ::_exit(3);
        }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(DbPath() + "-journal"));

    std::string error;
    m_db = CreateTestDatabase(Folder(), kName, error);
    ASSERT_NE(m_db, nullptr) << error;
    EXPECT_EQ(error, "Opening db is ok");
    EXPECT_EQ(Rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
    EXPECT_EQ(Rows("SELECT NOME_PILOTA FROM TAB_PILOTI ORDER BY COUNTER_PILOTI"),
              (std::vector<std::vector<std::string>>{{"None"}, {"kept"}}));
    EXPECT_FALSE(std::filesystem::exists(DbPath() + "-journal"));
}
