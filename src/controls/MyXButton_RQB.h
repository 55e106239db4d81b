#pragma once
// A gradient button whose owner applies a preset once the dialog's controls exist: the preset
// makes the button owner-drawn (and, in the subclasses, gives it its colours).

#include "controls/XButtonGradient_RQB.h"

class MyXButton_RQB : public XButtonGradient_RQB {
    Q_OBJECT

public:
    explicit MyXButton_RQB(QWidget* parent = nullptr) : XButtonGradient_RQB(parent) {}

    void ApplyPreset() override;
};
