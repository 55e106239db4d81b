#include "support/TestsDb.h"

#include "SensorsDbBuilder.h"
#include "platform/FileIo.h"
#include "support/SensorsDb.h"

#include <stdexcept>
#include <string_view>

namespace testsupport {

namespace {
std::string ReadResource(const char* name) {
    const std::string path =
        std::string(ANALYSIS_TEST_SOURCE_DIR) + "/src/resources/database/" + name;
    std::string text;
    if (!platform::ReadWholeFile(path, text))
        throw std::runtime_error("cannot read " + path);
    return text;
}
} // namespace

std::string TestsSchemaSql() {
    return ReadResource("testdb_schema.sql");
}

std::string TestsSeedSql() {
    return ReadResource("testdb_seed.sql");
}

void BuildTestsDatabase(const std::string& folder, const std::vector<std::string>& extraSql,
                        bool withSeed, bool withSchema) {
    UseProjectOdbcDrivers();
    std::vector<std::string> texts;
    if (withSchema)
        texts.push_back(TestsSchemaSql());
    if (withSeed)
        texts.push_back(TestsSeedSql());
    texts.insert(texts.end(), extraSql.begin(), extraSql.end());
    std::vector<std::string_view> scripts(texts.begin(), texts.end());
    std::string error;
    if (!sensorsdb::BuildTestsDatabase(folder, scripts, error))
        throw std::runtime_error(error);
}

} // namespace testsupport
