/*
 * Collects the schema, the seed and any extra SQL in that order, passes them to the project's
 * builder and turns its error text into an exception.
 */
#include "support/TestsDb.h"

#include "SensorsDbBuilder.h"
#include "platform/FileIo.h"
#include "support/SensorsDb.h"

#include <stdexcept>
#include <string_view>

namespace testsupport {

std::string TestsSchemaSql() {
    return ReadDatabaseResource("testdb_schema.sql");
}

std::string TestsSeedSql() {
    return ReadDatabaseResource("testdb_seed.sql");
}

void BuildTestsDatabase(const std::string& folder, const std::vector<std::string>& extraSql,
                        bool withSeed, bool withSchema) {
    UseProjectOdbcDrivers();
    std::vector<std::string> texts;
    if (withSchema) {
        texts.push_back(TestsSchemaSql());
    }
    if (withSeed) {
        texts.push_back(TestsSeedSql());
    }
    texts.insert(texts.end(), extraSql.begin(), extraSql.end());
    // The views point into the strings of texts, so texts must stay unchanged until the builder
    // returns.
    std::vector<std::string_view> scripts(texts.begin(), texts.end());
    std::string error;
    if (!sensorsdb::BuildTestsDatabase(folder, scripts, error)) {
        throw std::runtime_error(error);
    }
}

} // namespace testsupport
