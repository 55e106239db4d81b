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

// A writer may find the other holding the lock past the busy timeout: it must then say so
// (the driver's "database is locked") and have stored nothing, so that adding the row again
// is safe. Anything else counts as a failure. Bounded, so that a lock that never goes fails.
template <class Recordset, class Row> int InsertWaitingOutTheOther(Recordset* recordset, Row* row) {
    constexpr int kTries = 20;
    constexpr int kSqliteBusy = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (recordset->Insert(row) == 1) {
            return 0;
        }
        if (recordset->GetLastDbError().nativeCode != kSqliteBusy) {
            return 1;
        }
    }
    return 1;
}

bool ReadByte(int fd) {
    char byte = 0;
    return ::read(fd, &byte, 1) == 1;
}

bool WriteByte(int fd) {
    return ::write(fd, "x", 1) == 1;
}

// One writer in its own process, opened on its own. Each round starts when the test says go
// (both writers at once, so every round is a race for the next codes) and ends by telling it
// done; a round's contention is then the other's two rows, never all the rows it has left.
struct SWriterPipes {
    int go[2] = {-1, -1};
    int done[2] = {-1, -1};
};

// In a child: opens its own database and adds the rows; the exit status counts the failures.
[[noreturn]] void WriteRows(const std::string& folder, int child, int count,
                            const SWriterPipes& pipes) {
    std::string error;
    IDBFileTLX* db = CreateTestDatabase(folder, kName, error);
    if (!db || !WriteByte(pipes.done[1])) {
        ::_exit(200);
    }
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        if (!ReadByte(pipes.go[0])) {
            ::_exit(201);
        }
        SVehicleRow vehicle;
        vehicle.name = "vehicle " + std::to_string(child) + "/" + std::to_string(i);
        failures += InsertWaitingOutTheOther(db->GetRSDbVeicoli(), &vehicle);
        STestRow test;
        test.testName = "test";
        test.fileName = std::to_string(child) + "_" + std::to_string(i) + ".tlx";
        test.folder = "/runs/";
        failures += InsertWaitingOutTheOther(db->GetRSDbProve(), &test);
        if (!WriteByte(pipes.done[1])) {
            ::_exit(202);
        }
    }
    DestroyTestDatabase(db);
    ::_exit(failures > 100 ? 100 : failures);
}

int WaitFor(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

} // namespace

TEST_F(TestDbFixture, TwoWritersNeverHandOutOneCodeTwice) {
    BuildAndOpen({"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (1, 'a'), "
                  "(2, 'b'), (3, 'c')"});
    DestroyTestDatabase(m_db);
    m_db = nullptr;
    constexpr int kRows = 100;
    constexpr int kWriters = 2;
    std::vector<SWriterPipes> pipes(kWriters);
    std::vector<pid_t> children;
    for (int child = 0; child < kWriters; ++child) {
        SWriterPipes& own = pipes[static_cast<std::size_t>(child)];
        ASSERT_EQ(::pipe(own.go), 0);
        ASSERT_EQ(::pipe(own.done), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            WriteRows(Folder(), child, kRows, own);
        }
        ::close(own.go[0]);
        ::close(own.done[1]);
        children.push_back(pid);
    }
    // The first done of each says it is open; then every round waits for both.
    bool running = true;
    for (int round = 0; round <= kRows && running; ++round) {
        for (const SWriterPipes& own : pipes) {
            running = running && (round == 0 || WriteByte(own.go[1]));
        }
        for (const SWriterPipes& own : pipes) {
            running = running && ReadByte(own.done[0]);
        }
    }
    EXPECT_TRUE(running);
    for (const SWriterPipes& own : pipes) {
        ::close(own.go[1]);
        ::close(own.done[0]);
    }
    for (const pid_t pid : children) {
        EXPECT_EQ(WaitFor(pid), 0);
    }

    for (const char* sql : {"SELECT CODICE_VEICOLO FROM TAB_VEICOLI WHERE NOME_VEICOLO LIKE "
                            "'vehicle %'",
                            "SELECT CODICE_PROVA FROM TAB_PROVE"}) {
        SCOPED_TRACE(sql);
        const auto rows = Rows(sql);
        EXPECT_EQ(rows.size(), 2u * kRows);
        std::set<std::string> codes;
        for (const auto& row : rows) {
            codes.insert(row[0]);
        }
        EXPECT_EQ(codes.size(), rows.size());
    }
    EXPECT_EQ(Rows("SELECT COUNT(DISTINCT CODICE_VEICOLO), COUNT(*), COUNT(DISTINCT NOME_VEICOLO) "
                   "FROM TAB_VEICOLI"),
              (std::vector<std::vector<std::string>>{{"204", "204", "204"}}));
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
            !connection.Execute("PRAGMA cache_size=8") || !connection.BeginTransaction()) {
            ::_exit(1);
        }
        for (int i = 0;; ++i) {
            const std::vector<platform::odbc::OdbcValue> values = {
                int64_t{100 + i}, std::string("killed ") + std::string(200, 'k')};
            if (!connection.Execute("INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) "
                                    "VALUES (?, ?)",
                                    values)) {
                ::_exit(2);
            }
            if (i == 2000 && ::write(ready[1], "x", 1) != 1) {
                ::_exit(3);
            }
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
