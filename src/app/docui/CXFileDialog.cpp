#include "app/docui/CXFileDialog.h"

CXFileDialog::CXFileDialog(bool open, const std::vector<std::string>& descriptions,
                           const std::vector<std::string>& extensions,
                           const std::optional<std::string>& defaultName, std::string initialFolder,
                           std::string title, QWidget* parent)
    : m_initialFolder(std::move(initialFolder)), m_title(std::move(title)), m_parent(parent) {
    m_request.open = open;
    m_request.filter = BuildFilter(descriptions, extensions);
    if (!extensions.empty()) {
        m_request.defaultExtension = extensions.front();
    }
    if (defaultName.has_value() && !defaultName->empty()) {
        m_request.initialName = *defaultName;
    } else if (!extensions.empty()) {
        m_request.initialName = "*." + extensions.front();
    }
    if (open) {
        m_flags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
    } else {
        m_flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    }
    m_request.mustExist = (m_flags & OFN_FILEMUSTEXIST) != 0;
    m_request.multiSelect = (m_flags & OFN_ALLOWMULTISELECT) != 0;
    m_request.overwritePrompt = (m_flags & OFN_OVERWRITEPROMPT) != 0;
    m_request.pathMustExist = (m_flags & OFN_PATHMUSTEXIST) != 0;
    m_request.refuseReadOnly = (m_flags & OFN_NOREADONLYRETURN) != 0;
    m_request.hideReadOnly = (m_flags & OFN_HIDEREADONLY) != 0;
    m_request.resizable = (m_flags & OFN_ENABLESIZING) != 0;
    // Handed over only when given, so that the chooser keeps its own otherwise.
    if (!m_initialFolder.empty()) {
        m_request.initialFolder = m_initialFolder;
    }
    if (!m_title.empty()) {
        m_request.title = m_title;
    }
}

std::string CXFileDialog::BuildFilter(const std::vector<std::string>& descriptions,
                                      const std::vector<std::string>& extensions) {
    if (descriptions.size() != extensions.size()) {
        return {};
    }
    std::string filter;
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        filter += descriptions[i] + " (*." + extensions[i] + ")|*." + extensions[i] + "|";
    }
    return filter + "|";
}

int CXFileDialog::DoModal() {
    m_paths = platform::UiServices().ChooseFiles(m_parent, m_request);
    return m_paths.empty() ? IDCANCEL : IDOK;
}

std::string CXFileDialog::GetPathName() const {
    return m_paths.empty() ? std::string() : m_paths.front();
}
