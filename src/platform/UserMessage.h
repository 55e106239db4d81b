#pragma once
// What window-free code tells or asks the user, as a value: the code returns it or hands it to
// a callback its caller gave, and only the ui tier shows it (platform/ui/UserMessageBox.h).

#include <functional>
#include <string>

namespace platform {

// Warning is the exclamation mark, Stop the error sign.
enum class MessageIcon { Warning = 0, Information = 1, Question = 2, Stop = 3 };
// YesNoKeeping: Yes and No with No as the default (Enter), for a question whose Yes throws away
// the user's work, so that a hurried Enter keeps it; YesNo makes Yes the default.
enum class MessageButtons { Ok = 0, YesNo = 1, YesNoKeeping = 2 };

// Whether the buttons ask Yes or No.
[[nodiscard]] inline bool AsksYesOrNo(MessageButtons buttons) {
    return buttons != MessageButtons::Ok;
}
enum class MessageAnswer { Ok = 0, Yes = 1, No = 2 };

struct UserMessage {
    // The language key and table of the text; an empty key shows text as it stands.
    std::string key;
    std::string table;
    // The default text: shown when the key is empty or the current language lacks it.
    std::string text;
    MessageIcon icon = MessageIcon::Warning;
    MessageButtons buttons = MessageButtons::Ok;
    // Empty: the application's name.
    std::string caption;
};

// A question put to the user (a Yes/No message); true when the answer is Yes.
using AskUser = std::function<bool(const UserMessage& question)>;
// Lets the user choose an existing folder under title; empty when cancelled.
using ChooseFolder = std::function<std::string(const std::string& title)>;

} // namespace platform
