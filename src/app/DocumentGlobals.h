#pragma once
// Program-wide values of the document besides the plot state (data/PlotState.h holds the plot
// base, snap, delta mode, common extent, run count and the shown segments): how many segments
// the views have coloured, and the x of the last step of a mouse drag. User-interface thread.

extern int g_coloredSegmentCount;
extern int g_lastDragX;
// The payload of the last plot-cursor hint broadcast (0, the arrow, before any).
extern int g_lastPlotCursorId;

namespace app {

// Both back to 0; for tests.
void ResetDocumentGlobals();

} // namespace app
