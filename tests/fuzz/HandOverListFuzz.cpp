// Any bytes as the hand-over lists of the program folder, "FileToOpen.kjs" (tests to open) and
// "FileToAdd.kjs" (examples to register), walked as their readers walk them: a count of 0 to
// the limit, every entry of it a path or nothing; the lists are gone once deleted. Never a
// crash, a hang or a read out of bounds.

#include "app/core/CHandOverFileList.h"
#include "fuzz/FuzzFolder.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace {

void Trap(bool fault) {
    if (fault) {
        __builtin_trap();
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// An entry answers true exactly when it gives a text.
void CheckEntry(bool given, const std::string& text) {
    Trap(given == text.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool folderSet = [] {
        (void)platform::SetProgramFolder(fuzz::TheFolder().Path());
        return true;
    }();
    (void)folderSet;
    // The same paths are written again and again, within one tick of the file clock.
    platform::IniFlushCache();
    const fuzz::Folder& folder = fuzz::TheFolder();
    (void)folder.Write(std::string(CHandOverFileList::kOpenListName), data, size);
    (void)folder.Write(std::string(CHandOverFileList::kAddListName), data, size);
    const CHandOverFileList lists;

    const int openCount = lists.GetOpenCount();
    Trap(openCount < 0 || openCount > CHandOverFileList::kMaxEntries);
    for (int n = 1; n <= openCount; ++n) {
        std::string path = "stale";
        CheckEntry(lists.GetOpenFile(n, path), path);
    }
    const int addCount = lists.GetAddCount();
    Trap(addCount != openCount);
    for (int n = 0; n < addCount; ++n) {
        std::string path = "stale";
        CheckEntry(lists.GetAddFile(n, path), path);
        std::string note = "stale";
        CheckEntry(lists.GetAddNote(n, note), note);
    }
    Trap(!lists.DeleteOpenList() || !lists.DeleteAddList() ||
         Exists(CHandOverFileList::OpenListPath()) || Exists(CHandOverFileList::AddListPath()));
    // Gone lists count nothing.
    Trap(lists.GetOpenCount() != 0 || lists.GetAddCount() != 0);
    return 0;
}
