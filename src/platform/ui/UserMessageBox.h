#pragma once
// Shows what window-free calls return or ask (platform/UserMessage.h) through the UI services in
// use, so that the windows, not the core, open the boxes.

#include "platform/UserMessage.h"

class QWidget;

namespace platform {

// The message box of a returned message, owned by owner (none: the active window). The text
// comes from the language layer by key and table, else the message's default text.
MessageAnswer ShowUserMessage(QWidget* owner, const UserMessage& message);

// A question callback for window-free calls: each question is a Yes/No box owned by owner.
[[nodiscard]] AskUser AskWithMessageBox(QWidget* owner);

// A folder callback for window-free calls: the folder chooser owned by owner.
[[nodiscard]] ChooseFolder ChooseFolderWithDialog(QWidget* owner);

} // namespace platform
