/*
 * Creates a SQLite database from SQL scripts, and writes file DSNs. The database is built under a
 * temporary name in the target's folder, with all scripts in one transaction, then closed, flushed
 * and renamed over the target. Until that rename the target is untouched, and a failed build
 * removes the temporary file.
 */
#include "platform/odbc/OdbcDatabaseFile.h"

#include "platform/FileIo.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcDiagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform::odbc {

namespace {

// Opening read-only is enough for fsync and lets the same function flush a folder.
bool SyncPath(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Errors are ignored, so a missing file is fine; the second name is that of SQLite's rollback
// journal.
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-journal", ec);
}

} // namespace

bool CreateSqliteDatabase(const std::string& path, std::span<const std::string_view> scripts,
                          OdbcError* error, std::string_view driver) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    static std::atomic<unsigned> counter{0};
    // Built by appending: GCC 12 reports a false -Wrestrict on chains of string operator+.
    std::string tempName = ".";
    // For "x.db", process 123 and the first call this gives ".x.db.tmp123_0"; staying in the
    // target's folder keeps the rename within one file system.
    tempName.append(target.filename().string());
    tempName.append(".tmp");
    tempName.append(std::to_string(::getpid()));
    tempName.push_back('_');
    tempName.append(std::to_string(counter++));
    const std::string temp = (target.parent_path() / tempName).string();
    if (!IsSafeConnectionValue(temp) || !IsSafeConnectionValue(driver)) {
        detail::FillOwnError(error, "SQLDriverConnect", "HY000",
                             "The path '" + path + "' cannot be passed in a connection string");
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path(),
                          ec)) {
        detail::FillOwnError(error, "SQLDriverConnect", "HY000",
                             "The folder of '" + path + "' does not exist");
        return false;
    }
    // A file left by an earlier process with the same id would otherwise be opened with its old
    // tables.
    RemoveQuietly(temp);
    bool ok = false;
    {
        // The block closes the connection before the file is flushed and renamed.
        OdbcConnection connection;
        const std::string connect =
            "DRIVER={" + std::string(driver) + "};DATABASE=" + temp + ";SyncPragma=FULL";
        if (connection.Open(connect, OpenMode::ReadWrite, error) &&
            connection.BeginTransaction(error)) {
            ok = true;
            for (std::string_view script : scripts) {
                if (!connection.ExecuteScript(script, error)) {
                    ok = false;
                    break;
                }
            }
            if (ok) {
                ok = connection.Commit(error);
            } else {
                (void)connection.Rollback(nullptr);
            }
        }
    }
    // Flushed before the rename, or a crash could leave the target's name on incomplete contents.
    if (ok && !SyncPath(temp)) {
        detail::FillOwnError(error, "fsync", "HY000", "Cannot flush '" + temp + "'");
        ok = false;
    }
    if (ok) {
        fs::rename(temp, target, ec);
        if (ec) {
            detail::FillOwnError(error, "rename", "HY000",
                                 "Cannot replace '" + path + "': " + ec.message());
            ok = false;
        } else {
            // Flushes the folder entry so the rename itself lasts; the new file is already in
            // place, so the result does not count.
            SyncPath(target.parent_path().empty() ? "." : target.parent_path().string());
        }
    }
    if (!ok) {
        RemoveQuietly(temp);
    }
    return ok;
}

bool WriteFileDsn(const std::string& path, std::string_view driver,
                  const std::vector<std::pair<std::string, std::string>>& keys) {
    // Gives "[ODBC]", the DRIVER line, then one key=value line per pair in the order given.
    std::string text = "[ODBC]\nDRIVER=" + std::string(driver) + "\n";
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\n";
    }
    return platform::WriteFileAtomic(path, text, true);
}

} // namespace platform::odbc
