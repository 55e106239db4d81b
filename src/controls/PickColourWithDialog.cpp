// One colour from the colour dialog of the UI services.

#include "controls/PickColourWithDialog.h"

#include "platform/ui/UiServices.h"
#include "platform/ui/MainWindow.h"

COLORREF PickColourWithDialog(COLORREF initial) {
    const auto chosen = platform::UiServices().ChooseColour(platform::GetMainWindow(), initial);
    return chosen ? static_cast<COLORREF>(*chosen & 0x00FFFFFF) : initial;
}
