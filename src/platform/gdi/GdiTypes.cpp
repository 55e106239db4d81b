// Face names cut as the framework cuts them (31 characters).

#include "platform/gdi/GdiTypes.h"

std::string CutFaceName(std::string_view faceName) {
    // At most 31 characters, never a split UTF-8 sequence.
    std::size_t pos = 0;
    int chars = 0;
    while (pos < faceName.size() && chars < LF_FACESIZE - 1) {
        const auto lead = static_cast<unsigned char>(faceName[pos]);
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        if (pos + len > faceName.size()) {
            break;
        }
        pos += len;
        ++chars;
    }
    return std::string(faceName.substr(0, pos));
}
