#pragma once
// The sensors library's function and position dialog: every function and every position the
// library names (or, as its sensor dialog, those allowed for one sensor), the request's current
// codes preselected. Callers go through _DLL_Dlg_SelectFunction and _DLL_Dlg_Sensors, which ask
// the UI services in use, so that tests answer them.

#include "platform/sensors/SensorNames.h"
#include "platform/ui/CDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

// 1 with the chosen codes in request.chosenFunction and request.chosenPosition, 0 when
// cancelled.
[[nodiscard]] int _DLL_Dlg_SelectFunction(QWidget* owner,
                                          platform::sensors::SSelectFunctionRequest& request,
                                          const std::string& title);

// The sensor dialog of the request's sensor (its decoded one first): the functions and
// positions the sensor table allows it (its current codes when the table allows none). 1 with
// the chosen codes in the request, 0 when cancelled or without a sensor. mode and flags are
// the callers' 1 and 0.
[[nodiscard]] int _DLL_Dlg_Sensors(QWidget* owner,
                                   platform::sensors::SSelectFunctionRequest& request,
                                   const std::string& title, int mode, int flags);

class CSensorFunctionDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int kFunctionList = 1001;
    static constexpr int kPositionList = 1002;

    CSensorFunctionDialog(platform::sensors::SSelectFunctionRequest& request,
                          const std::string& title, QWidget* parent);
    // Offering only the codes given.
    CSensorFunctionDialog(platform::sensors::SSelectFunctionRequest& request,
                          const std::string& title, const std::vector<int32_t>& functions,
                          const std::vector<int32_t>& positions, QWidget* parent);

protected:
    // Takes the selected codes into the request.
    void OnOK() override;

private:
    platform::sensors::SSelectFunctionRequest& m_request;
    QListWidget* m_functions = nullptr;
    QListWidget* m_positions = nullptr;
};
