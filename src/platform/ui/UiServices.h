#pragma once
// Message boxes, the file and folder choosers, the colour dialog, the print dialog and the wait
// cursor of the windows, reached through one interface so that tests can answer them. The Qt
// implementation is set at start-up; without it a headless one answers "No" and "cancelled".

#include "platform/UserMessage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace platform::sensors {
struct SSelectFunctionRequest;
} // namespace platform::sensors

namespace platform {

// A user name and a password typed for one request; never stored or logged.
struct SCredentials {
    std::string user;
    std::string password;
};

// What a file chooser is asked for. filter is an MFC-style text, "desc (*.x)|*.x;*.y|...||":
// description and ';'-separated patterns, each closed by '|', the list closed by one more '|'
// (platform::ParseFileFilter). Patterns match file names ignoring letter case.
struct SFileChooserRequest {
    bool open = true; // false: a save chooser
    std::string filter;
    std::string defaultExtension; // without the dot; added to a saved name that has none
    bool mustExist = false;       // an open chooser accepts only existing files
    bool overwritePrompt = false; // a save chooser asks before a file is replaced
    bool multiSelect = false;     // an open chooser may return several files
    // Every chosen name must lie in an existing folder ("path must exist", also called "folder
    // must exist"): a save chooser then accepts no name in a folder that is not there.
    bool pathMustExist = false;
    // An existing read-only file (no write permission for its owner, or none for this user) is
    // never returned: the chooser says so and stays open for another name.
    bool refuseReadOnly = false;
    bool hideReadOnly = false; // recorded only: Qt's chooser has no "open as read-only" box
    bool resizable = false;    // the user may resize the chooser; otherwise it keeps its size
    std::string initialFolder; // empty: the chooser's own choice
    std::string initialName;
    std::string title; // empty: the chooser's own title
};

// What the print dialog is asked for: the document's pages (a maximum of 0xFFFF: not known, no
// page range is offered).
struct SPrintDialogRequest {
    unsigned minPage = 1;
    unsigned maxPage = 0xFFFF;
};

class IUiServices {
public:
    virtual ~IUiServices();
    // A modal message box owned by owner (none: the application's active window). An empty
    // caption means the application's name. Closing a Yes/No box otherwise answers No.
    virtual MessageAnswer ShowMessage(QWidget* owner, const std::string& text,
                                      const std::string& caption, MessageIcon icon,
                                      MessageButtons buttons) = 0;
    // Lets the user choose an existing folder (folders only). Empty when cancelled.
    virtual std::string BrowseForFolder(QWidget* owner, const std::string& title) = 0;
    // The colour dialog, fully open, starting at initial (0x00BBGGRR). The chosen colour, or
    // nothing when cancelled.
    virtual std::optional<uint32_t> ChooseColour(QWidget* owner, uint32_t initial) = 0;
    // Asks for a user name and a password (hidden while typed) under caption, prompt above
    // them. Nothing when cancelled; the base answers nothing.
    virtual std::optional<SCredentials> AskCredentials(QWidget* owner, const std::string& caption,
                                                       const std::string& prompt);
    // The chosen files as full paths, in the order chosen; empty when cancelled. The base
    // answers cancelled.
    virtual std::vector<std::string> ChooseFiles(QWidget* owner,
                                                 const SFileChooserRequest& request);
    // The print dialog: the system's printers and printing to a PDF file; the choice (printer
    // or file, pages, copies, paper) is set on printer. False when cancelled; the base answers
    // cancelled.
    virtual bool RunPrintDialog(QWidget* owner, QPrinter& printer,
                                const SPrintDialogRequest& request);
    // The wait cursor over every window of the program, for long work. Calls nest: the cursor
    // goes back when each Begin has had its End (use ScopedWaitCursor). The base does nothing.
    virtual void BeginWaitCursor();
    virtual void EndWaitCursor();
    // The sensors library's function and position dialog under title: 1 with the chosen codes
    // in the request, 0 when cancelled (the request's choice then unchanged). The base answers 0.
    virtual int SelectSensorFunction(QWidget* owner, sensors::SSelectFunctionRequest& request,
                                     const std::string& title);
    // The sensors library's sensor dialog under title, offering only the functions and the
    // positions given: 1 with the chosen codes in the request, 0 when cancelled (the request's
    // choice then unchanged). The base answers 0.
    virtual int RunSensorDialog(QWidget* owner, sensors::SSelectFunctionRequest& request,
                                const std::string& title, const std::vector<int32_t>& functions,
                                const std::vector<int32_t>& positions);
};

// Shows the wait cursor of the services in use for its life, also when left by an exception.
class ScopedWaitCursor {
public:
    ScopedWaitCursor();
    ~ScopedWaitCursor();
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    IUiServices& m_services; // the same services end what they began
};

// Writes messages to standard error and answers Ok, No, "" and cancelled.
class HeadlessUiServices : public IUiServices {
public:
    MessageAnswer ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    std::string BrowseForFolder(QWidget* owner, const std::string& title) override;
    std::optional<uint32_t> ChooseColour(QWidget* owner, uint32_t initial) override;
};

// The services in use (not owned; nullptr restores the headless ones).
[[nodiscard]] IUiServices& UiServices();
void SetUiServices(IUiServices* services);

} // namespace platform
