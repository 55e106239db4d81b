/*
 * Copies list entries into combo boxes and finds one again by its visible text.
 */
#include "gps/manager/ui/GpsManagerComboBoxes.h"

#include "platform/LetterCase1252.h"

#include <QComboBox>
#include <QString>

void FillComboBox(QComboBox& box, const GpsStringList& list) {
    for (const std::string& entry : list) {
        if (!entry.empty()) {
            box.addItem(QString::fromStdString(entry));
        }
    }
}

void FillComboBoxWithNations(QComboBox& box, const GpsStringList& list) {
    for (const std::string& entry : list) {
        if (entry.empty()) {
            continue;
        }
        std::string shown;
        NationDisplayName(entry, shown);
        // A nation without a display name is shown by its list entry.
        box.addItem(QString::fromStdString(shown.empty() ? entry : shown));
    }
}

void SelectComboEntry(QComboBox& box, const std::string& text) {
    for (int i = 0; i < box.count(); ++i) {
        // Compares the shown text, so in a nations box the text must be the display name.
        if (platform::EqualsIgnoringCase1252(box.itemText(i).toStdString(), text)) {
            box.setCurrentIndex(i);
            return;
        }
    }
    box.setCurrentIndex(-1);
}
