/*
 * Keeps one program-wide table from class name to run-time class, filled by registration and read
 * by lookup.
 */
#include "platform/ui/CCreateContext.h"

#include <map>
#include <string>

namespace platform {
namespace {

// The table is built at its first use, so registering does not depend on the initialisation order
// of other statics.
std::map<std::string, const CRuntimeClass*>& Registry() {
    static std::map<std::string, const CRuntimeClass*> registry;
    return registry;
}

} // namespace

void RegisterRuntimeClass(const CRuntimeClass* runtimeClass) {
    if (runtimeClass == nullptr || runtimeClass->m_lpszClassName == nullptr) {
        return;
    }
    Registry()[runtimeClass->m_lpszClassName] = runtimeClass;
}

const CRuntimeClass* FindRuntimeClass(const char* className) {
    if (className == nullptr) {
        return nullptr;
    }
    // Names match by their text, not by pointer, and case matters.
    const auto found = Registry().find(className);
    return found != Registry().end() ? found->second : nullptr;
}

void ClearRuntimeClassesForTests() {
    Registry().clear();
}

} // namespace platform
