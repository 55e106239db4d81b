#pragma once
// Window timers with chosen ids: each tick delivers WM_TIMER (wParam = the id) to the window,
// as a sent message. Setting an id that runs restarts it with the new period. Tests fire a
// timer at once through the hook instead of waiting.
//
// Thread: the user-interface thread.

#include "platform/gdi/WindowMessages.h"

// Gives the id (never 0) when the timer runs; 0 without a window or for id 0. Periods below
// 10 ms count as 10 ms.
UINT SetTimer(QObject* window, UINT id, UINT elapseMs);
// False when no such timer runs.
bool KillTimer(QObject* window, UINT id);

namespace platform {

bool IsTimerSet(const QObject* window, UINT id);
// Delivers the timer's WM_TIMER to the window now; false when the timer is not set.
bool FireTimerForTests(QObject* window, UINT id);

} // namespace platform
