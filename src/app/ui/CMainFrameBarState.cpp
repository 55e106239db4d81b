// The main frame's bar state: the window's docks, sizes, visibility and toolbar as Qt's state,
// kept with the list of bar ids in an INI section, so that a state naming a bar the frame lacks
// is refused before it is applied.

#include "app/ui/CMainFrame.h"

#include "app/ui/CAnalyzerApp.h"
#include "platform/IniFile.h"
#include "platform/gdi/WindowMessages.h"

#include <QByteArray>
#include <QDockWidget>
#include <QToolBar>

#include <charconv>
#include <string_view>

namespace {

constexpr std::string_view kBarsKey = "Bars";
constexpr std::string_view kStateKey = "State";
constexpr int kStateVersion = 1;
// Ids of 0x10000 or more name the same bar as their low half.
constexpr unsigned long kBarIdModulo = 0x10000;

// The ids of a "59392,59425" list; none when an entry is not a number.
std::optional<std::vector<unsigned long>> ParseBarIds(std::string_view text) {
    std::vector<unsigned long> ids;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        unsigned long id = 0;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), id);
        if (error != std::errc() || end != entry.data() + entry.size()) {
            return std::nullopt;
        }
        ids.push_back(id);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return ids;
}

} // namespace

std::string CMainFrame::IniPath() const {
    return m_application != nullptr ? m_application->GetIniPath() : std::string();
}

bool CMainFrame::IsBarOfFrame(unsigned id) const {
    for (const QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        if (GetDlgCtrlID(dock) == static_cast<int>(id)) {
            return true;
        }
    }
    for (const QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (GetDlgCtrlID(bar) == static_cast<int>(id)) {
            return true;
        }
    }
    return false;
}

void CMainFrame::SaveBarState(const std::string& name) {
    const std::string ini = IniPath();
    if (ini.empty()) {
        return;
    }
    std::string bars;
    for (const unsigned id : {kToolBarId, kManagementBarId, kTestLapsBarId}) {
        if (IsBarOfFrame(id)) {
            if (!bars.empty()) {
                bars += ',';
            }
            bars += std::to_string(id);
        }
    }
    const QByteArray state = saveState(kStateVersion).toBase64();
    // The state goes first: a list without its state is refused by the check.
    if (platform::IniWriteString(ini, name, kStateKey, state.toStdString())) {
        (void)platform::IniWriteString(ini, name, kBarsKey, bars);
    }
}

bool CMainFrame::CheckBarState(const std::string& name) {
    const std::string ini = IniPath();
    if (ini.empty() || platform::IniReadString(ini, name, kStateKey, "").empty()) {
        return false;
    }
    const std::optional<std::vector<unsigned long>> ids =
        ParseBarIds(platform::IniReadString(ini, name, kBarsKey, ""));
    if (!ids || ids->empty()) {
        return false;
    }
    for (unsigned long id : *ids) {
        if (id >= kBarIdModulo) {
            id %= kBarIdModulo;
        }
        if (!IsBarOfFrame(static_cast<unsigned>(id))) {
            return false;
        }
    }
    return true;
}

void CMainFrame::LoadBarState(const std::string& name) {
    if (!CheckBarState(name)) {
        return;
    }
    const std::string text = platform::IniReadString(IniPath(), name, kStateKey, "");
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        return;
    }
    // A state Qt refuses part way must not leave the docking half changed.
    const QByteArray current = saveState(kStateVersion);
    if (!restoreState(decoded.decoded, kStateVersion)) {
        (void)restoreState(current, kStateVersion);
    }
}
