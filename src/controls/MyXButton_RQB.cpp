// The preset hook of the gradient buttons.

#include "controls/MyXButton_RQB.h"

void MyXButton_RQB::ApplyPreset() {
    MakeOwnerDrawn();
}
