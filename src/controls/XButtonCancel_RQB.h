#pragma once
// The red cancel button: white bold text on red, black text when pressed.

#include "controls/MyXButton_RQB.h"

class XButtonCancel_RQB : public MyXButton_RQB {
    Q_OBJECT

public:
    explicit XButtonCancel_RQB(QWidget* parent = nullptr) : MyXButton_RQB(parent) {}

    void ApplyPreset() override;
};
