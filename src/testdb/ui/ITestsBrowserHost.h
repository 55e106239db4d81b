#pragma once
// What the tests browser asks of the frame around it and of the main frame: the frame side
// implements it (the child frame and the main frame); tests record with it.

class ITestsBrowserHost {
public:
    virtual ~ITestsBrowserHost() = default;
    // The view's frame comes forward (WM_CHILDACTIVATE and shown).
    virtual void ActivateFrame() = 0;
    // The view's frame is shown maximized.
    virtual void ShowFrameMaximized() = 0;
    // The view's frame takes its place of the current layout.
    virtual void ApplyLayoutPosition() = 0;
    // The main frame shows or hides the tests-database toolbar.
    virtual void SetViewToolbarDatabase(bool active) = 0;
    // The main menu's texts are filled again ("UNIDENTIFIED_MENU_2") and the bar redrawn;
    // childMaximized tells whether the active child is maximized.
    virtual void RefillMainMenu(bool childMaximized) = 0;
    [[nodiscard]] virtual bool IsChildMaximized() const = 0;
};
