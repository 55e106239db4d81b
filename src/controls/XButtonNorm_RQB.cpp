// The neutral grey preset.

#include "controls/XButtonNorm_RQB.h"

void XButtonNorm_RQB::ApplyPreset() {
    MakeOwnerDrawn();
    SetFaceColors(0xBEB9B4, 0, 1);
    SetTextColors(0, 0xFFFFFF);
    SetBold(0);
}
