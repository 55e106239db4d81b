#pragma once
// User-interface services for tests: records every message box and answers from a script.

#include "platform/ui/UiServices.h"

#include <deque>
#include <string>
#include <vector>

namespace testsupport {

class FakeUiServices : public platform::IUiServices {
public:
    struct Message {
        std::string text;
        std::string caption;
        platform::MessageIcon icon;
        platform::MessageButtons buttons;
    };

    // Set as the services in use for the object's life.
    FakeUiServices() { platform::SetUiServices(this); }
    ~FakeUiServices() override { platform::SetUiServices(nullptr); }
    FakeUiServices(const FakeUiServices&) = delete;
    FakeUiServices& operator=(const FakeUiServices&) = delete;

    platform::MessageAnswer ShowMessage(QWidget*, const std::string& text,
                                        const std::string& caption, platform::MessageIcon icon,
                                        platform::MessageButtons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (buttons == platform::MessageButtons::Ok) {
            return platform::MessageAnswer::Ok;
        }
        if (answers.empty()) {
            return defaultAnswer;
        }
        const platform::MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string BrowseForFolder(QWidget*, const std::string& title) override {
        browseTitles.push_back(title);
        return folderAnswer;
    }
    std::optional<uint32_t> ChooseColour(QWidget*, uint32_t initial) override {
        colourInitials.push_back(initial);
        return colourAnswer;
    }
    std::optional<platform::SCredentials> AskCredentials(QWidget*, const std::string& caption,
                                                         const std::string& prompt) override {
        credentialPrompts.push_back(caption + "|" + prompt);
        if (credentialAnswers.empty()) {
            return std::nullopt;
        }
        auto a = credentialAnswers.front();
        credentialAnswers.pop_front();
        return a;
    }

    // Answers of Yes/No boxes, in order; then defaultAnswer.
    std::deque<platform::MessageAnswer> answers;
    platform::MessageAnswer defaultAnswer = platform::MessageAnswer::Yes;
    std::string folderAnswer;
    std::optional<uint32_t> colourAnswer;
    // Answers of the credentials prompts, in order; then cancelled.
    std::deque<std::optional<platform::SCredentials>> credentialAnswers;

    std::vector<Message> messages;
    std::vector<std::string> browseTitles;
    std::vector<uint32_t> colourInitials;
    std::vector<std::string> credentialPrompts; // caption + "|" + prompt
};

} // namespace testsupport
