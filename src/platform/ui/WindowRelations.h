#pragma once
// Where a control's messages go: to its parent window, or, for a window without a parent, to
// the owner it was given. Nothing is sent when there is neither.

#include "platform/gdi/WindowMessages.h"

class QWidget;

namespace platform {

// The owner of a window without a parent (a floating window, a control made before its dialog);
// null clears it. The owner is forgotten when it is destroyed.
void SetOwnerWindow(QWidget* window, QWidget* owner);
QWidget* GetOwnerWindow(const QWidget* window);
// The parent window, else the owner, else null.
QWidget* GetParentOrOwner(const QWidget* window);

LRESULT SendToParentOrOwner(QWidget* from, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                            std::any payload = {});
bool PostToParentOrOwner(QWidget* from, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                         std::any payload = {});

} // namespace platform
