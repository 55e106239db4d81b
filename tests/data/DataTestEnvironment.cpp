// Every test of the data model runs with a temporary program folder, so that what opening a
// test writes there (the default elapsed-time table of its runs) never reaches the user's.

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProgramFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_folder = std::make_unique<testsupport::TempProgramFolder>(); }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<testsupport::TempProgramFolder> m_folder;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

} // namespace
