#pragma once
// The green confirm button: white bold text on green, black text when pressed.

#include "controls/MyXButton_RQB.h"

class XButtonOk_RQB : public MyXButton_RQB {
    Q_OBJECT

public:
    explicit XButtonOk_RQB(QWidget* parent = nullptr) : MyXButton_RQB(parent) {}

    void ApplyPreset() override;
};
