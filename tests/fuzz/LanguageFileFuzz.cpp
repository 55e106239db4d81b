// Any bytes as a language file (.lng) of the language folder: the library offers it when its
// header reads, loads its tables when it is chosen and answers every text of them, cut for a
// caller's buffer without splitting a character; never a crash, a hang or a read out of bounds.

#include "fuzz/FuzzFolder.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "platform/lang/LanguageLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Trap(bool fault) {
    if (fault) {
        __builtin_trap();
    }
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Every key of every table as the library answers it, whole and cut to a caller's buffer.
void AskEveryText(const std::string& path) {
    static constexpr const char* kDefault = "\x01 default";
    for (const std::string& table : platform::IniSectionNames(path)) {
        for (const std::string& key : platform::IniKeyNames(path, table)) {
            std::string text;
            const bool found = lang::FindText(table, key, text);
            // Names in ASCII read the same as file bytes and as text: the library has them.
            Trap(!found && IsAscii(table) && IsAscii(key));
            // The C calls stop a name at a zero byte: another key.
            if (table.find('\0') != std::string::npos || key.find('\0') != std::string::npos) {
                continue;
            }
            char buffer[lang::kTextBufferSize + 16];
            std::memset(buffer, 0x55, sizeof buffer);
            const char* answer =
                _LANG_String_Get(1, buffer, kDefault, table.c_str(), key.c_str(), 10);
            const std::string_view whole = answer;
            const std::size_t cut = std::strlen(buffer);
            Trap(whole != (found ? text.c_str() : kDefault));
            Trap(cut >= lang::kTextBufferSize || whole.substr(0, cut) != buffer ||
                 (cut < whole.size() && cut + 4 < lang::kTextBufferSize - 1) ||
                 (platform::IsValidUtf8(whole) && !platform::IsValidUtf8(buffer)));
            (void)lang::ExpandNewlines(whole);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Folder& folder = fuzz::TheFolder();
    // The same path is written again and again, within one tick of the file clock.
    platform::IniFlushCache();
    lang::ResetForTests();
    const std::string path = folder.Write("fuzz.lng", data, size);
    lang::SetLanguageFolder(folder.Path());
    const std::vector<lang::LanguageInfo> found = lang::AvailableLanguages();
    Trap(found.size() > 1 || (found.size() == 1 && (found[0].path != path || found[0].id < 0 ||
                                                    found[0].helpCode.empty())));
    const std::vector<lang::LanguageInfo> offered = lang::SelectableLanguages();
    Trap(offered.empty() || offered[0].id != lang::kEnglishId ||
         offered.size() != (found.size() == 1 && found[0].id != lang::kEnglishId ? 2U : 1U));
    if (found.empty()) {
        return 0;
    }
    lang::SetCurrentLanguage(found[0].id);
    Trap(__LANG_Init_ALL(1) != 1);
    // The C call stops the code at a zero byte.
    Trap(__LANGUAGE_ID_Get() != found[0].id ||
         std::strcmp(found[0].helpCode.c_str(), __DLL_HLP_Get(0)) != 0);
    AskEveryText(path);
    __LANG_Quit_ALL();
    Trap(lang::IsOpen());
    return 0;
}
