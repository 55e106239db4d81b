// The profile file commands (import, export) and the layout commands (save, load, remove,
// rename) through the profile dialogs of the main frame.

#include "app/CAnalyzerDoc.h"

#include "platform/AsciiText.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <string_view>

namespace {

// Runs the document's commands for profile files and layouts. A command returns at once when there
// is no profile, and it opens its dialogs through RunWithBarToggleBlocked, so a cancelled dialog
// leaves the profile as it was. Layout commands end with a LayoutListChanged hint, and those that
// alter the layouts then write the profile through SaveConfirmedProfile, which shows a message
// when the write fails. Load and remove use a layout chosen beforehand, m_chosenLayout, and open
// the dialog only without one.
constexpr const char* kExportName = "ExportedProfiles.xml";
constexpr const char* kExtension = ".xml";

const ProfileFileTypes& ProfileTypes() {
    static const ProfileFileTypes types{{"VEK Profiles file", "xml"}};
    return types;
}

platform::UserMessage ProfileMessage(const std::string& text) {
    return {"", "", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""};
}

// The length test must come first: for a name of two characters, size() - 4 would wrap round and
// substr would throw. The ending is lowered before the comparison, so "A.XML" counts as well.
bool EndsWithXml(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    return platform::AsciiLower(std::string_view(name).substr(name.size() - 4)) == kExtension;
}

} // namespace

// EndsWithXml decides the result; the tests before it merely settle simple names early. "run"
// becomes "run.xml", "run.v2" becomes "run.v2.xml", and "RUN.XML" is returned unchanged.
std::string CAnalyzerDoc::WithProfileExtension(const std::string& name) {
    if (name.find('.') == std::string::npos || name.size() < 4 || !EndsWithXml(name)) {
        return name + kExtension;
    }
    return name;
}

// The dialog starts in the folder of the last export and fills in path. Unlike OnExportProfile,
// this command does not store the folder again. A failed import shows its message and returns
// before anything is saved.
void CAnalyzerDoc::OnImportProfile() {
    if (m_profile == nullptr) {
        return;
    }
    std::string path;
    std::string folder = m_profile->GetFolderLastExportProfiles();
    if (!RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
            return dialogs.ShowProfileFileDialog(false, path, folder, ProfileTypes());
        })) {
        return;
    }
    std::string message;
    int code = 0;
    if (!m_profile->Import(path, &message, &code)) {
        (void)m_host.ShowMessage(ProfileMessage(message));
        return;
    }
    // The file in use becomes the dated backup at the next start: it holds this run's state.
    SaveConfirmedProfile();
    (void)m_host.ShowMessage({"MSG_RESTART_PROFILE", "MSG_TABLE", "Please restart.",
                              platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
}

void CAnalyzerDoc::OnExportProfile() {
    if (m_profile == nullptr) {
        return;
    }
    std::string path = kExportName;
    std::string folder = m_profile->GetFolderLastExportProfiles();
    if (!RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
            return dialogs.ShowProfileFileDialog(true, path, folder, ProfileTypes());
        })) {
        return;
    }
    // The extension is completed after the dialog, because the user can type a name without one.
    path = WithProfileExtension(path);
    // Stored before the save and the export, so the profile keeps the new folder even when one of
    // them fails.
    m_profile->SetFolderLastExportProfiles(folder);
    std::string message;
    int code = 0;
    // The export runs only after a successful save. Both calls fill the same message, so one box
    // reports whichever of them failed.
    if (!m_profile->Save("", &message, &code) || !m_profile->Export(path, &message, &code)) {
        (void)m_host.ShowMessage(ProfileMessage(message));
    }
}

// --- Layouts --------------------------------------------------------------------------------

std::optional<SProfilesDialogAnswer> CAnalyzerDoc::RunProfilesDialog(ProfilesDialogMode mode,
                                                                     const std::string& name,
                                                                     ILayout* preselected) {
    // m_profile is used here without a test; the commands that lead here have already returned
    // when it is null.
    std::vector<ILayout*> layouts;
    m_profile->GetLayouts(layouts);
    ILayout* current = m_profile->GetCurrentLayout();
    return RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
        return dialogs.RunProfilesDialog(mode, layouts, name, current, preselected);
    });
}

