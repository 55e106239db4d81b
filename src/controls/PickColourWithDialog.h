#pragma once
// One colour chosen in the colour dialog (fully open, preset to the initial colour, owned by the
// application's main window), through the UI services so that tests can answer it.

#include "platform/ColorRef.h"

// The chosen colour when the user confirms, else the initial colour.
COLORREF PickColourWithDialog(COLORREF initial);
