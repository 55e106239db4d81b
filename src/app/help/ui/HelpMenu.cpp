#include "app/help/ui/HelpMenu.h"

#include "app/help/CDocumentationCommands.h"
#include "platform/ui/CommandRouting.h"

#include <QAction>
#include <QMenu>

void AdaptHelpMenu(QMenu& help, bool checkRunning) {
    constexpr unsigned kId = CDocumentationCommands::kCheckDocumentationCommand;
    const QString name = QString::number(kId);
    for (QAction* action : help.actions()) {
        if (platform::CommandIdOf(action) == kId || action->objectName() == name) {
            action->setVisible(!checkRunning);
        }
    }
}
