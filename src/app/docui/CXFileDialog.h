#pragma once
// The program's file dialog: file types given as two parallel lists of descriptions and
// extensions (without the dot), shown through the file chooser of the UI services.

#include "platform/ui/UiServices.h"
#include "platform/ui/WindowStyles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// The system dialog's flags the program asks for, as the requests record them.
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr std::uint32_t OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr std::uint32_t OFN_ENABLESIZING = 0x00800000;

class CXFileDialog {
public:
    // defaultName: none or empty proposes "*." and the first extension. Lists of different
    // lengths give no file types; empty lists no default extension. An empty folder or title
    // leaves the chooser's own. parent is not owned.
    CXFileDialog(bool open, const std::vector<std::string>& descriptions,
                 const std::vector<std::string>& extensions,
                 const std::optional<std::string>& defaultName, std::string initialFolder,
                 std::string title, QWidget* parent);

    // "desc (*.ext)|*.ext|" per pair and a closing "|"; empty for lists of different lengths.
    [[nodiscard]] static std::string BuildFilter(const std::vector<std::string>& descriptions,
                                                 const std::vector<std::string>& extensions);

    // Runs the chooser: IDOK with at least one path, else IDCANCEL.
    [[nodiscard]] int DoModal();
    // The first chosen path; empty before DoModal or when cancelled.
    [[nodiscard]] std::string GetPathName() const;
    [[nodiscard]] const std::vector<std::string>& GetPathNames() const { return m_paths; }

    [[nodiscard]] const platform::SFileChooserRequest& GetRequest() const { return m_request; }
    [[nodiscard]] std::uint32_t GetFlags() const { return m_flags; }
    [[nodiscard]] const std::string& GetInitialFolder() const { return m_initialFolder; }
    [[nodiscard]] const std::string& GetTitle() const { return m_title; }

private:
    std::string m_initialFolder;
    std::string m_title;
    QWidget* m_parent;
    std::uint32_t m_flags = 0;
    platform::SFileChooserRequest m_request;
    std::vector<std::string> m_paths;
};