bool CAnalyzerDoc::RemoveProfileLayout(ILayout* layout) {
    if (m_profile->GetLayoutCount() <= 1) {
        return false; // the profile keeps its last layout
    }
    // The chosen layout is forgotten before it is removed, otherwise ChooseLayoutFor would later
    // hand out a pointer to a layout the profile no longer has.
    if (layout == m_chosenLayout) {
        m_chosenLayout = nullptr;
    }
    // The document goes on with the layout that RemoveLayout returns, so m_layout does not stay on
    // the removed one.
    m_layout = m_profile->RemoveLayout(layout);
    return true;
}

void CAnalyzerDoc::SaveConfirmedProfile() {
    std::string message;
    int code = 0;
    if (!m_profile->Save("", &message, &code)) {
        // The file keeps what it held; the user learns that the change is not in it yet.
        (void)m_host.ShowMessage(ProfileMessage(message));
    }
}

void CAnalyzerDoc::OnSaveProfile() {
    if (m_profile == nullptr) {
        return;
    }
    std::string proposed;
    m_profile->MakeUniqueLayoutName(proposed);
    const std::optional<SProfilesDialogAnswer> answer =
        RunProfilesDialog(ProfilesDialogMode::New, proposed, nullptr);
    if (!answer) {
        return;
    }
    // The copy is made before the replaced layout is removed, because the replaced one may itself
    // be the current layout being copied. A null copy ends the command with the old layout still
    // in place.
    ILayout* copy = m_profile->DuplicateLayout(m_profile->GetCurrentLayout(), answer->layout);
    if (copy == nullptr) {
        return;
    }
    if (answer->layout != nullptr) {
        (void)RemoveProfileLayout(answer->layout);
    }
    copy->SetName(answer->name);
    // The hint goes out before the save, so the views already show the new list if a failed save
    // opens a message.
    SendViewHint(nullptr, ViewHint::LayoutListChanged);
    SaveConfirmedProfile();
}

// Null means that the dialog was cancelled or answered without a layout; callers treat both as
// nothing to do.
ILayout* CAnalyzerDoc::ChooseLayoutFor(ProfilesDialogMode mode) {
    if (m_chosenLayout != nullptr) {
        return m_chosenLayout;
    }
    const std::optional<SProfilesDialogAnswer> answer = RunProfilesDialog(mode, "", nullptr);
    return answer ? answer->layout : nullptr;
}

void CAnalyzerDoc::OnLoadProfile() {
    if (m_profile == nullptr) {
        return;
    }
    ILayout* layout = ChooseLayoutFor(ProfilesDialogMode::Load);
    if (layout == nullptr) {
        return;
    }
    LoadLayout(layout);
    SendViewHint(nullptr, ViewHint::LayoutListChanged);
}

void CAnalyzerDoc::OnRemoveProfile() {
    if (m_profile == nullptr) {
        return;
    }
    ILayout* layout = ChooseLayoutFor(ProfilesDialogMode::Remove);
    if (layout == nullptr) {
        return;
    }
    // The views are told even when the removal was refused, but the file is written only after a
    // real removal.
    const bool removed = RemoveProfileLayout(layout);
    SendViewHint(nullptr, ViewHint::LayoutListChanged);
    if (removed) {
        SaveConfirmedProfile();
    }
}

void CAnalyzerDoc::OnRenameProfile() {
    if (m_profile == nullptr) {
        return;
    }
    // Rename opens the dialog even with a chosen layout, since it still needs the new name; the
    // chosen layout only supplies the initial text and the preselection.
    const std::string initial = m_chosenLayout != nullptr ? m_chosenLayout->GetName() : "";
    const std::optional<SProfilesDialogAnswer> answer =
        RunProfilesDialog(ProfilesDialogMode::Rename, initial, m_chosenLayout);
    if (!answer || answer->layout == nullptr) {
        return;
    }
    answer->layout->SetName(answer->name);
    SendViewHint(nullptr, ViewHint::LayoutListChanged);
    SaveConfirmedProfile();
}

// Uses the same limit as RemoveProfileLayout: with one layout the command is disabled, with two it
// is enabled.
SCommandState CAnalyzerDoc::GetProfileCommandState() const {
    return SCommandState::Plain(m_profile != nullptr && m_profile->GetLayoutCount() > 1);
}
