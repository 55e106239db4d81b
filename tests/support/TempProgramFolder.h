#pragma once
// A temporary program folder for one test: set as the program folder while the object lives,
// removed with everything in it afterwards, and the previous program folder restored.

#include "support/TempDir.h"

#include <string>

namespace testsupport {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }

private:
    TempDir m_dir;
    std::string m_previous;
};

} // namespace testsupport
