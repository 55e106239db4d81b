#pragma once
// A temporary program folder inside a temporary parent of its own (so that no other test's
// COMMON folder is seen), its COMMON/DB folder, GPS track databases written there by the
// fixture writer, and the messages the database hands to its callback.

#include "gps/manager/db/CDbMpkRqb.h"
#include "support/GpsTrackDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gpsdbtest {

using Rows = std::vector<std::vector<std::string>>;

class GpsDbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Public for the tables of cases, whose set-up steps take the fixture.
    std::string ProgramFolder() const { return m_parent.Path() + "/prog"; }
    // With a trailing "/".
    std::string DbFolder() const { return ProgramFolder() + "/COMMON/DB/"; }
    std::string DbPath() const { return DbFolder() + "GPSManager_081211.mdb"; }
    std::string DsnPath() const { return DbFolder() + "DBRQB.dsn"; }

    void Build(const testsupport::GpsTrackDbSpec& spec);
    // A database on the fixture's folder, its messages recorded.
    std::unique_ptr<NS_Db060203::CDbMpkRqb> MakeDb();
    // Built and opened; the open's result in opened.
    std::unique_ptr<NS_Db060203::CDbMpkRqb> Open(bool& opened);

    // The rows of a query on the file, through a connection of its own.
    Rows Query(const std::string& sql) const;
    std::vector<std::string> Columns(const std::string& table) const;
    std::vector<std::string> Files() const;

    testsupport::TempDir m_parent;
    std::vector<std::string> m_messages;
};

// A track row with the key and name; more columns may be appended.
testsupport::GpsDbRow TrackRow(int key, const std::string& name);
testsupport::GpsDbRow LineRow(int key, int trackKey, int index);

} // namespace gpsdbtest
