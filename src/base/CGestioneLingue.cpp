/*
 * Gives each language type its own manager and routes text and dialog requests to the language
 * library with that manager's set index. The constructor looks the index and init bit up in kTypes
 * and opens the library; the destructor closes that open. GetInstance looks in the global map
 * first and creates a manager only on a miss, while DeleteAllInstances ends them all. The last
 * text fetched stays in m_lastText, which ToString shows and Clear empties.
 */
#include "base/CGestioneLingue.h"

#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ShiftJisFont.h"

namespace {

struct TypeEntry {
    unsigned languageType;
    int setIndex;
    unsigned initBit;
};

// In each row the init bit is 1 shifted left by the set index: type 5 has index 3 and bit 8. A
// type not listed, such as 3, keeps the defaults, index 0 and bit 1.
constexpr TypeEntry kTypes[] = {
    {2, 1, 2}, {4, 2, 4}, {5, 3, 8}, {6, 4, 16}, {7, 5, 32}, {8, 6, 64}, {9, 7, 128}, {10, 8, 256},
};

constexpr int kDefaultSetIndex = 0;
constexpr unsigned kDefaultInitBit = 1;
constexpr int kLibraryMode = 10;

} // namespace

CGestioneLingue::CGestioneLingue(unsigned languageType)
    : m_setIndex(kDefaultSetIndex), m_initBit(kDefaultInitBit) {
    for (const TypeEntry& e : kTypes) {
        if (e.languageType == languageType) {
            m_setIndex = e.setIndex;
            m_initBit = e.initBit;
            break;
        }
    }
    // The answer is not used: without language files every text is its default.
    (void)__LANG_Init_ALL(m_initBit);
}

CGestioneLingue::~CGestioneLingue() {
    // No base-library vector is kept, so there is nothing to hand back with __LANG_Alloc_Free.
    __LANG_Quit_ALL();
}

CGestioneLingue* CGestioneLingue::GetInstance(int languageType) {
    XMapGestLingue& map = XMapGestLingue::Instance();
    // GetItemObject gives null for a pair without an object or with one of another class, and both
    // cases lead to a new manager.
    if (CGestioneLingue* manager = map.GetItemObject(map.Seek(languageType))) {
        return manager;
    }
    auto* manager = new CGestioneLingue(static_cast<unsigned>(languageType));
    map.AddIfAbsent(languageType, manager);
    return manager;
}

void CGestioneLingue::DeleteAllInstances() {
    XMapGestLingue& map = XMapGestLingue::Instance();
    // Every entry, also those after an entry without a manager.
    const int count = map.GetCount();
    map.SetRestart();
    for (int i = 0; i < count; ++i) {
        delete map.GetItemObject(map.MoveNext());
    }
    // Comes after the deletions, since until then the pairs still hold the deleted pointers.
    map.Clear();
}

std::string CGestioneLingue::GetString(const char* defaultText, const char* table,
                                       const char* key) {
    char buffer[lang::kTextBufferSize];
    const char* answer =
        _LANG_String_Get(m_setIndex, buffer, defaultText, table, key, kLibraryMode);
    // Null becomes an empty text because a string_view cannot be built from null. The result is an
    // own string, so it outlives the local buffer.
    m_lastText = ExpandNewlines(answer != nullptr ? answer : "");
    return m_lastText;
}

std::string CGestioneLingue::ExpandNewlines(std::string_view text) {
    return lang::ExpandNewlines(text);
}

void CGestioneLingue::FillDialog(const char* dialogKey, const char* table, int resourceId,
                                 platform::WindowHandle dialog, int flags) {
    if (dialog == platform::WindowHandle::None) {
        return;
    }
    (void)__LANG_FillDlg(m_setIndex, dialogKey, table, resourceId, dialog, 0, kLibraryMode, flags);
}

int CGestioneLingue::GetLanguageIndex() const {
    const int id = __LANGUAGE_ID_Get();
    if (id == 1) {
        return 0;
    }
    // Id 5 gives 5, while 0 or 12 falls back to 1.
    return id >= 2 && id <= 9 ? id : 1;
}

IntObj_RQB CGestioneLingue::GetTypeCode() const {
    return IntObj_RQB(kTypeCode);
}

StringObj_RQB CGestioneLingue::GetClassName() const {
    return StringObj_RQB("CGestioneLingue");
}

IntObj_RQB CGestioneLingue::GetClassId() const {
    return IntObj_RQB(kTypeCode);
}

BufferObj_RQB CGestioneLingue::ToBuffer() const {
    return BufferObj_RQB();
}

StringObj_RQB CGestioneLingue::ToString() const {
    return StringObj_RQB(m_lastText);
}

BoolObj_RQB CGestioneLingue::IsGreater(const BaseObj_RQB&) const {
    return BoolObj_RQB(false);
}

BoolObj_RQB CGestioneLingue::IsLess(const BaseObj_RQB&) const {
    return BoolObj_RQB(false);
}

void CGestioneLingue::Clear() {
    m_lastText.clear();
}

XMapGestLingue& XMapGestLingue::Instance() {
    // Built on the first call, so it does not depend on the initialisation order of other globals.
    static XMapGestLingue map;
    return map;
}

void XMapGestLingue::DeleteItemObject(Pair&) {}

CGestioneLingue* XMapGestLingue::GetItemObject(const Pair& pair) const {
    return dynamic_cast<CGestioneLingue*>(pair.object);
}

void CreateShiftJisFont(SFontDescriptor& font, int height) {
    font = lang::ShiftJisFontRecord(height);
}
