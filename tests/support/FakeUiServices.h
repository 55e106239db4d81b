#pragma once
// User-interface services for tests: records every message box and answers from a script.

#include "platform/sensors/SensorNames.h"
#include "platform/ui/PrinterTargets.h"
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
        QWidget* parent; // the window the box was shown over
    };

    // Set as the services in use for the object's life.
    FakeUiServices() { platform::SetUiServices(this); }
    ~FakeUiServices() override { platform::SetUiServices(nullptr); }
    FakeUiServices(const FakeUiServices&) = delete;
    FakeUiServices& operator=(const FakeUiServices&) = delete;

    platform::MessageAnswer ShowMessage(QWidget* parent, const std::string& text,
                                        const std::string& caption, platform::MessageIcon icon,
                                        platform::MessageButtons buttons) override {
        messages.push_back({text, caption, icon, buttons, parent});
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

    std::vector<std::string> ChooseFiles(QWidget*,
                                         const platform::SFileChooserRequest& request) override {
        fileRequests.push_back(request);
        if (fileAnswers.empty()) {
            return {};
        }
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
    // Answers with a PDF file of the pages asked for, as the dialog's "Print to File (PDF)".
    bool RunPrintDialog(QWidget* owner, QPrinter& printer,
                        const platform::SPrintDialogRequest& request) override {
        printRequests.push_back({request, owner});
        if (printAnswers.empty() || !printAnswers.front()) {
            if (!printAnswers.empty()) {
                printAnswers.pop_front();
            }
            return false;
        }
        const SPrintAnswer a = *printAnswers.front();
        printAnswers.pop_front();
        platform::SetPdfTarget(printer, a.pdfPath, a.fromPage, a.toPage);
        return true;
    }
    void BeginWaitCursor() override {
        ++waitCursorDepth;
        ++waitCursorBegins;
    }
    void EndWaitCursor() override { --waitCursorDepth; }
    // Records the request and its title; answers the next of functionAnswers (none: 0).
    int SelectSensorFunction(QWidget*, platform::sensors::SSelectFunctionRequest& request,
                             const std::string& title) override {
        functionRequests.push_back({request, title});
        if (functionAnswers.empty()) {
            return 0;
        }
        const std::optional<SFunctionAnswer> a = functionAnswers.front();
        functionAnswers.pop_front();
        if (!a) {
            return 0;
        }
        request.chosenFunction = a->function;
        request.chosenPosition = a->position;
        return 1;
    }
    // Records the request with the codes offered; answers the next of sensorDialogAnswers
    // (none: 0).
    int RunSensorDialog(QWidget*, platform::sensors::SSelectFunctionRequest& request,
                        const std::string& title, const std::vector<int32_t>& functions,
                        const std::vector<int32_t>& positions) override {
        sensorDialogRequests.push_back({{request, title}, functions, positions});
        if (sensorDialogAnswers.empty()) {
            return 0;
        }
        const std::optional<SFunctionAnswer> a = sensorDialogAnswers.front();
        sensorDialogAnswers.pop_front();
        if (!a) {
            return 0;
        }
        request.chosenFunction = a->function;
        request.chosenPosition = a->position;
        return 1;
    }

    // Answers of Yes/No boxes, in order; then defaultAnswer.
    std::deque<platform::MessageAnswer> answers;
    platform::MessageAnswer defaultAnswer = platform::MessageAnswer::Yes;
    std::string folderAnswer;
    std::optional<uint32_t> colourAnswer;
    // Answers of the credentials prompts, in order; then cancelled.
    std::deque<std::optional<platform::SCredentials>> credentialAnswers;

    // Answers of the file choosers, in order; then cancelled (no path).
    std::deque<std::vector<std::string>> fileAnswers;
    // Answers of the print dialogs, in order (none: cancelled); then cancelled.
    struct SPrintAnswer {
        std::string pdfPath;
        int fromPage = 0; // 0: every page
        int toPage = 0;
    };
    std::deque<std::optional<SPrintAnswer>> printAnswers;
    struct SPrintRequest {
        platform::SPrintDialogRequest request;
        QWidget* owner;
    };
    std::vector<SPrintRequest> printRequests;
    // Wait cursors begun and not yet ended, and begun in all.
    int waitCursorDepth = 0;
    int waitCursorBegins = 0;

    // The function dialog's answers in order (none: cancelled); then cancelled.
    struct SFunctionAnswer {
        int32_t function = 0;
        int32_t position = 0;
    };
    std::deque<std::optional<SFunctionAnswer>> functionAnswers;
    struct SFunctionRequest {
        platform::sensors::SSelectFunctionRequest request;
        std::string title;
    };
    std::vector<SFunctionRequest> functionRequests;
    // The sensor dialog's answers in order (none: cancelled); then cancelled.
    std::deque<std::optional<SFunctionAnswer>> sensorDialogAnswers;
    struct SSensorDialogRequest {
        SFunctionRequest request;
        std::vector<int32_t> functions;
        std::vector<int32_t> positions;
    };
    std::vector<SSensorDialogRequest> sensorDialogRequests;

    std::vector<Message> messages;
    std::vector<platform::SFileChooserRequest> fileRequests;
    std::vector<std::string> browseTitles;
    std::vector<uint32_t> colourInitials;
    std::vector<std::string> credentialPrompts; // caption + "|" + prompt
};

} // namespace testsupport
