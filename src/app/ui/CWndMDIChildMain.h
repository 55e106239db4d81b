#pragma once
// The tests browser's frame in the MDI area: placed from the current layout's tests-browser
// window, storing its position back when it moves and when it goes; it cannot be closed, so it
// stays for the whole run. Owned by the MDI area. It is the tests browser's host, and tells the
// browser when it becomes the active child and when it stops being it.

#include "app/ui/CStringheToolTip.h"
#include "platform/Rect.h"
#include "testdb/ui/ITestsBrowserHost.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>

class CCreateContext;
class IFinestra;
class IProfile;
class QMdiArea;

class CWndMDIChildMain : public QMdiSubWindow, public CStringheToolTip, public ITestsBrowserHost {
    Q_OBJECT
public:
    static constexpr unsigned kStyle = 0x40CF0000;
    static constexpr int kIconId = 205;

    // The profile is not owned and outlives the frame.
    explicit CWndMDIChildMain(IProfile* profile);
    ~CWndMDIChildMain() override;

    // Makes the view of the context's class (an empty view while none is given) and joins the
    // MDI area at the stored position. The frame is then owned by the area.
    void LoadFrame(QMdiArea* mdi, CCreateContext& context);
    // The stored position as the frame's normal rectangle, not moved back inside the area.
    void ApplyLayoutPosition() override;

    void ActivateFrame() override;
    void ShowFrameMaximized() override { showMaximized(); }
    // Both go to the main frame, when there is one.
    void SetViewToolbarDatabase(bool active) override;
    void RefillMainMenu(bool childMaximized) override;
    [[nodiscard]] bool IsChildMaximized() const override { return isMaximized(); }
    [[nodiscard]] bool MayClose() const { return m_mayClose != 0; }
    [[nodiscard]] int GetBigIconId() const { return m_iconId; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] IFinestra* LayoutWindow() const;
    void StorePosition();

    std::uint8_t m_mayClose = 0;
    IProfile* m_profile;
    QPointer<QMdiArea> m_mdi;
    // The area at the last store, for the store on destruction (the area may be going too).
    CRect m_lastArea;
    bool m_placed = false;
    int m_iconId = 0;
};
