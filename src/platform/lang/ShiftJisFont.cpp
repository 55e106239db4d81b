/*
 * Builds the starting record, whose face name __Font_NipponGet replaces when a Japanese family is
 * known.
 */
#include "platform/lang/ShiftJisFont.h"

namespace lang {

LOGFONT ShiftJisFontRecord(int height) {
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfFaceName = "Arial";
    return font;
}

} // namespace lang
