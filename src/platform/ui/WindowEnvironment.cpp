#include "platform/ui/WindowEnvironment.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

IWindowEnvironment*& Current() {
    static IWindowEnvironment* current = nullptr;
    return current;
}

} // namespace

IWindowEnvironment::~IWindowEnvironment() = default;

int DefaultWindowEnvironment::GetDisplayDpi() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    return static_cast<int>(
        std::lround(std::max(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY())));
}

bool DefaultWindowEnvironment::IsCtrlKeyDown() const {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

std::optional<QCursor> DefaultWindowEnvironment::LoadCursor(unsigned /*id*/) const {
    return std::nullopt;
}

IWindowEnvironment& WindowEnvironment() {
    if (IWindowEnvironment* environment = Current()) {
        return *environment;
    }
    static DefaultWindowEnvironment fallback;
    return fallback;
}

void SetWindowEnvironment(IWindowEnvironment* environment) {
    Current() = environment;
}

ScopedWindowEnvironment::ScopedWindowEnvironment(IWindowEnvironment& environment)
    : m_previous(Current()) {
    Current() = &environment;
}

ScopedWindowEnvironment::~ScopedWindowEnvironment() {
    Current() = m_previous;
}

} // namespace platform
