#pragma once
// Where a dialog opens when its code placed it nowhere: over its owner while the owner is on the
// screen, else in the middle of the primary screen's work area.

class QWidget;

namespace platform {

// The window a dialog opens over: its parent's window when that is shown and not minimised, else
// null. A hidden owner (the main frame while it is being made) has no place worth opening over.
[[nodiscard]] QWidget* ShownOwnerWindow(const QWidget& dialog);

// Moves the dialog's frame to the centre of the primary screen's available geometry; nothing
// without a screen.
void CentreOnPrimaryScreen(QWidget& dialog);

// For a dialog's show event: a window without a shown owner that its code did not move goes to
// the middle of the primary screen. codePlaced: the dialog had been moved before this show.
void PlaceOwnerlessDialog(QWidget& dialog, bool codePlaced);

} // namespace platform
