#pragma once
// The manager of one language type over the language library: texts by (default, table, key)
// with "\n" turned into line breaks, dialog texts and the current language as an index. One
// manager per type, created on first use and kept in the global XMapGestLingue.

#include "base/BaseObj_RQB.h"
#include "base/FontDescriptor.h"
#include "base/XMap_RQB.h"
#include "platform/WindowHandle.h"

#include <string>
#include <string_view>

// A record of the language-manager map (it implements the base object interface only so that
// the map can hold it).
class CGestioneLingue : public BaseObj_RQB {
public:
    // Not one of the value types: no other object compares with a manager.
    static constexpr int kTypeCode = 0x105;

    // Set index and init bit from the language type; opens the language library with the bit.
    explicit CGestioneLingue(unsigned languageType);
    // Closes this manager's open of the language library; the library stays open while other
    // managers or the application hold it.
    ~CGestioneLingue() override;
    CGestioneLingue(const CGestioneLingue&) = delete;
    CGestioneLingue& operator=(const CGestioneLingue&) = delete;

    // The type's manager, made and stored on first use. Never none.
    static CGestioneLingue* GetInstance(int languageType);
    // Deletes every manager of the global map (entries without one included) and empties it.
    static void DeleteAllInstances();

    // The text of the current language, else the default, with "\n" as line breaks.
    std::string GetString(const char* defaultText, const char* table, const char* key);
    [[nodiscard]] static std::string ExpandNewlines(std::string_view text);
    // Fills the dialog's texts from the table; nothing without a dialog.
    void FillDialog(const char* dialogKey, const char* table, int resourceId,
                    platform::WindowHandle dialog, int flags);
    // Language id 1 gives 0, ids 2 to 9 themselves, every other id 1.
    [[nodiscard]] int GetLanguageIndex() const;

    [[nodiscard]] int GetSetIndex() const { return m_setIndex; }
    [[nodiscard]] unsigned GetInitBit() const { return m_initBit; }
    [[nodiscard]] const std::string& GetLastText() const { return m_lastText; }

    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override;
    StringObj_RQB ToString() const override;
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override;

private:
    int m_setIndex = 0;
    unsigned m_initBit = 1;
    std::string m_lastText;
};

// The global map of language managers, key = language type. Its DeleteItemObject leaves the
// managers alone: CGestioneLingue::DeleteAllInstances deletes them.
class XMapGestLingue : public XMap_RQB {
public:
    // The one instance, for the whole run.
    static XMapGestLingue& Instance();

    void DeleteItemObject(Pair& pair) override;
    CGestioneLingue* GetItemObject(const Pair& pair) const;
};

// Fills the descriptor of an "Arial" Shift-JIS font of that height (normal weight, defaults
// elsewhere), which the drawing layer turns into a font.
void CreateShiftJisFont(SFontDescriptor& font, int height);
