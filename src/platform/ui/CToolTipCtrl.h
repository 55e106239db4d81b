#pragma once
// The framework's tooltip control for plain windows: tools, each a window (or a rectangle of it,
// in its client coordinates) with a text, shown on Qt's tooltip event while the control is
// active. Tools hold their windows weakly: a tool of a window that is gone does nothing.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Which delay SetDelayTime sets; with TTDT_AUTOMATIC a time of 0 or less gives the defaults.
inline constexpr UINT TTDT_AUTOMATIC = 0;
inline constexpr UINT TTDT_RESHOW = 1;
inline constexpr UINT TTDT_AUTOPOP = 2;
inline constexpr UINT TTDT_INITIAL = 3;

class CToolTipCtrl : public QObject {
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    CToolTipCtrl(const CToolTipCtrl&) = delete;
    CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

    // The framework's creation over the parent window; the control starts active. False without
    // a parent.
    bool Create(QWidget* parent, UINT style = 0);

    // A tool of the window: the whole window without a rectangle, else that client rectangle;
    // toolId tells tools of one window apart. A tool added again for the same window and id
    // replaces the earlier one. False for a window that is gone.
    bool AddTool(QWidget* window, std::string_view text, const CRect* rect = nullptr,
                 std::uintptr_t toolId = 0);
    void DelTool(QWidget* window, std::uintptr_t toolId = 0);
    void UpdateTipText(std::string_view text, QWidget* window, std::uintptr_t toolId = 0);
    void SetToolRect(QWidget* window, std::uintptr_t toolId, const CRect& rect);
    // The tool's text, empty when there is no such tool.
    [[nodiscard]] std::string GetText(QWidget* window, std::uintptr_t toolId = 0) const;
    // The tools whose windows are still there.
    [[nodiscard]] int GetToolCount() const;

    // While inactive no tip is shown (a shown tip goes).
    void Activate(bool activate);
    [[nodiscard]] bool IsActive() const { return m_active; }
    // Times in milliseconds, kept for the tips Qt shows (Qt chooses when a tip appears).
    void SetDelayTime(UINT which, int timeMs);
    [[nodiscard]] int GetDelayTime(UINT which) const;
    // Shows the tip of the window's tool under the client point now, as if the mouse had rested
    // there (nothing while inactive, without such a tool or with an empty text).
    void Popup(QWidget* window, CPoint point);
    // The framework passes mouse messages on to the control; Qt's tooltip event does that here.
    void RelayEvent(const QEvent* /*event*/) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct STool {
        QPointer<QWidget> window;
        std::uintptr_t id = 0;
        bool wholeWindow = true;
        CRect rect;
        std::string text;
    };

    STool* Find(const QWidget* window, std::uintptr_t toolId);
    const STool* Find(const QWidget* window, std::uintptr_t toolId) const;
    // The tool of the window under a client point, null when none.
    const STool* ToolAt(const QWidget* window, CPoint point) const;
    void ForgetGoneWindows();

    QPointer<QWidget> m_parent;
    std::vector<STool> m_tools;
    bool m_active = true;
    int m_autoPopMs = -1; // -1: Qt's own
};
