// The main frame's menu adaptation: items hidden and shown in place before a popup opens, after
// the vehicle type and the document, and the popup of the suspension modes offered on hover.

#include "app/ui/CMainFrame.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/help/CDocumentationCommands.h"
#include "app/help/ui/CQtDocumentationUi.h"
#include "app/help/ui/HelpMenu.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/MainMenus.h"
#include "profile/IProfile.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

bool Holds(const QMenu* menu, unsigned id) {
    const QList<QAction*> actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(),
                       [id](const QAction* action) { return platform::CommandIdOf(action) == id; });
}

int PositionOf(const QMenu* menu, unsigned id) {
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (platform::CommandIdOf(actions[i]) == id) {
            return i;
        }
    }
    return -1;
}

QMenu* HelpPopup(QMenuBar* bar) {
    for (QAction* popup : bar->actions()) {
        if (popup->menu() != nullptr && Holds(popup->menu(), cmd::kManual)) {
            return popup->menu();
        }
    }
    return nullptr;
}

QMenu* ViewPopup(QMenuBar* bar) {
    const QList<QAction*> popups = bar->actions();
    return popups.size() > app::kViewPopupPosition ? popups[app::kViewPopupPosition]->menu()
                                                   : nullptr;
}

} // namespace

QAction* CMainFrame::MakeMenuItem(unsigned id) {
    // Its own action, so that hiding it in the menu leaves the toolbar button of the command.
    auto* item = new QAction(this);
    item->setData(id);
    if (const platform::SCommandInfo* info = m_router->Info(id)) {
        item->setObjectName(QString::fromUtf8(info->key));
        item->setText(QString::fromUtf8(info->text));
    }
    connect(item, &QAction::triggered, this, [this, id] { (void)m_router->Execute(id); });
    return item;
}

void CMainFrame::SetUpViewMenuItems() {
    QMenu* view = ViewPopup(menuBar());
    QAction* popup = GetSuspensionPopupAction();
    const int channelsReport = view != nullptr ? PositionOf(view, cmd::kChannelsReport) : -1;
    if (popup == nullptr || channelsReport < 0) {
        return;
    }
    // Right under Channels report: the modes' popup (shown instead of the plain item), the plain
    // Suspension analysis and Setup analysis.
    view->removeAction(popup);
    const QList<QAction*> actions = view->actions();
    QAction* before = channelsReport + 1 < actions.size() ? actions[channelsReport + 1] : nullptr;
    m_suspensionItem = MakeMenuItem(cmd::kSuspensionAnalysis);
    m_setupItem = MakeMenuItem(cmd::kSetupAnalysis);
    view->insertAction(before, popup);
    view->insertAction(before, m_suspensionItem);
    view->insertAction(before, m_setupItem);
    popup->setVisible(false);
    const auto modeUpdate = [this](ViewMode mode) {
        return [this, mode](platform::CCmdUI& ui) {
            const SWindowKindSlot* slot =
                m_doc != nullptr ? &m_doc->GetWindowKindSlot(WindowKind::Suspension) : nullptr;
            ui.Enable(slot != nullptr);
            ui.SetCheck(slot != nullptr && !slot->openFrames.empty() && slot->viewMode == mode);
        };
    };
    AddUpdate(cmd::kSuspensionBasic, modeUpdate(ViewMode::Basic));
    AddUpdate(cmd::kSuspensionAdvanced, modeUpdate(ViewMode::Advanced));
}

void CMainFrame::SetUpHelpMenu() {
    m_documentationUi->SetHelpMenu(HelpPopup(menuBar()));
}

QAction* CMainFrame::GetSuspensionPopupAction() const {
    QMenu* view = ViewPopup(menuBar());
    if (view == nullptr) {
        return nullptr;
    }
    for (QAction* action : view->actions()) {
        if (action->menu() != nullptr && Holds(action->menu(), cmd::kSuspensionBasic)) {
            return action;
        }
    }
    return nullptr;
}

void CMainFrame::AdaptMenus() {
    for (QAction* popupAction : menuBar()->actions()) {
        QMenu* popup = popupAction->menu();
        if (popup == nullptr) {
            continue;
        }
        if (Holds(popup, cmd::kPrint)) {
            // The layout chosen in the profiles list is the profile commands' own: a choice
            // left from before the menu opened would be acted on unseen.
            if (m_doc != nullptr) {
                m_doc->SetChosenLayout(nullptr);
            }
            m_router->Action(cmd::kRecoverDownload)->setVisible(false);
        }
        if (Holds(popup, cmd::kChannelsReport)) {
            AdaptViewMenu(popup);
        }
        if (Holds(popup, cmd::kOverlappedGraphs)) {
            m_router->Action(cmd::kSwitchGraphType)->setVisible(false);
        }
        if (Holds(popup, cmd::kManual)) {
            AdaptHelpMenu(*popup, m_doc != nullptr && m_doc->IsDocumentationCheckRunning());
        }
    }
    FillMenuTexts();
}

void CMainFrame::AdaptViewMenu(QMenu* /*view*/) {
    RemoveSuspensionMenu();
    if (m_setupItem != nullptr) {
        m_setupItem->setVisible(false);
    }
    // Car and bike have suspension views, the car also its setup view.
    const VehicleType type =
        m_application != nullptr ? m_application->GetVehicleSettings().type : VehicleType::Kart;
    if (m_suspensionItem != nullptr) {
        m_suspensionItem->setVisible(type == VehicleType::Car || type == VehicleType::Bike);
    }
    if (m_setupItem != nullptr) {
        m_setupItem->setVisible(type == VehicleType::Car);
    }
    m_router->Action(cmd::kGGAcceleration)->setVisible(false);
    m_router->Action(cmd::kCarburationAnalysis)->setVisible(false);
}

void CMainFrame::RemoveSuspensionMenu() {
    if (QAction* popup = GetSuspensionPopupAction()) {
        popup->setVisible(false);
    }
    if (m_suspensionItem != nullptr) {
        m_suspensionItem->setVisible(false);
    }
}

void CMainFrame::OnMenuHovered(QAction* action) {
    if (action == nullptr || action != m_suspensionItem || m_doc == nullptr) {
        return;
    }
    const IProfile* profile = m_doc->GetProfile();
    const bool allModes =
        profile != nullptr && profile->GetShowSettingModality() == static_cast<int>(ViewMode::All);
    if (m_doc->GetWindowKindSlot(WindowKind::Suspension).available != 0 && allModes) {
        ShowSuspensionPopup();
    }
}

void CMainFrame::ShowSuspensionPopup() {
    QAction* popup = GetSuspensionPopupAction();
    if (popup == nullptr) {
        return;
    }
    m_suspensionItem->setVisible(false);
    popup->setText(m_suspensionItem->text());
    popup->menu()->actions().at(0)->setText(QString::fromStdString(m_basicText));
    popup->menu()->actions().at(1)->setText(QString::fromStdString(m_advancedText));
    m_router->RefreshActions(popup->menu()->actions());
    popup->setVisible(true);
}
