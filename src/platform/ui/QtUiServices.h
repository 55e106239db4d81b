#pragma once
// The windowed user-interface services: Qt message boxes, folder chooser and colour dialog.
// The application sets one at start-up (platform::SetUiServices).

#include "platform/ui/UiServices.h"

namespace platform {

class QtUiServices : public IUiServices {
public:
    MessageAnswer ShowMessage(QWidget* owner, const std::string& text, const std::string& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    std::string BrowseForFolder(QWidget* owner, const std::string& title) override;
    std::optional<uint32_t> ChooseColour(QWidget* owner, uint32_t initial) override;
    // A dialog with the prompt, "User name" (object name "user"), "Password" ("password",
    // hidden) and OK and Cancel.
    std::optional<SCredentials> AskCredentials(QWidget* owner, const std::string& caption,
                                               const std::string& prompt) override;
    // Qt's own file dialog (not the desktop's), which matches patterns ignoring letter case. A
    // name refused by pathMustExist or refuseReadOnly gets a warning box over the dialog, which
    // stays open.
    std::vector<std::string> ChooseFiles(QWidget* owner,
                                         const SFileChooserRequest& request) override;
    // Qt's print dialog, which lists the system's printers and "Print to File (PDF)".
    bool RunPrintDialog(QWidget* owner, QPrinter& printer,
                        const SPrintDialogRequest& request) override;
    // QGuiApplication's override cursor, one level per call.
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // The function dialog of platform/ui/SensorFunctionDialog.h.
    int SelectSensorFunction(QWidget* owner, sensors::SSelectFunctionRequest& request,
                             const std::string& title) override;
    // The same dialog over the codes given.
    int RunSensorDialog(QWidget* owner, sensors::SSelectFunctionRequest& request,
                        const std::string& title, const std::vector<int32_t>& functions,
                        const std::vector<int32_t>& positions) override;
};

} // namespace platform
