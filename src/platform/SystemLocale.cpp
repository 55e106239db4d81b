#include "platform/SystemLocale.h"

#include <cstdlib>

namespace platform {

int LocaleIdFromPosixName(const std::string& name) {
    // language_territory, cut at the codeset or modifier.
    const std::string base = name.substr(0, name.find_first_of(".@"));
    struct Entry {
        const char* name;
        int id;
    };
    static constexpr Entry kIds[] = {
        {"de_DE", 1031}, {"it_IT", 1040}, {"de_CH", 2055}, {"it_CH", 2064},
        {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
    };
    for (const Entry& e : kIds) {
        if (base == e.name) {
            return e.id;
        }
    }
    return kLocaleIdEnglishUs;
}

int SystemDefaultLocaleId() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return LocaleIdFromPosixName(value);
        }
    }
    return kLocaleIdEnglishUs;
}

} // namespace platform
