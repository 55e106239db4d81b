#pragma once
// Letter case as the Windows-1252 repertoire knows it, for names compared "ignoring letter
// case": A-Z, À-Ö, Ø-Þ, Š, Œ, Ž and Ÿ fold to their small letters; everything else compares
// exactly. UTF-8 in, code points compared.

#include <string_view>

namespace platform {

[[nodiscard]] char32_t FoldLetter1252(char32_t c);

// <0, 0 or >0, comparing the folded code points in order (a shorter prefix sorts first).
[[nodiscard]] int CompareIgnoringCase1252(std::string_view a, std::string_view b);

[[nodiscard]] inline bool EqualsIgnoringCase1252(std::string_view a, std::string_view b) {
    return CompareIgnoringCase1252(a, b) == 0;
}

} // namespace platform
