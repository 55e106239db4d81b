// The red cancel preset.

#include "controls/XButtonCancel_RQB.h"

void XButtonCancel_RQB::ApplyPreset() {
    MakeOwnerDrawn();
    SetFaceColors(0x0000DC, 0x0000FF, 1);
    SetTextColors(0xFFFFFF, 0);
    SetBold(1);
}
