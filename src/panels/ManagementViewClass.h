#pragma once
// The run-time class "CViewDocManagement" of the main frame's "Management" bar.

class IPanelHost;
class QWidget;

namespace panels {

// The first window from window up its parents that is a panel host; none when there is none.
[[nodiscard]] IPanelHost* PanelHostAbove(QWidget* window);

// Registers the class: the panel is made as the view of the bar's frame, with the first window
// up its parents that is an IPanelHost as its host, and brought up at once; it then attaches
// itself to the document by polling. Without a host the bar gets an empty view.
void RegisterManagementViewClass();

} // namespace panels
