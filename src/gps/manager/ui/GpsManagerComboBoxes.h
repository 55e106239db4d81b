#pragma once
// The GPS-manager dialogs' combo boxes filled from the manager's lists and set to an entry.

#include "gps/manager/GpsManagerLists.h"

#include <string>

class QComboBox;

// Every non-empty entry appended in list order; the entries already in the box stay.
void FillComboBox(QComboBox& box, const GpsStringList& list);
// The same with each nation's name in the user's language.
void FillComboBoxWithNations(QComboBox& box, const GpsStringList& list);
// Selects the first entry equal to the text ignoring letter case (Windows-1252); without one,
// and in an empty box, no entry is selected.
void SelectComboEntry(QComboBox& box, const std::string& text);
