/*
 * Defines the document's shared values and sets them back to 0 together.
 */
#include "app/DocumentGlobals.h"

int g_coloredSegmentCount = 0;
int g_lastDragX = 0;
int g_lastPlotCursorId = 0;

namespace app {

void ResetDocumentGlobals() {
    g_coloredSegmentCount = 0;
    g_lastDragX = 0;
    g_lastPlotCursorId = 0;
}

} // namespace app
