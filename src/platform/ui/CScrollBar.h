#pragma once
// A horizontal scroll bar child of a window that reports what the user did as the framework's
// scroll codes (line, page, thumb) to one handler; the owner sets range, page and position.
// The handler hears the codes before the bar moves; the bar's position is the owner's to set.

#include "platform/gdi/GdiTypes.h"

#include <QScrollBar>

#include <functional>

inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_ENDSCROLL = 8;

// What a scroll handler reads of the bar: its range, page, position and the thumb's position
// while it is dragged or where it was let go.
struct SScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
};

class CScrollBar : public QScrollBar {
public:
    // code: one of SB_*; info: the bar as it stood when the user acted.
    using Handler = std::function<void(UINT code, const SScrollInfo& info)>;

    explicit CScrollBar(QWidget* parent);

    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // Range min .. max with a page of page units: the position runs from min to max - page.
    void SetScrollInfo(int min, int max, int page, int pos);
    [[nodiscard]] SScrollInfo GetScrollInfo() const;

private:
    void OnAction(int action);
    void Report(UINT code, int trackPos);

    Handler m_handler;
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
    int m_pos = 0;
};
