#pragma once
// The desktop shell: which program is associated with a kind of document or link, and opening a
// document, folder or link with it. The system one runs xdg-mime and xdg-open; tests set a fake.

#include <string>

namespace platform {

// MIME types and scheme handlers the program asks about.
inline constexpr const char* kHtmlType = "text/html";
inline constexpr const char* kPdfType = "application/pdf";
inline constexpr const char* kFolderType = "inode/directory";
inline constexpr const char* kMailtoType = "x-scheme-handler/mailto";

class IShell {
public:
    virtual ~IShell();
    // The desktop entry of the default program for a MIME type or "x-scheme-handler/<scheme>";
    // empty when none is associated.
    [[nodiscard]] virtual std::string AssociatedProgram(const std::string& type) = 0;
    // Starts the associated program on a document, folder or link, without waiting for it.
    // True when it was started.
    [[nodiscard]] virtual bool Open(const std::string& target) = 0;
};

// xdg-mime query default <type> and a detached xdg-open <target>. The program names may be
// replaced by paths (tests point one at a missing program).
class XdgShell : public IShell {
public:
    explicit XdgShell(std::string xdgMime = "xdg-mime", std::string xdgOpen = "xdg-open");
    [[nodiscard]] std::string AssociatedProgram(const std::string& type) override;
    [[nodiscard]] bool Open(const std::string& target) override;

private:
    std::string m_xdgMime;
    std::string m_xdgOpen;
};

// The shell in use: the system's unless a test set another (not owned; nullptr restores).
IShell& Shell();
void SetShell(IShell* shell);

// Opens the target with the program associated with type: 0 started, 1 no associated program,
// 2 the start failed.
[[nodiscard]] int ShellOpen(const std::string& type, const std::string& target);

} // namespace platform
