/*
 * Reads the schema and seed scripts from the source tree and hands them, with the caller's extra
 * SQL, to the sensors database builder. Folders come from macros set by the build, and an
 * unreadable script or a failed build is thrown as std::runtime_error.
 */
#include "support/SensorsDb.h"

#include "SensorsDbBuilder.h"
#include "platform/FileIo.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace testsupport {

std::string ReadDatabaseResource(const char* name) {
    const std::string path =
        std::string(ANALYSIS_TEST_SOURCE_DIR) + "/src/resources/database/" + name;
    std::string text;
    if (!platform::ReadWholeFile(path, text)) {
        throw std::runtime_error("cannot read " + path);
    }
    return text;
}

std::string ProjectOdbcSysIniDir() {
    return ANALYSIS_TEST_ODBCSYSINI_DIR;
}

std::string DeliveredDatabaseDir() {
    return std::string(ANALYSIS_TEST_BINARY_DIR) + "/bin/DATABASE";
}

void UseProjectOdbcDrivers() {
    ::setenv("ODBCSYSINI", ANALYSIS_TEST_ODBCSYSINI_DIR, 1);
}

std::string SensorsSchemaSql() {
    return ReadDatabaseResource("schema.sql");
}

std::string SensorsSeedSql() {
    return ReadDatabaseResource("seed.sql");
}

void BuildSensorsDatabase(const std::string& folder, const std::vector<std::string>& extraSql,
                          bool withSeed) {
    UseProjectOdbcDrivers();
    std::vector<std::string> texts{SensorsSchemaSql()};
    if (withSeed) {
        texts.push_back(SensorsSeedSql());
    }
    // Extra SQL goes last, so it can change or break what the schema and seed have made.
    texts.insert(texts.end(), extraSql.begin(), extraSql.end());
    // The views point into texts, which must not grow or go away before the builder returns.
    std::vector<std::string_view> scripts(texts.begin(), texts.end());
    std::string error;
    if (!sensorsdb::BuildSensorsDatabase(folder, scripts, error)) {
        throw std::runtime_error(error);
    }
}

} // namespace testsupport
