#pragma once
// The run-time class "CViewFormStoriaProve" of the main frame's "Test laps" bar.

namespace panels {

// Registers the class: the panel is made as the view of the bar's frame, with the first window
// up its parents that is an IPanelHost as its host, and brought up at once; it then attaches
// itself to the document by polling. Without a host the bar gets an empty view.
void RegisterTestLapsViewClass();

} // namespace panels
