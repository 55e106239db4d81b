/*
 * Lets the user pick a function code and a position code from two lists of names. The free
 * functions prepare the choice and pass it to the UI services in use, whose windowed version
 * builds the dialog and runs it. The request carries data both ways: its current codes set the
 * first selection, and OK stores the selected codes in its chosen fields. The lists keep the
 * numeric code with each name, so nothing is ever looked up by text.
 */
#include "platform/ui/SensorFunctionDialog.h"

#include "platform/sensors/SensorLibrary.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowStyles.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kDialogId = 30001;

// A list of the codes by name, the current code selected (the first row when it is not there).
QListWidget* CodeList(QWidget* parent, int id, const std::vector<int32_t>& codes, int32_t current,
                      std::string (*name)(int32_t)) {
    auto* list = CDialog::WithId(new QListWidget(parent), id);
    for (const int32_t code : codes) {
        // An item built with the list as parent appends itself and is owned by the list.
        auto* item = new QListWidgetItem(QString::fromStdString(name(code)), list);
        item->setData(Qt::UserRole, code);
        // If a code occurs twice, the last of its rows ends up selected.
        if (code == current) {
            list->setCurrentItem(item);
        }
    }
    // currentRow() is -1 while nothing is selected. With codes 3 and 7 and a current code of 5,
    // row 0 is selected, so OK without a further click returns 3. An empty list stays without a
    // selection.
    if (list->currentRow() < 0 && list->count() > 0) {
        list->setCurrentRow(0);
    }
    return list;
}

int32_t CurrentCode(const QListWidget* list, int32_t fallback) {
    const QListWidgetItem* item = list->currentItem();
    // The fallback is used when no row is current, as in an empty list.
    return item != nullptr ? item->data(Qt::UserRole).toInt() : fallback;
}

QWidget* Column(QWidget* parent, const char* title, QListWidget* list) {
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8(title), column));
    // Adding the list to this layout moves it from the dialog to the column widget; the stretch
    // gives it the spare height below the label.
    layout->addWidget(list, 1);
    return column;
}

} // namespace

int _DLL_Dlg_SelectFunction(QWidget* owner, platform::sensors::SSelectFunctionRequest& request,
                            const std::string& title) {
    return platform::UiServices().SelectSensorFunction(owner, request, title);
}

int _DLL_Dlg_Sensors(QWidget* owner, platform::sensors::SSelectFunctionRequest& request,
                     const std::string& title, int /*mode*/, int /*flags*/) {
    const Sensors_Need_Data* sensor = platform::sensors::RequestedSensor(request);
    // Without a sensor the result is 0, the same as a cancelled dialog, and no dialog is opened.
    if (sensor == nullptr) {
        return 0;
    }
    int32_t function = 0;
    int32_t position = 0;
    std::vector<int32_t> functions;
    // Only the list of functions is used afterwards; function and position just receive the call's
    // other results.
    platform::sensors::GetExistingUniqueFunctionForSensor(sensor->conversionKind, function,
                                                          position, &functions);
    std::vector<int32_t> positions =
        platform::sensors::GetAllowedPositionsForSensor(sensor->conversionKind);
    // A sensor only the database knows keeps what it has.
    if (functions.empty()) {
        // Each list falls back on its own: with no functions but two positions allowed, the dialog
        // offers the current function alone beside both positions.
        functions.push_back(request.currentFunction);
    }
    if (positions.empty()) {
        positions.push_back(request.currentPosition);
    }
    return platform::UiServices().RunSensorDialog(owner, request, title, functions, positions);
}

// Delegates to the constructor below with every code the library names.
CSensorFunctionDialog::CSensorFunctionDialog(platform::sensors::SSelectFunctionRequest& request,
                                             const std::string& title, QWidget* parent)
    : CSensorFunctionDialog(request, title, platform::sensors::NamedFunctionCodes(),
                            platform::sensors::NamedPositionCodes(), parent) {}

// The request is kept by reference and written in OnOK(), so it must outlive the dialog.
CSensorFunctionDialog::CSensorFunctionDialog(platform::sensors::SSelectFunctionRequest& request,
                                             const std::string& title,
                                             const std::vector<int32_t>& functions,
                                             const std::vector<int32_t>& positions, QWidget* parent)
    : CDialog(kDialogId, parent), m_request(request) {
    SetResourceSize(260, 200);
    setWindowTitle(QString::fromStdString(title));
    m_functions =
        CodeList(this, kFunctionList, functions, request.currentFunction, &__SNSR_String_FNC_Name);
    m_positions =
        CodeList(this, kPositionList, positions, request.currentPosition, &__SNSR_String_POS_Name);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout();
    // Stretch 3 to 2: of 500 pixels, spacing aside, the functions get about 300 and the positions
    // 200.
    lists->addWidget(Column(this, "Function", m_functions), 3);
    lists->addWidget(Column(this, "Position", m_positions), 2);
    layout->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* ok = WithId(new QPushButton(QStringLiteral("&OK"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("&Cancel"), this), IDCANCEL);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The lambda calls the virtual OnOK(), so the override below runs and stores the codes.
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CSensorFunctionDialog::OnOK() {
    // The codes are stored before the base handler runs, so they are in place when the caller gets
    // control back. A list without a selection gives back the current code. Cancelling does not
    // come through here.
    m_request.chosenFunction = CurrentCode(m_functions, m_request.currentFunction);
    m_request.chosenPosition = CurrentCode(m_positions, m_request.currentPosition);
    CDialog::OnOK();
}
