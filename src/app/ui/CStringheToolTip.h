#pragma once
// The tooltip texts of the toolbar buttons, by command id, in the current language. A base of
// the child frames and of the main frame, which answer the toolbars' tooltip requests with it.

#include <cstddef>
#include <string>

class CStringheToolTip {
public:
    // A tooltip shows at most this many characters.
    static constexpr std::size_t kMaxTooltipLength = 79;
    static constexpr const char* kTable = "TOOLTIP_MESSAGES";

    virtual ~CStringheToolTip();

    // The text of the command's tooltip, cut to kMaxTooltipLength characters (never inside a
    // character); false, text untouched, for an id without a tooltip.
    [[nodiscard]] bool GetCommandTooltip(unsigned id, std::string& text) const;
    // Cuts a text to at most kMaxTooltipLength characters, whole UTF-8 characters only.
    [[nodiscard]] static std::string CutTooltip(std::string text);

    struct STooltip {
        unsigned id;
        const char* key;
        const char* text;
    };
    // Every tooltip, by id.
    [[nodiscard]] static const STooltip* FindTooltip(unsigned id);
};
