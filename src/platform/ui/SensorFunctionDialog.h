#pragma once
// The sensors library's function and position dialog: every function and every position the
// library names, the request's current codes preselected. Callers go through
// _DLL_Dlg_SelectFunction, which asks the UI services in use, so that tests answer it.

#include "platform/sensors/SensorNames.h"
#include "platform/ui/CDialog.h"

#include <string>

class QListWidget;

// 1 with the chosen codes in request.chosenFunction and request.chosenPosition, 0 when
// cancelled.
[[nodiscard]] int _DLL_Dlg_SelectFunction(QWidget* owner,
                                          platform::sensors::SSelectFunctionRequest& request,
                                          const std::string& title);

class CSensorFunctionDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int kFunctionList = 1001;
    static constexpr int kPositionList = 1002;

    CSensorFunctionDialog(platform::sensors::SSelectFunctionRequest& request,
                          const std::string& title, QWidget* parent);

protected:
    // Takes the selected codes into the request.
    void OnOK() override;

private:
    platform::sensors::SSelectFunctionRequest& m_request;
    QListWidget* m_functions = nullptr;
    QListWidget* m_positions = nullptr;
};
