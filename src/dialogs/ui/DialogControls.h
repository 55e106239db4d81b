#pragma once
// The small makers that the dialogs' layouts share: a program text as Qt shows it, and a label,
// radio button or check box carrying its control id (its object name).

#include "platform/ui/CDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>

#include <string>

namespace dialogs {

// A UTF-8 text of the program as a QString.
[[nodiscard]] inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Each made with its UTF-8 text, owned by parent, carrying id.
inline QLabel* Label(QWidget* parent, const char* text, int id) {
    return CDialog::WithId(new QLabel(QString::fromUtf8(text), parent), id);
}

inline QRadioButton* Radio(QWidget* parent, const char* text, int id) {
    return CDialog::WithId(new QRadioButton(QString::fromUtf8(text), parent), id);
}

inline QCheckBox* Check(QWidget* parent, const char* text, int id) {
    return CDialog::WithId(new QCheckBox(QString::fromUtf8(text), parent), id);
}

} // namespace dialogs
