/*
 * Turns slider actions and thumb releases into SB_ codes for one handler, while m_pos holds the
 * position last set through SetScrollInfo. A line, page or end action is reported first and the
 * slider is then put back to m_pos, so the bar moves only if the handler calls SetScrollInfo.
 * While dragged, the thumb follows the mouse and its place goes out as trackPos.
 */
#include "platform/ui/CScrollBar.h"

#include <algorithm>

CScrollBar::CScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    // The thumb moves the owner's window only when it is let go.
    setTracking(false);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnAction(action); });
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { Report(SB_THUMBPOSITION, sliderPosition()); });
}

void CScrollBar::SetScrollInfo(int min, int max, int page, int pos) {
    m_min = min;
    m_max = std::max(min, max);
    // The page is limited first so that m_max - m_page cannot fall below m_min, which the next
    // clamp needs. Range 0 to 100 with page 30 lets the position reach 70, so 90 becomes 70.
    m_page = std::clamp(page, 0, m_max - m_min);
    m_pos = std::clamp(pos, m_min, m_max - m_page);
    // The owner's own update must not go out as valueChanged or rangeChanged.
    const QSignalBlocker quiet(this);
    setRange(m_min, m_max - m_page);
    setPageStep(std::max(1, m_page));
    setSingleStep(std::max(1, m_page / 10));
    setSliderPosition(m_pos);
    setValue(m_pos);
}

SScrollInfo CScrollBar::GetScrollInfo() const {
    return {m_min, m_max, m_page, m_pos, sliderPosition()};
}

void CScrollBar::OnAction(int action) {
    switch (action) {
    case SliderSingleStepAdd:
        Report(SB_LINERIGHT, m_pos);
        break;
    case SliderSingleStepSub:
        Report(SB_LINELEFT, m_pos);
        break;
    case SliderPageStepAdd:
        Report(SB_PAGERIGHT, m_pos);
        break;
    case SliderPageStepSub:
        Report(SB_PAGELEFT, m_pos);
        break;
    case SliderToMinimum:
        Report(SB_TOP, m_pos);
        break;
    case SliderToMaximum:
        Report(SB_BOTTOM, m_pos);
        break;
    case SliderMove:
        Report(SB_THUMBTRACK, sliderPosition());
        return; // the thumb follows the mouse until it is let go
    default:
        return;
    }
    // The bar stays where its owner put it until the owner moves it.
    setSliderPosition(m_pos);
}

void CScrollBar::Report(UINT code, int trackPos) {
    if (!m_handler) {
        return;
    }
    SScrollInfo info{m_min, m_max, m_page, m_pos, trackPos};
    m_handler(code, info);
}
