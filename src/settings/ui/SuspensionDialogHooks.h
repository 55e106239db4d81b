#pragma once
// How the advanced suspension page reaches the damper-forces and link-ratio dialogs, which live
// with the suspension views: each is one function the application installs at start-up. It runs
// its dialog modally over the page with what the page hands it and answers the texts as the user
// left them on OK, or none on Cancel. Until one is installed it answers none, so the page's
// buttons change nothing.

#include "platform/ColorRef.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace settings {

// The damper force law as the dialog edits it, every number a "%.2f" text.
struct SDamperForcesTexts {
    // Axis, high positive speed, low speed and high negative speed colours.
    std::array<COLORREF, 4> colours{};
    std::string positiveTransition;
    std::string negativeTransition;
    // High positive slope and constant, low positive, high negative, low negative.
    std::array<std::string, 8> coefficients;
};

// One 13-point curve as the link-ratio dialog edits it.
struct SLinkRatioTexts {
    std::string title;
    std::string firstHeading;
    std::string secondHeading;
    std::array<std::string, 13> first;
    std::array<std::string, 13> second;
    // The extremes in the order smallest first, largest first, largest second, smallest second.
    std::array<std::string, 4> extremes;
};

using DamperForcesDialog =
    std::function<std::optional<SDamperForcesTexts>(QWidget* owner, const SDamperForcesTexts&)>;
using LinkRatioDialog =
    std::function<std::optional<SLinkRatioTexts>(QWidget* owner, const SLinkRatioTexts&)>;

// Installs the dialog (an empty function: none) and answers the one it replaces.
DamperForcesDialog SetDamperForcesDialog(DamperForcesDialog dialog);
LinkRatioDialog SetLinkRatioDialog(LinkRatioDialog dialog);

// None without an installed dialog or when the user cancelled.
[[nodiscard]] std::optional<SDamperForcesTexts>
RunDamperForcesDialog(QWidget* owner, const SDamperForcesTexts& texts);
[[nodiscard]] std::optional<SLinkRatioTexts> RunLinkRatioDialog(QWidget* owner,
                                                                const SLinkRatioTexts& texts);

// Installs both for its life and puts back the ones it replaced.
class ScopedSuspensionDialogs {
public:
    ScopedSuspensionDialogs(DamperForcesDialog damper, LinkRatioDialog linkRatio);
    ~ScopedSuspensionDialogs();
    ScopedSuspensionDialogs(const ScopedSuspensionDialogs&) = delete;
    ScopedSuspensionDialogs& operator=(const ScopedSuspensionDialogs&) = delete;

private:
    DamperForcesDialog m_previousDamper;
    LinkRatioDialog m_previousLinkRatio;
};

} // namespace settings
