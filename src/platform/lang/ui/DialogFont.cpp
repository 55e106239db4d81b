#include "platform/lang/ui/DialogFont.h"

#include "platform/gdi/CFont.h"
#include "platform/gdi/FontFamilies.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ShiftJisFont.h"
#include "platform/ui/WindowFont.h"

#include <QWidget>

CFont* __Font_NipponGet() {
    static CFont font = [] {
        LOGFONT description = lang::ShiftJisFontRecord(lang::kJapaneseDialogFontHeight);
        // "Arial" has no Japanese glyphs; the family stays when fontconfig names none.
        const std::string& family = gdi::JapaneseFontFamily();
        if (!family.empty()) {
            description.lfFaceName = family;
        }
        CFont made;
        // A filled description always makes a font.
        (void)made.CreateFontIndirect(&description);
        return made;
    }();
    return &font;
}

namespace lang {

bool ApplyJapaneseDialogFont(QWidget* dialog) {
    if (dialog == nullptr || __LANGUAGE_ID_Get() != kJapaneseLanguageId) {
        return false;
    }
    const CFont* font = __Font_NipponGet();
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        platform::SetWindowFont(control, font, false);
    }
    return true;
}

} // namespace lang
