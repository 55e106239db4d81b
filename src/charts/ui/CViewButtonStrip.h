#pragma once
// The picture buttons at the right of an analysis view's tab row, made from the view's table:
// their bitmaps, their places in groups with a gap after each group, their clicks sent to the
// view as commands of their control ids, their tooltips (the commands' tooltips from the main
// frame), and the arrangement group kept exclusive. Owned by the view base; the buttons are
// children of the view.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"
#include "platform/ui/CToolTipCtrl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBitmap;
class CViewBase;
class QPushButton;
class XButton_RQB;

namespace charts {

// The groups buttons stand in; one group of a strip is together, with a gap after it.
enum class StripGroup : std::uint8_t {
    Zoom,
    Plot,
    // Overlapped, mixed and tiled graphs: exactly one is pushed (and disabled) at a time.
    Arrangement,
};

// One button of a view's strip, in the order of the strip from left to right.
struct SStripButtonRow {
    int id = 0;                  // the control id, also the command its click sends to the view
    unsigned bitmapId = 0;       // the picture
    unsigned command = 0;        // the document command the button stands for
    unsigned tooltipCommand = 0; // the command whose tooltip the button shows
    StripGroup group = StripGroup::Arrangement;
};

// How wide the Settings button after the strip is.
enum class SettingsButtonWidth : std::uint8_t {
    OneButton,   // square, as the strip's buttons
    ToRightEdge, // from its place to the right edge of the view
};

// Where the strip starts: reservedButtons button widths plus reservedPixels from the right edge
// of the view (the strip, its gaps and the Settings button take that room).
struct SStripLayout {
    int reservedButtons = 0;
    int reservedPixels = 0;
    SettingsButtonWidth settingsWidth = SettingsButtonWidth::OneButton;
};

class CViewButtonStrip {
public:
    // The gap after each group, in pixels.
    static constexpr int kGroupGap = 4;

    explicit CViewButtonStrip(CViewBase& view);
    ~CViewButtonStrip();
    CViewButtonStrip(const CViewButtonStrip&) = delete;
    CViewButtonStrip& operator=(const CViewButtonStrip&) = delete;

    // The view's table (kept by the view, static) and layout; makes the tooltip control, still
    // inactive. Before the view is created.
    void SetTable(std::span<const SStripButtonRow> rows, const SStripLayout& layout);
    [[nodiscard]] bool HasTable() const { return !m_rows.empty(); }
    [[nodiscard]] std::span<const SStripButtonRow> GetRows() const { return m_rows; }
    [[nodiscard]] const SStripLayout& GetLayout() const { return m_layout; }

    // Makes the buttons as children of the view, with their pictures; a click sends the
    // button's id to the view as a command.
    void MakeButtons();
    // Places the buttons in table order from x at top, side pixels square, a gap after each
    // group; answers x after the last gap.
    int Layout(int x, int top, int side);

    // None for an id not in the table or before the buttons are made.
    [[nodiscard]] XButton_RQB* GetButton(int id) const;
    // The gap after the group'th group (in table order); an empty rectangle past the last.
    [[nodiscard]] const CRect& GetGapRect(std::size_t group) const;
    void EnableButton(int id, bool enable);
    // The row of the table, none for an id not in it.
    [[nodiscard]] const SStripButtonRow* FindRow(int id) const;

    // --- Arrangement ---------------------------------------------------------------------------
    // Pushes and disables the arrangement button, releases and enables the others, runs its
    // command on the document, and gives the others their tooltips back (the pushed one has
    // none, nor has the view's own tool).
    void SelectArrangement(int id);
    [[nodiscard]] bool IsPushedArrangementButton(int id) const;
    // The button of the stored arrangement (0 tiled, 1 overlapped, 2 mixed); 0 for another.
    [[nodiscard]] int ArrangementButtonOf(int storedArrangement) const;

    // --- Tooltips ------------------------------------------------------------------------------
    // The Settings button's tip, every button's (a pushed arrangement button's too unless
    // skipPushedArrangement), an empty tool over the view; then the control is activated with
    // the automatic delays.
    void AddTooltips(QPushButton* settingsButton, bool skipPushedArrangement);
    void AddButtonTooltip(int id);
    [[nodiscard]] std::string CommandTooltip(unsigned command) const;
    [[nodiscard]] CToolTipCtrl& GetToolTip() { return m_toolTip; }
    [[nodiscard]] const CToolTipCtrl& GetToolTip() const { return m_toolTip; }

private:
    struct SButton {
        XButton_RQB* button = nullptr; // a child of the view
        CRect rect;
        std::unique_ptr<CBitmap> bitmap;
    };

    [[nodiscard]] int IndexOf(int id) const;

    CViewBase& m_view;
    std::span<const SStripButtonRow> m_rows;
    SStripLayout m_layout;
    std::vector<SButton> m_buttons;
    std::vector<CRect> m_gaps;
    CToolTipCtrl m_toolTip;
};

} // namespace charts
