#include "app/OwnedObjectLog.h"

namespace app {
namespace {

struct SLog {
    bool enabled = false;
    std::vector<std::string> entries;
};

SLog& Log() {
    static SLog log;
    return log;
}

} // namespace

void EnableOwnedObjectLog(bool enabled) {
    Log().enabled = enabled;
}

std::vector<std::string> OwnedObjectLog() {
    return Log().entries;
}

void ClearOwnedObjectLog() {
    Log().entries.clear();
}

void LogOwnedObject(const char* event) {
    if (Log().enabled) {
        Log().entries.emplace_back(event);
    }
}

} // namespace app
