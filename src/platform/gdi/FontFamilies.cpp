#include "platform/gdi/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace gdi {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::string AskFontconfig() {
    if (FcInit() == FcFalse) {
        return {};
    }
    Pattern wanted(FcPatternCreate());
    if (!wanted) {
        return {};
    }
    FcPatternAddString(wanted.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
        family == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(family);
}

} // namespace

const std::string& JapaneseFontFamily() {
    static const std::string family = AskFontconfig();
    return family;
}

} // namespace gdi
