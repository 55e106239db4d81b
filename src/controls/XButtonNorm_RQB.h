#pragma once
// The neutral grey button: black text, white when pressed on its near-black face.

#include "controls/MyXButton_RQB.h"

class XButtonNorm_RQB : public MyXButton_RQB {
    Q_OBJECT

public:
    explicit XButtonNorm_RQB(QWidget* parent = nullptr) : MyXButton_RQB(parent) {}

    void ApplyPreset() override;
};
