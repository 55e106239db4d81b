/*
 * Holds one program-wide dialog function for the damper forces and one for the link ratio, and
 * calls the installed one on request. Setting a function hands back the one it replaces, which
 * lets ScopedSuspensionDialogs restore it later. With none installed, a run returns nullopt.
 */
#include "settings/ui/SuspensionDialogHooks.h"

#include <utility>

namespace settings {

namespace {

// A local static is built on first use, so a dialog can be installed even during static
// initialisation.
DamperForcesDialog& InstalledDamperDialog() {
    static DamperForcesDialog dialog;
    return dialog;
}

LinkRatioDialog& InstalledLinkRatioDialog() {
    static LinkRatioDialog dialog;
    return dialog;
}

} // namespace

DamperForcesDialog SetDamperForcesDialog(DamperForcesDialog dialog) {
    return std::exchange(InstalledDamperDialog(), std::move(dialog));
}

LinkRatioDialog SetLinkRatioDialog(LinkRatioDialog dialog) {
    return std::exchange(InstalledLinkRatioDialog(), std::move(dialog));
}

std::optional<SDamperForcesTexts> RunDamperForcesDialog(QWidget* owner,
                                                        const SDamperForcesTexts& texts) {
    // A copy: the dialog may install another one while it runs.
    const DamperForcesDialog dialog = InstalledDamperDialog();
    if (!dialog) {
        return std::nullopt;
    }
    return dialog(owner, texts);
}

std::optional<SLinkRatioTexts> RunLinkRatioDialog(QWidget* owner, const SLinkRatioTexts& texts) {
    const LinkRatioDialog dialog = InstalledLinkRatioDialog();
    if (!dialog) {
        return std::nullopt;
    }
    return dialog(owner, texts);
}

ScopedSuspensionDialogs::ScopedSuspensionDialogs(DamperForcesDialog damper,
                                                 LinkRatioDialog linkRatio)
    : m_previousDamper(SetDamperForcesDialog(std::move(damper))),
      m_previousLinkRatio(SetLinkRatioDialog(std::move(linkRatio))) {}

// Scopes have to end in reverse order: if an outer one ended first, the inner one would then put
// the outer one's dialogs back.
ScopedSuspensionDialogs::~ScopedSuspensionDialogs() {
    (void)SetDamperForcesDialog(std::move(m_previousDamper));
    (void)SetLinkRatioDialog(std::move(m_previousLinkRatio));
}

} // namespace settings
