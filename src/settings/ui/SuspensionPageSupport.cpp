/*
 * Builds, reads and arranges the radio groups of the suspension settings pages, and reaches the
 * document, profile and vehicle type through the page owner. The link between building and reading
 * is the object name: each control is named with its numeric id in decimal, and the later
 * functions find it again by that name. Radio choices travel as positions in a list, which are
 * also the enum values. No state is kept between calls apart from two constant radio lists, so the
 * groups must exist in the window before their state is read, set or rearranged.
 */
#include "settings/ui/SuspensionPageSupport.h"

#include "base/TypedNumber.h"
#include "channels/CVehicleTypeSetting.h"
#include "profile/IProfile.h"
#include "app/core/ISettingsDocument.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "settings/ui/PageMeasures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

namespace settings {

// The order of the keys follows the values of SuspensionWheel, so a change to one needs the same
// change to the other.
const char* WheelIndexKey(SuspensionWheel wheel) {
    static constexpr std::array<const char*, 6> kKeys = {"ForkIdx", "ShockIdx", "FLIdx",
                                                         "FRIdx",   "RLIdx",    "RRIdx"};
    const auto index = static_cast<std::size_t>(wheel);
    // A value outside the enum falls back to the fork's key. A negative one turns into a huge
    // unsigned index and takes the same path.
    return index < kKeys.size() ? kKeys[index] : kKeys[0];
}

namespace {

const ISettingsDocument* DocumentOf(const ISettingsPageOwner* owner) {
    return owner == nullptr ? nullptr : owner->GetDocument();
}

} // namespace

bool IsBike(const ISettingsPageOwner* owner) {
    return owner != nullptr && CurrentVehicle(*owner).type == CVehicleTypeSetting::kBike;
}

ViewMode SuspensionModeOf(const ISettingsPageOwner* owner) {
    const ISettingsDocument* document = DocumentOf(owner);
    return document == nullptr ? ViewMode::Advanced : document->GetSuspensionViewMode();
}

// The owner is const but the profile it leads to is not: StoreSettingsMode writes through this
// pointer. Callers must check for null, which comes back without an owner or a document.
IProfile* ProfileOf(const ISettingsPageOwner* owner) {
    const ISettingsDocument* document = DocumentOf(owner);
    return document == nullptr ? nullptr : document->GetProfile();
}

std::string TwoDecimals(double value) {
    return base::FormatTypedDouble(value, 2);
}

QString TwoDecimalsText(double value) {
    return QString::fromStdString(TwoDecimals(value));
}

void TakeFloat(const std::string& text, float& value) {
    (void)base::ReadTypedFloat(text, value);
}

void TakeFloat(const QString& text, float& value) {
    TakeFloat(text.toStdString(), value);
}

QGroupBox* RadioGroup(QWidget& window, int groupId, const char* title,
                      const std::vector<SRadio>& radios) {
    // The group is a child of window and the buttons are children of the group, so Qt deletes them
    // with their parent. Sharing one parent also makes the radio buttons exclude each other.
    auto* group = new QGroupBox(QString::fromUtf8(title), &window);
    group->setObjectName(QString::number(groupId));
    auto* layout = new QVBoxLayout(group);
    for (const SRadio& radio : radios) {
        auto* button = new QRadioButton(QString::fromUtf8(radio.text), group);
        // CheckedRadio, CheckRadio and ShowControls look the button up by this name, so ids must
        // be unique within the window.
        button->setObjectName(QString::number(radio.id));
        layout->addWidget(button);
    }
    return group;
}

int CheckedRadio(const QWidget& window, const std::vector<SRadio>& radios, int fallback) {
    for (std::size_t i = 0; i < radios.size(); ++i) {
        // The search goes through all levels of children, so it reaches buttons inside the group
        // box. Hidden buttons are found too, and an id without a button is skipped.
        const auto* button = window.findChild<QRadioButton*>(QString::number(radios[i].id));
        if (button != nullptr && button->isChecked()) {
            // The position is returned, not the id: with 1745 checked in the overimposing list the
            // answer is 2.
            return static_cast<int>(i);
        }
    }
    return fallback;
}

void CheckRadio(QWidget& window, const std::vector<SRadio>& radios, int index) {
    if (radios.empty()) {
        return;
    }
    // With four radios, index 3 checks the last one, while 4 or -1 checks the first.
    const std::size_t at = index >= 0 && static_cast<std::size_t>(index) < radios.size()
                               ? static_cast<std::size_t>(index)
                               : 0;
    if (auto* button = window.findChild<QRadioButton*>(QString::number(radios[at].id))) {
        button->setChecked(true);
    }
}

void StoreSettingsMode(ISettingsPageOwner* owner, ViewMode chosen, ViewMode atConstruction) {
    if (IProfile* profile = ProfileOf(owner)) {
        profile->SetShowSettingModality(static_cast<int>(chosen));
    }
    if (owner != nullptr) {
        // A view built in Basic is reopened for Advanced but not for Basic or All. The owner is
        // told on each call, so choosing the old mode again passes false after an earlier true.
        owner->SetReopenAfterSettings(chosen != atConstruction && chosen != ViewMode::All);
    }
}

ViewMode ProfileSettingsMode(const ISettingsPageOwner* owner) {
    const IProfile* profile = ProfileOf(owner);
    if (profile == nullptr) {
        return ViewMode::Advanced;
    }
    const int mode = profile->GetShowSettingModality();
    // The stored number is checked before the cast, so a damaged profile cannot yield a value
    // outside ViewMode.
    return mode >= 0 && mode <= static_cast<int>(ViewMode::All) ? static_cast<ViewMode>(mode)
                                                                : ViewMode::Advanced;
}

const std::vector<SRadio>& OverimposingRadios() {
    // Positions must stay equal to the values of SuspensionOverimposing, because
    // ShowSeparatedLines casts the checked position straight to that enum.
    static const std::vector<SRadio> radios = {{kOverimposingRadioIds[0], "All graphs overimposed"},
                                               {kOverimposingRadioIds[1], "Separate front / rear"},
                                               {kOverimposingRadioIds[2], "Separate left / right"},
                                               {kOverimposingRadioIds[3], "Separate all"}};
    return radios;
}

const std::vector<SRadio>& SettingsModeRadios() {
    // In the order of ViewMode.
    static const std::vector<SRadio> radios = {{kSettingsModeRadioIds[0], "Basic"},
                                               {kSettingsModeRadioIds[1], "Advanced"},
                                               {kSettingsModeRadioIds[2], "All"}};
    return radios;
}

QGroupBox* OverimposingGroup(QWidget& window) {
    QGroupBox* group = RadioGroup(window, kOverimposingGroup, "Overimposing", OverimposingRadios());
    auto* common = new QCheckBox(QStringLiteral("Use Common Layout Display"), group);
    common->setObjectName(QString::number(kCommonLayoutCheck));
    common->hide();
    auto* lines = new QCheckBox(QStringLiteral("Show All Graphs in separated lines"), group);
    lines->setObjectName(QString::number(kSeparatedLinesCheck));
    // Both boxes are appended after the four radios, at layout positions 4 and 5.
    // ArrangeOverimposingForBike relies on the radios coming first.
    group->layout()->addWidget(common);
    group->layout()->addWidget(lines);
    return group;
}

QGroupBox* SettingsModeGroup(QWidget& window) {
    return RadioGroup(window, kSettingsModeGroup, "Settings Mode Suspensions Analysis",
                      SettingsModeRadios());
}

void ArrangeOverimposingForBike(QWidget& window) {
    // Hidden radios stay in the layout and still count as positions, though they take up no room.
    ShowControls(window, {kOverimposingRadioIds[2], kOverimposingRadioIds[3]}, false);
    auto* group = window.findChild<QGroupBox*>(QString::number(kOverimposingGroup));
    auto* lines = window.findChild<QCheckBox*>(QString::number(kSeparatedLinesCheck));
    auto* layout = group == nullptr ? nullptr : qobject_cast<QVBoxLayout*>(group->layout());
    if (layout == nullptr || lines == nullptr) {
        return;
    }
    // Taken out first so that the box is not held twice by the layout. Afterwards the order is the
    // two visible radios at 0 and 1, the spacing at 2, the box at 3, then the hidden radios.
    layout->removeWidget(lines);
    // Right under "Separate front / rear".
    layout->insertSpacing(2, 5);
    layout->insertWidget(3, lines);
}

SuspensionOverimposing OverimposingOf(int stored, bool bike) {
    // The highest value allowed. A stored 3 stays SeparateAll for a car but becomes AllOverimposed
    // for a bike, whose radio for it is hidden.
    const int most = bike ? 1 : 3;
    return stored >= 0 && stored <= most ? static_cast<SuspensionOverimposing>(stored)
                                         : SuspensionOverimposing::AllOverimposed;
}

void ShowSeparatedLines(QWidget& window, bool bike) {
    // Reads the radios as they stand now, so the function has to run again after the choice
    // changes.
    const int chosen = CheckedRadio(window, OverimposingRadios(), 0);
    const auto mode = static_cast<SuspensionOverimposing>(chosen);
    const bool shown = bike ? mode == SuspensionOverimposing::SeparateFrontRear
                            : mode == SuspensionOverimposing::SeparateAll;
    ShowControls(window, {kSeparatedLinesCheck}, shown);
}

void ShowControls(QWidget& window, const std::vector<int>& ids, bool shown) {
    for (int id : ids) {
        // Ids without a control in this window are passed over, so one list can serve windows that
        // lack some of them.
        if (auto* control = window.findChild<QWidget*>(QString::number(id))) {
            control->setVisible(shown);
        }
    }
}

void EnableControls(QWidget& window, const std::vector<int>& ids, bool enabled) {
    for (int id : ids) {
        if (auto* control = window.findChild<QWidget*>(QString::number(id))) {
            control->setEnabled(enabled);
        }
    }
}

} // namespace settings
