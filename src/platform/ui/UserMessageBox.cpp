#include "platform/ui/UserMessageBox.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

#include <QPointer>
#include <QWidget>

namespace platform {

MessageAnswer ShowUserMessage(QWidget* owner, const UserMessage& message) {
    const std::string text =
        message.key.empty() ? message.text : lang::Text(message.text, message.table, message.key);
    return UiServices().ShowMessage(owner, text, message.caption, message.icon, message.buttons);
}

AskUser AskWithMessageBox(QWidget* owner) {
    // The callback may outlive the window that asked; a box without owner is still shown.
    return [window = QPointer<QWidget>(owner)](const UserMessage& question) {
        return ShowUserMessage(window.data(), question) == MessageAnswer::Yes;
    };
}

ChooseFolder ChooseFolderWithDialog(QWidget* owner) {
    return [window = QPointer<QWidget>(owner)](const std::string& title) {
        return UiServices().BrowseForFolder(window.data(), title);
    };
}

} // namespace platform
