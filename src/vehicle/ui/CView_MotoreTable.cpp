// The engine view's table of the 60 engine-speed bins and its "Export Power Curve" worksheet.

#include "vehicle/ui/CView_Motore.h"

#include "app/docui/CXFileDialog.h"
#include "base/CMiniExcel.h"
#include "controls/CXListCtrl_RClick.h"
#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QString>

namespace {

// Both outputs read the calculators in m_records and compute nothing themselves. The table is
// rebuilt from scratch on each fill and gives a record three columns of its own, while the
// worksheet holds only the first record. The export command checks CanExport, asks for a path and
// leaves the writing to WritePowerCurve, which makes the same checks again for direct callers.
constexpr int kRpmWidth = 100;
constexpr int kValueWidth = 45;
constexpr int kFirstDataRow = 3;

QString EngineText(const std::string& text) {
    return QString::fromStdString(text);
}

std::string RpmHeading() {
    return lang::Text("RPM", "MSG_MOTORE", "MSG_RPM2");
}
std::string PowerHeading() {
    return lang::Text("Power", "MSG_MOTORE", "MSG_POWER2");
}
std::string TorqueHeading() {
    return lang::Text("Torque", "MSG_MOTORE", "MSG_TORQUE2");
}

} // namespace

void CView_Motore::FillTable() {
    m_table->DeleteAllItems();
    // The number of columns follows the number of records, so the old ones are removed from the
    // front until none is left.
    while (m_table->GetColumnCount() > 0) {
        (void)m_table->DeleteColumn(0);
    }
    const int records = static_cast<int>(m_records.size());
    for (int k = 0; k < records; ++k) {
        (void)m_table->InsertColumn(3 * k, EngineText(RpmHeading()), LVCFMT_LEFT, kRpmWidth);
        (void)m_table->InsertColumn(3 * k + 1, EngineText(PowerHeading()), LVCFMT_LEFT,
                                    kValueWidth);
        (void)m_table->InsertColumn(3 * k + 2, EngineText(TorqueHeading()), LVCFMT_LEFT,
                                    kValueWidth);
    }
    // The rows must exist before SetItemText fills them. Without records they stay as 60 blank
    // rows with no columns.
    for (int row = 0; row < kTableRows; ++row) {
        (void)m_table->InsertItem(row, QString());
    }
    using vehicleui::FormatFixed;
    for (int k = 0; k < records; ++k) {
        const CCalcoliMotore& record = *m_records[static_cast<std::size_t>(k)];
        const double low = record.m_rpmRange.minimum;
        const double span = static_cast<double>(record.m_rpmRange.maximum) - low;
        for (int b = 0; b < kTableRows; ++b) {
            // The range is cut into 60 equal bands: from 0 to 12000 each is 200 wide, so row 0
            // reads "0 - 200" and row 59 "11800 - 12000".
            const std::string band = FormatFixed(low + span * b / kTableRows, 0) + " - " +
                                     FormatFixed(low + span * (b + 1) / kTableRows, 0);
            (void)m_table->SetItemText(b, 3 * k, EngineText(band));
            (void)m_table->SetItemText(b, 3 * k + 1,
                                       EngineText(FormatFixed(record.GetPowerCurve(b), 1)));
            (void)m_table->SetItemText(b, 3 * k + 2,
                                       EngineText(FormatFixed(record.GetTorqueCurve(b), 1)));
        }
    }
}

bool CView_Motore::CanExport() const {
    return GetSelectedTabTest() != nullptr && !m_records.empty() && m_records.front()->HasSeries();
}

bool CView_Motore::WritePowerCurve(const std::string& path) const {
    const CTLX* test = GetSelectedTabTest();
    if (test == nullptr || m_records.empty() || !m_records.front()->HasSeries()) {
        return false;
    }
    const CCalcoliMotore& record = *m_records.front();
    CMiniExcel sheet;
    sheet.GetCell(0, 0).SetText(lang::Text("Test Name", "MSG_MOTORE", "MSG_TEST_NAME"));
    sheet.GetCell(0, 1).SetText(test->GetTestName());
    sheet.GetCell(2, 0).SetText(RpmHeading());
    sheet.GetCell(2, 1).SetText(PowerHeading());
    sheet.GetCell(2, 2).SetText(TorqueHeading());
    for (int bin = 0; bin < CCalcoliMotore::kBins; ++bin) {
        // Bin 0 goes to row 3, right under the headings in row 2. Unlike the table, the sheet gets
        // only the low edge of the band, and plain numbers instead of text rounded to one decimal.
        const int row = kFirstDataRow + bin;
        sheet.GetCell(row, 0).SetNumber(record.GetBinLowEdge(bin));
        sheet.GetCell(row, 1).SetNumber(record.GetPowerCurve(bin));
        sheet.GetCell(row, 2).SetNumber(record.GetTorqueCurve(bin));
    }
    return sheet.SaveToFile(path.c_str());
}

void CView_Motore::OnExportPowerCurve() {
    if (!CanExport()) {
        return;
    }
    const std::string path = AskWorksheetPath();
    // An empty path ends the command without a message, just as a successful write does.
    if (path.empty() || WritePowerCurve(path)) {
        return;
    }
    std::string text = lang::Text("Error writing file %s", "MSG_TABLE", "MSGAPP_ERROR_WRITING");
    // A translation may lack the placeholder; the path is then added at the end, so the message
    // names the file either way.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, path);
    } else {
        text += " " + path;
    }
    (void)platform::UiServices().ShowMessage(this, text, "", platform::MessageIcon::Stop,
                                             platform::MessageButtons::Ok);
}
