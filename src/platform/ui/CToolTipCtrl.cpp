#include "platform/ui/CToolTipCtrl.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl() {
    for (const STool& tool : m_tools) {
        if (!tool.window.isNull()) {
            tool.window->removeEventFilter(this);
        }
    }
}

bool CToolTipCtrl::Create(QWidget* parent, UINT /*style*/) {
    if (parent == nullptr) {
        return false;
    }
    m_parent = parent;
    m_active = true;
    return true;
}

bool CToolTipCtrl::AddTool(QWidget* window, std::string_view text, const CRect* rect,
                           std::uintptr_t toolId) {
    ForgetGoneWindows();
    if (window == nullptr) {
        return false;
    }
    STool* tool = Find(window, toolId);
    if (tool == nullptr) {
        m_tools.push_back(STool{window, toolId, true, CRect(), std::string()});
        tool = &m_tools.back();
        // Installed once per window: a second tool of the window shares the filter.
        window->removeEventFilter(this);
        window->installEventFilter(this);
    }
    tool->wholeWindow = rect == nullptr;
    tool->rect = rect != nullptr ? *rect : CRect();
    tool->text = std::string(text);
    return true;
}

void CToolTipCtrl::DelTool(QWidget* window, std::uintptr_t toolId) {
    ForgetGoneWindows();
    const auto gone = std::remove_if(m_tools.begin(), m_tools.end(), [&](const STool& tool) {
        return tool.window == window && tool.id == toolId;
    });
    m_tools.erase(gone, m_tools.end());
    const bool windowHasTools = std::any_of(
        m_tools.begin(), m_tools.end(), [&](const STool& tool) { return tool.window == window; });
    if (window != nullptr && !windowHasTools) {
        window->removeEventFilter(this);
    }
}

void CToolTipCtrl::UpdateTipText(std::string_view text, QWidget* window, std::uintptr_t toolId) {
    if (STool* tool = Find(window, toolId)) {
        tool->text = std::string(text);
    }
}

void CToolTipCtrl::SetToolRect(QWidget* window, std::uintptr_t toolId, const CRect& rect) {
    if (STool* tool = Find(window, toolId)) {
        tool->wholeWindow = false;
        tool->rect = rect;
    }
}

std::string CToolTipCtrl::GetText(QWidget* window, std::uintptr_t toolId) const {
    const STool* tool = Find(window, toolId);
    return tool != nullptr ? tool->text : std::string();
}

int CToolTipCtrl::GetToolCount() const {
    return static_cast<int>(std::count_if(m_tools.begin(), m_tools.end(),
                                          [](const STool& tool) { return !tool.window.isNull(); }));
}

void CToolTipCtrl::Activate(bool activate) {
    m_active = activate;
    if (!activate) {
        QToolTip::hideText();
    }
}

void CToolTipCtrl::SetDelayTime(UINT which, int timeMs) {
    if (which == TTDT_AUTOPOP || which == TTDT_AUTOMATIC) {
        m_autoPopMs = timeMs > 0 ? timeMs : -1;
    }
}

int CToolTipCtrl::GetDelayTime(UINT which) const {
    return which == TTDT_AUTOPOP ? m_autoPopMs : -1;
}

bool CToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return false;
    }
    auto* window = qobject_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    const STool* tool =
        window != nullptr ? ToolAt(window, CPoint(help->pos().x(), help->pos().y())) : nullptr;
    if (tool == nullptr) {
        return false; // the window's own tooltip, if any
    }
    if (!m_active || tool->text.empty()) {
        QToolTip::hideText();
        return true;
    }
    const QRect area = tool->wholeWindow ? window->rect()
                                         : QRect(tool->rect.left, tool->rect.top,
                                                 tool->rect.Width(), tool->rect.Height());
    QToolTip::showText(help->globalPos(), QString::fromStdString(tool->text), window, area,
                       m_autoPopMs);
    return true;
}

void CToolTipCtrl::Popup(QWidget* window, CPoint point) {
    const STool* tool = window != nullptr ? ToolAt(window, point) : nullptr;
    if (tool == nullptr || !m_active || tool->text.empty()) {
        return;
    }
    const QRect area = tool->wholeWindow ? window->rect()
                                         : QRect(tool->rect.left, tool->rect.top,
                                                 tool->rect.Width(), tool->rect.Height());
    QToolTip::showText(window->mapToGlobal(QPoint(point.x, point.y)),
                       QString::fromStdString(tool->text), window, area, m_autoPopMs);
}

CToolTipCtrl::STool* CToolTipCtrl::Find(const QWidget* window, std::uintptr_t toolId) {
    if (window == nullptr) {
        return nullptr;
    }
    for (STool& tool : m_tools) {
        if (tool.window == window && tool.id == toolId) {
            return &tool;
        }
    }
    return nullptr;
}

const CToolTipCtrl::STool* CToolTipCtrl::Find(const QWidget* window, std::uintptr_t toolId) const {
    return const_cast<CToolTipCtrl*>(this)->Find(window, toolId);
}

const CToolTipCtrl::STool* CToolTipCtrl::ToolAt(const QWidget* window, CPoint point) const {
    // Rectangle tools before the whole-window tool, as the smaller area is the more precise.
    const STool* whole = nullptr;
    for (const STool& tool : m_tools) {
        if (tool.window != window) {
            continue;
        }
        if (tool.wholeWindow) {
            whole = whole != nullptr ? whole : &tool;
        } else if (tool.rect.PtInRect(point)) {
            return &tool;
        }
    }
    return whole;
}

void CToolTipCtrl::ForgetGoneWindows() {
    std::erase_if(m_tools, [](const STool& tool) { return tool.window.isNull(); });
}
