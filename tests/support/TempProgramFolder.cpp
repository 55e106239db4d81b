/*
 * SetProgramFolder returns the folder it replaces; the destructor sets that again before m_dir is
 * deleted.
 */
#include "support/TempProgramFolder.h"

#include "platform/ProgramFolder.h"

namespace testsupport {

TempProgramFolder::TempProgramFolder() : m_previous(platform::SetProgramFolder(m_dir.Path())) {}

TempProgramFolder::~TempProgramFolder() {
    platform::SetProgramFolder(m_previous);
}

} // namespace testsupport
