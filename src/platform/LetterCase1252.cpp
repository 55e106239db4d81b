/*
 * Folds Windows-1252 capitals to small letters by code point and compares UTF-8 strings through
 * that folding, one decoded character at a time.
 */
#include "platform/LetterCase1252.h"

#include "platform/TextEncoding.h"

namespace platform {

char32_t FoldLetter1252(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 0x20;
    }
    // À-Ö and Ø-Þ: × (U+00D7) between them is no letter.
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) {
        return c + 0x20;
    }
    // These capitals sit directly before their small letters in Unicode; Ÿ does not, as its small
    // letter is U+00FF.
    switch (c) {
    case 0x160: // Š
    case 0x152: // Œ
    case 0x17D: // Ž
        return c + 1;
    case 0x178: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

int CompareIgnoringCase1252(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // DecodeUtf8 moves the index past the character it read, which drives the loop.
        const char32_t ca = FoldLetter1252(DecodeUtf8(a, i));
        const char32_t cb = FoldLetter1252(DecodeUtf8(b, j));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    return 0;
}

} // namespace platform
