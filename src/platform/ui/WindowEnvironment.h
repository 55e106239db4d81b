#pragma once
// What the views and the panels ask of the program around their windows: the display's
// resolution, whether Ctrl is held, and the program's mouse cursors by id. The application sets
// its own at start-up; tests set one of their own; without one a default answers from Qt.
//
// Thread: the user-interface thread.

#include <QCursor>

#include <optional>

namespace platform {

class IWindowEnvironment {
public:
    virtual ~IWindowEnvironment();
    // Dots per inch of the display: the larger of its two directions, rounded.
    [[nodiscard]] virtual int GetDisplayDpi() const = 0;
    [[nodiscard]] virtual bool IsCtrlKeyDown() const = 0;
    // The program's cursor of the id, none for an id it does not know.
    [[nodiscard]] virtual std::optional<QCursor> LoadCursor(unsigned id) const = 0;
};

// The primary screen's resolution (96 without a screen), the keyboard modifiers the
// application sees and no cursors.
class DefaultWindowEnvironment : public IWindowEnvironment {
public:
    [[nodiscard]] int GetDisplayDpi() const override;
    [[nodiscard]] bool IsCtrlKeyDown() const override;
    [[nodiscard]] std::optional<QCursor> LoadCursor(unsigned id) const override;
};

// The environment in use (not owned; nullptr restores the default).
[[nodiscard]] IWindowEnvironment& WindowEnvironment();
void SetWindowEnvironment(IWindowEnvironment* environment);

// Sets an environment for its life, then gives back the one that was in use before.
class ScopedWindowEnvironment {
public:
    explicit ScopedWindowEnvironment(IWindowEnvironment& environment);
    ~ScopedWindowEnvironment();
    ScopedWindowEnvironment(const ScopedWindowEnvironment&) = delete;
    ScopedWindowEnvironment& operator=(const ScopedWindowEnvironment&) = delete;

private:
    IWindowEnvironment* m_previous;
};

} // namespace platform
