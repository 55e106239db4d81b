/*
 * Gives the database tests their folder, their database objects and a second way to look at the
 * results. SetUp and TearDown clear the program-wide database around each test, and MakeDb and
 * Open create separate ones whose messages are collected in the fixture. Query and Columns use
 * their own connections, so they see what is really in the file and not what an open object holds
 * in memory.
 */
#include "GpsDbFixture.h"

#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "support/SensorsDb.h"

#include <algorithm>
#include <filesystem>

namespace gpsdbtest {

namespace fs = std::filesystem;
namespace odbc = platform::odbc;

// The program-wide instance is dropped, so a test cannot get one left over from another folder.
void GpsDbFixture::SetUp() {
    testsupport::UseProjectOdbcDrivers();
    fs::create_directories(DbFolder());
    NS_Db060203::DeleteMpkDatabase();
}

// A test may have set a callback that captures the fixture, so it has to be cleared before the
// fixture is destroyed.
void GpsDbFixture::TearDown() {
    NS_Db060203::DeleteMpkDatabase();
    NS_Db060203::SetMpkDatabaseMessageSink({});
}

void GpsDbFixture::Build(const testsupport::GpsTrackDbSpec& spec) {
    testsupport::BuildGpsTrackDatabase(DbFolder(), spec);
}

std::unique_ptr<NS_Db060203::CDbMpkRqb> GpsDbFixture::MakeDb() {
    auto db = std::make_unique<NS_Db060203::CDbMpkRqb>(DbFolder());
    // The callback keeps a pointer to the fixture, so the returned object must not outlive it.
    db->SetMessageSink(
        [this](const platform::UserMessage& message) { m_messages.push_back(message.text); });
    return db;
}

std::unique_ptr<NS_Db060203::CDbMpkRqb> GpsDbFixture::Open(bool& opened) {
    auto db = MakeDb();
    opened = db->OpenDatabase(true, false);
    return db;
}

Rows GpsDbFixture::Query(const std::string& sql) const {
    odbc::OdbcConnection connection;
    odbc::OdbcError error;
    Rows texts;
    // Read-only and with NoCreat, so a missing file is an error and is not created by the check
    // itself.
    if (!connection.Open("DRIVER={SQLite3};DATABASE=" + DbPath() + ";NoCreat=1",
                         odbc::OpenMode::ReadOnly, &error)) {
        ADD_FAILURE() << error.message;
        return texts;
    }
    std::vector<std::vector<odbc::OdbcValue>> rows;
    if (!connection.SelectCached(sql, {}, rows, &error)) {
        ADD_FAILURE() << sql << ": " << error.message;
        return texts;
    }
    for (const auto& row : rows) {
        texts.emplace_back();
        for (const auto& value : row) {
            // A null becomes the text NULL, which cases can compare with. A stored text of the
            // same four letters would look the same.
            texts.back().push_back(odbc::IsNull(value) ? "NULL" : odbc::AsText(value, 4096));
        }
    }
    return texts;
}

std::vector<std::string> GpsDbFixture::Columns(const std::string& table) const {
    odbc::OdbcConnection connection;
    std::vector<std::string> names;
    if (!connection.Open("DRIVER={SQLite3};DATABASE=" + DbPath() + ";NoCreat=1",
                         odbc::OpenMode::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << DbPath();
        return names;
    }
    std::vector<odbc::CatalogColumn> columns;
    EXPECT_TRUE(odbc::ListColumns(connection, "", "", table, columns));
    for (const auto& column : columns) {
        // One text for each column, the name and the type with a space between.
        names.push_back(column.columnName + " " + column.typeName);
    }
    return names;
}

std::vector<std::string> GpsDbFixture::Files() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list and no exception.
    for (const auto& entry : fs::directory_iterator(DbFolder(), ec)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of directory entries is unspecified, so they are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

// The values are SQL literals, hence the quotes around the name. The name itself must not contain
// a single quote.
testsupport::GpsDbRow TrackRow(int key, const std::string& name) {
    return {{"UL_MPK_Key", std::to_string(key)}, {"SZ_MPK_Name", "'" + name + "'"}};
}

testsupport::GpsDbRow LineRow(int key, int trackKey, int index) {
    return {{"UL_LINES_Key", std::to_string(key)},
            {"UL_MPK_Key", std::to_string(trackKey)},
            {"L_LINE_INDEX", std::to_string(index)}};
}

} // namespace gpsdbtest
