#pragma once
// Message boxes, the folder browser and the colour dialog of the windows, reached through one
// interface so that tests can answer them. The Qt implementation is set at start-up; without it
// a headless one answers "No" and "cancelled".

#include "platform/UserMessage.h"

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace platform {

// A user name and a password typed for one request; never stored or logged.
struct SCredentials {
    std::string user;
    std::string password;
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
