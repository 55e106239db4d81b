// The green confirm preset.

#include "controls/XButtonOk_RQB.h"

void XButtonOk_RQB::ApplyPreset() {
    MakeOwnerDrawn();
    SetFaceColors(0x00AF00, 0x00FF00, 1);
    SetTextColors(0xFFFFFF, 0);
    SetBold(1);
}
