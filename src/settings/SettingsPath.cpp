#include "settings/SettingsPath.h"

#include "platform/TextEncoding.h"

namespace settings {

const std::string& MakeSettingsPath(std::string& result, std::string_view key,
                                    std::string_view testPath) {
    result.clear();
    const std::size_t characters = platform::CountUtf8Characters(testPath);
    // Dropping four characters of a shorter path would name a file beside nothing.
    if (characters < 4) {
        return result;
    }
    result.append(platform::Utf8Characters(testPath, 0, characters - 4));
    result.push_back('.');
    result.append(key);
    return result;
}

} // namespace settings
