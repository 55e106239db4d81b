#pragma once
// The progress window that long work on the user-interface thread shows: four text fields and a
// busy bar. Window-free code sees only this interface; the Qt window lives in platform/ui and
// tests record the calls. Every call is made on the user-interface thread.

#include <string>

namespace platform {

// The window's text fields, by their control ids.
enum class ProgressTextField : int {
    Caption = 1950,
    Title = 1951,
    Detail = 1954,
    Status = 1955,
};

class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;

    virtual void ProgressSetText(const std::string& text, ProgressTextField field) = 0;
    // Hides the window without ending it (flag 0 as the callers pass it).
    virtual void Hide(int flag) = 0;
    // Shows the window and keeps it shown until ProgressHide.
    virtual void ProgressShow() = 0;
    // Hides the window for good (flag 0 as the callers pass it); later calls do nothing.
    virtual void ProgressHide(int flag) = 0;
    // Paints the window again while the caller's work blocks the event loop, the bar at the
    // fraction done (0 to 1; outside it the bar only moves). User input stays queued.
    virtual void Repaint(double fraction) = 0;
};

} // namespace platform
